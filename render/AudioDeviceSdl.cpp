#include "render/AudioDeviceSdl.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <vector>

namespace gyrix {

namespace {

// Queued ahead of the first frame, so the next frames' samples arrive before
// the device runs dry even when a frame comes late.
constexpr double leadSeconds = 0.05;
// A device that stalls must not build up delay: beyond this the queue is dropped.
constexpr double maxQueuedSeconds = 0.25;

std::unique_ptr<AudioBackend> withoutDevice(const char* why) {
    Log::get().info(std::string("audio: no output device (") + why +
                    "); sounds keep their timing but are not heard");
    return std::make_unique<HeadlessAudioBackend>();
}

} // namespace

std::unique_ptr<AudioBackend> AudioDeviceSdl::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return withoutDevice(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = AudioClip::defaultSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    // No callback: samples are queued. SDL converts format and channels as the
    // device needs; the mixer follows whatever rate the device runs at.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        auto headless = withoutDevice(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return headless;
    }
    SDL_PauseAudioDevice(device, 0);
    Log::get().info(std::string("audio: playing through ") + SDL_GetCurrentAudioDriver() + " at " +
                    std::to_string(have.freq) + " Hz");
    return std::unique_ptr<AudioBackend>(new AudioDeviceSdl(device, have.freq));
}

AudioDeviceSdl::~AudioDeviceSdl() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDeviceSdl::submit(std::span<const float> samples) {
    size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    if (queued > size_t(maxQueuedSeconds * rate_)) {
        SDL_ClearQueuedAudio(device_);
        queued = 0;
    }
    if (queued == 0) {
        std::vector<float> lead(size_t(leadSeconds * rate_), 0.0f);
        SDL_QueueAudio(device_, lead.data(), Uint32(lead.size() * sizeof(float)));
    }
    if (SDL_QueueAudio(device_, samples.data(), Uint32(samples.size_bytes())) != 0 &&
        !reportedFailure_) {
        reportedFailure_ = true;
        Log::get().error(std::string("audio: the device refused sound: ") + SDL_GetError());
    }
}

} // namespace gyrix
