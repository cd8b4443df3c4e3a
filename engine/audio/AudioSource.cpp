/*
 * Lets a component start and stop clips through the engine's Audio context, which does the mixing.
 * Play() and PlayOneShot() refuse a missing clip with an error, then ask canPlay() before handing
 * the source to Audio. OnEnable() and OnDisable() tie the sound to the component's time as active
 * and enabled.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"

#include <algorithm>

namespace gyrix {

bool AudioSource::canPlay(const char* call) const {
    if (isActiveAndEnabled()) return true;
    Log::get().info(std::string("AudioSource on '") + gameObject().name + "': " + call +
                    " while the source is inactive or disabled; nothing is played");
    return false;
}

void AudioSource::Play() {
    if (!clip) {
        Log::get().error("AudioSource on '" + gameObject().name + "': Play() without a clip");
        return;
    }
    if (canPlay("Play()")) Audio::of(engine()).play(*this, clip, 1.0f, true);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::get().error("AudioSource on '" + gameObject().name +
                         "': PlayOneShot() without a clip");
        return;
    }
    Audio& audio = Audio::of(engine());
    // The pause test comes first, so a paused engine drops the one-shot without canPlay() logging
    // anything. A negative scale such as -0.5 becomes 0.
    if (!audio.paused() && canPlay("PlayOneShot()"))
        audio.play(*this, oneShot, std::max(0.0f, volumeScale), false);
}

void AudioSource::Stop() {
    // Without an Audio context nothing can be sounding, so there is nothing to stop.
    if (Audio* audio = engine().findContext<Audio>()) audio->stop(*this, false);
}

bool AudioSource::isPlaying() const {
    Audio* audio = engine().findContext<Audio>();
    return audio && audio->isPlaying(*this);
}

void AudioSource::OnEnable() {
    // The engine marks the component delivered before calling this hook, so canPlay() already
    // passes. Testing clip here spares a clipless source the error Play() would log.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

const FieldTableBase& AudioSource::fields() {
    static const FieldTable<AudioSource> table =
        FieldTable<AudioSource>("Plays clips at its object through the engine's mixer, while it "
                                "is active and enabled.")
            .field("clip", &AudioSource::clip, "what Play() plays")
            .field("volume", &AudioSource::volume, "applies at once to everything the source plays")
            .range(0, 1)
            .field("loop", &AudioSource::loop, "Play()'s clip repeats until Stop()")
            .field("playOnAwake", &AudioSource::playOnAwake,
                   "Play() each time the source starts running (scene load, shown)");
    return table;
}

} // namespace gyrix
