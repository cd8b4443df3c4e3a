#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace gyrix {

// Plays clips at its object through the engine's mixer (Audio). It sounds only
// while active and enabled: hiding or disabling it stops what it plays.
class AudioSource final : public Component {
    GYRIX_COMPONENT(AudioSource)
public:
    // Scene fields (see fields()). Play() without a clip reports it.
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = true;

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
    static const FieldTableBase& fields();

private:
    bool canPlay(const char* call) const;
};

} // namespace gyrix
