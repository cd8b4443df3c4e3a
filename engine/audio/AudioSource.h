#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace gyrix {

// Plays clips at its object through the engine's mixer (Audio). It sounds only
// while active and enabled: hiding or disabling it stops what it plays.
class AudioSource final : public Component {
    GYRIX_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;       // what Play() plays; none: Play() reports it
    float volume = 1.0f;     // 0..1, applies at once to everything the source plays
    bool loop = false;       // Play()'s clip repeats until Stop()
    bool playOnAwake = true; // Play() each time the source starts running (scene load, shown)

    // Starts `clip` from its beginning, replacing what an earlier Play() started;
    // one-shots go on.
    void Play();
    // Plays another clip once, overlapping whatever the source is playing;
    // volumeScale (>= 0) multiplies the source's volume. Nothing while the
    // engine's audio is paused (see Audio::setPaused).
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops everything the source plays.
    void Stop();
    // True while any clip of this source is sounding (also headless; a global
    // pause leaves it true).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void load(FieldReader& f) override;

private:
    bool canPlay(const char* call) const;
};

} // namespace gyrix
