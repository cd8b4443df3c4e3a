#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"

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
    if (!audio.paused() && canPlay("PlayOneShot()"))
        audio.play(*this, oneShot, std::max(0.0f, volumeScale), false);
}

void AudioSource::Stop() {
    if (Audio* audio = engine().findService<Audio>()) audio->stop(*this, false);
}

bool AudioSource::isPlaying() const {
    Audio* audio = engine().findService<Audio>();
    return audio && audio->isPlaying(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::load(FieldReader& f) {
    AudioClips::read(f, "clip", clip);
    f.read("volume", volume);
    if (volume < 0 || volume > 1) f.fail("volume", "must be within 0..1");
    f.read("loop", loop);
    f.read("playOnAwake", playOnAwake);
}

} // namespace gyrix
