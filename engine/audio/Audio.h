#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gyrix {

class AudioSource;
class Engine;

// Sets up audio for an engine: registers the AudioSource type and makes the
// engine's mixer with a headless backend (the window front-end hands it a
// device with Audio::setBackend). Call once per Engine, before scenes load.
void installAudio(Engine& engine);

// An engine's mixer: the voices of its audio sources, the global pause and the
// global volume. Voices advance in real time (unscaled, as a sound device plays
// them), in FrameStage::Input by the frame's real seconds: a clip sounds for
// its length whatever the time scale, and one started during a frame enters
// the mix at the next. Main thread only.
class Audio {
public:
    // The engine's mixer, made on first use with a headless backend.
    static Audio& of(Engine& engine);
    explicit Audio(Engine& engine); // made by Engine::context; use of()
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void setBackend(std::unique_ptr<AudioBackend> backend); // null: headless

    // While paused no voice advances and nothing is heard; what was playing
    // stays playing and carries on when the pause ends, and so does a Play()
    // made meanwhile. One-shots asked for while paused are dropped: kept, they
    // would all burst out together at the end of a long pause.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void setVolume(float volume); // 0..1, scales everything heard
    float volume() const { return volume_; }

private:
    friend class AudioSource;

    struct Voice {
        Ref<AudioSource> source;
        AudioClipPtr clip;
        float volumeScale; // >= 0, on top of the source's volume
        bool main;         // started by Play(): the one that loops and Play() replaces
        double elapsed;    // seconds into the clip
    };

    void play(AudioSource& source, AudioClipPtr clip, float volumeScale, bool main);
    void stop(const AudioSource& source, bool mainOnly);
    bool isPlaying(const AudioSource& source) const;

    void advance(double seconds);
    void mix(double seconds);

    Engine* engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    float volume_ = 1.0f;
    // Output so far, so frames of any length add up to whole samples without drift.
    int mixRate_ = 0;
    double mixedSeconds_ = 0;
    int64_t mixedSamples_ = 0;
    std::vector<float> buffer_;
};

} // namespace gyrix
