/*
 * Drives a rumble motor through SDL. The constructor starts the subsystems, looks for a game
 * controller and turns to the haptic devices only if that finds none, so at most one of the two
 * handles is set. Vibrating and cancelling go to that handle and do nothing without one.
 */
#include "render/SdlVibrator.h"

#include "engine/core/Log.h"

#include <string>

namespace gyrix {

namespace {

constexpr Uint32 subsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;

void logDevice(const char* name) {
    Log::get().info(std::string("vibration: using the rumble of '") +
                    (name ? name : "an unnamed device") + "'");
}

} // namespace

SdlVibrator::SdlVibrator() {
    if (SDL_InitSubSystem(subsystems) != 0) {
        Log::get().info(std::string("vibration: no controllers (") + SDL_GetError() +
                        "); vibrations are not felt");
        // Leaves both handles null and initialised_ false, so the destructor has nothing to undo.
        return;
    }
    initialised_ = true;
    openController();
    if (!controller_) openHaptic();
    if (controller_)
        logDevice(SDL_GameControllerName(controller_));
    else if (haptic_)
        logDevice(SDL_HapticName(SDL_HapticIndex(haptic_)));
    else
        Log::get().info("vibration: no controller that can rumble; vibrations are not felt");
}

SdlVibrator::~SdlVibrator() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    if (initialised_) SDL_QuitSubSystem(subsystems);
}

void SdlVibrator::openController() {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        // Resetting the handle to null also keeps the loop searching, as it ends at the first one
        // kept.
        if (controller_ && !SDL_GameControllerHasRumble(controller_)) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
    }
}

void SdlVibrator::openHaptic() {
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        haptic_ = SDL_HapticOpen(i);
        // SDL needs the rumble initialised before it can be played, so a device that fails this is
        // passed over too.
        if (haptic_ &&
            (!SDL_HapticRumbleSupported(haptic_) || SDL_HapticRumbleInit(haptic_) != 0)) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }
}

void SdlVibrator::vibrate(int milliseconds) {
    // The cast to Uint32 would turn -1 into 4294967295 milliseconds.
    if (milliseconds <= 0) return;
    if (controller_)
        SDL_GameControllerRumble(controller_, 0xFFFF, 0xFFFF, Uint32(milliseconds));
    else if (haptic_)
        SDL_HapticRumblePlay(haptic_, 1.0f, Uint32(milliseconds));
}

void SdlVibrator::cancel() {
    if (controller_)
        SDL_GameControllerRumble(controller_, 0, 0, 0);
    else if (haptic_)
        SDL_HapticRumbleStop(haptic_);
}

} // namespace gyrix
