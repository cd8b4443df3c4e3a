#pragma once

#include "engine/haptics/Vibrator.h"

#include <SDL.h>

namespace gyrix {

// The desktop's vibrator: the rumble of the first game controller that has
// one, else of the first haptic device that can rumble, as found when it is
// made. With neither it says so once in the log and does nothing.
class SdlVibrator final : public Vibrator {
public:
    SdlVibrator();
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    void vibrate(int milliseconds) override;
    void cancel() override;
    bool hasVibrator() const override { return controller_ || haptic_; }

private:
    void openController();
    void openHaptic();

    bool initialised_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
};

} // namespace gyrix
