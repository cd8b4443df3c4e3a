#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>

namespace gyrix {

// The desktop's sound output through SDL2. The mixer hands over each frame's
// samples and SDL's own queue feeds the device from its audio thread, so no
// state is shared with that thread and the mixer stays the one clock.
class AudioDeviceSdl final : public AudioBackend {
public:
    // Opens the default output device. Where there is none, says so once in
    // the log and returns a headless backend: sounds keep their timing, unheard.
    static std::unique_ptr<AudioBackend> open();
    ~AudioDeviceSdl() override;
    AudioDeviceSdl(const AudioDeviceSdl&) = delete;
    AudioDeviceSdl& operator=(const AudioDeviceSdl&) = delete;

    int sampleRate() const override { return rate_; }
    void submit(std::span<const float> samples) override;

private:
    AudioDeviceSdl(uint32_t device, int rate) : device_(device), rate_(rate) {}

    uint32_t device_; // SDL_AudioDeviceID
    int rate_;
    bool reportedFailure_ = false;
};

} // namespace gyrix
