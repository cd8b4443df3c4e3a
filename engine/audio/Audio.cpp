/*
 * Mixes the sounds of an engine's audio sources and keeps their time. Playing a source adds a
 * voice to one shared list, and a hook in the input stage advances that list each frame. When the
 * backend has a sample rate, the frame's samples are mixed and submitted first; then every voice
 * moves on and finished ones are dropped.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

namespace {

// Seconds; frames of float length must not leave a clip a rounding error short of its end.
constexpr double endTolerance = 1e-9;

} // namespace

void installAudio(Engine& engine) {
    ComponentRegistry::of(engine).add<AudioSource>();
    Audio::of(engine);
}

Audio::Audio(Engine& engine)
    : engine_(&engine), backend_(std::make_unique<HeadlessAudioBackend>()) {}

Audio& Audio::of(Engine& engine) {
    // Looking for an existing mixer first means the stage hook is added only by the call that
    // makes it; a second hook would advance voices twice per frame.
    if (Audio* audio = engine.findContext<Audio>()) return *audio;
    Audio& audio = engine.context<Audio>();
    engine.addStageHook(FrameStage::Input,
                        [&audio] { audio.advance(audio.engine_->time().unscaledDeltaTime()); });
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void Audio::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

// Only a main voice replaces the source's earlier main voice; one-shots pile up and overlap.
void Audio::play(AudioSource& source, AudioClipPtr clip, float volumeScale, bool main) {
    if (main) stop(source, true);
    voices_.push_back({Ref<AudioSource>(source), std::move(clip), volumeScale, main, 0.0});
}

void Audio::stop(const AudioSource& source, bool mainOnly) {
    std::erase_if(voices_, [&](const Voice& v) {
        return v.source.get() == &source && (v.main || !mainOnly);
    });
}

bool Audio::isPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.get() == &source; });
}

void Audio::advance(double seconds) {
    if (paused_ || seconds <= 0) return;
    // Mixing comes before the clocks move, because mix() reads each voice from where the last
    // frame left it.
    if (backend_->sampleRate() > 0) mix(seconds);
    std::erase_if(voices_, [seconds](Voice& v) {
        const AudioSource* source = v.source.get();
        if (!source) return true;
        v.elapsed += seconds;
        double length = v.clip->length();
        if (v.elapsed < length - endTolerance) return false;
        if (!v.main || !source->loop) return true;
        // Keeps the overshoot so a loop stays in time: a 1 s clip at 0.95 s, advanced by 0.1 s,
        // continues at 0.05 s.
        v.elapsed = std::fmod(v.elapsed, length);
        return false;
    });
}

void Audio::mix(double seconds) {
    int rate = backend_->sampleRate();
    if (rate != mixRate_) {
        mixRate_ = rate;
        mixedSeconds_ = 0;
        mixedSamples_ = 0;
    }
    mixedSeconds_ += seconds;
    // Rounds the running total, not each frame: at 44100 Hz, frames of 0.007 s (308.7 samples)
    // give 309, 308, then 309.
    int64_t total = std::llround(mixedSeconds_ * rate);
    buffer_.assign(size_t(total - mixedSamples_), 0.0f);
    mixedSamples_ = total;

    for (const Voice& v : voices_) {
        const AudioSource* source = v.source.get();
        if (!source) continue;
        float gain = std::clamp(source->volume, 0.0f, 1.0f) * v.volumeScale * volume_;
        if (gain <= 0) continue;
        bool looping = v.main && source->loop;
        double length = v.clip->length();
        for (size_t i = 0; i < buffer_.size(); ++i) {
            double t = v.elapsed + double(i) / rate;
            if (t >= length) {
                if (!looping) break;
                t = std::fmod(t, length);
            }
            buffer_[i] += gain * v.clip->sampleAt(t);
        }
    }
    // Overlapping voices can sum past full scale, so 0.8 + 0.7 is cut to 1.
    for (float& s : buffer_)
        s = std::clamp(s, -1.0f, 1.0f);
    backend_->submit(buffer_);
}

} // namespace gyrix
