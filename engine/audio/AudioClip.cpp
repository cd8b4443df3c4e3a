/*
 * Synthesises clips sample by sample and reads them back at any time position. The generators
 * check their arguments, turn seconds into a sample count, shape each sample with the ramps and
 * hand the result to the constructor, which checks it again. Each generator keeps the name until
 * its last line, since the error messages quote it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace gyrix {

namespace {

constexpr int rate = AudioClip::defaultSampleRate;

void require(bool ok, const std::string& clip, const std::string& what) {
    if (!ok) throw std::invalid_argument("audio clip '" + clip + "': " + what);
}

size_t sampleCount(const std::string& clip, float seconds) {
    require(std::isfinite(seconds) && seconds > 0, clip,
            "seconds must be > 0, got " + std::to_string(seconds));
    // At 44100 Hz, 0.08 s gives 3528 samples. A tiny duration would round to 0, so at least one
    // sample is kept, as the constructor demands.
    return std::max<size_t>(1, size_t(std::lround(double(seconds) * rate)));
}

void requireVolume(const std::string& clip, float volume) {
    // NaN fails both comparisons, so it is rejected too.
    require(volume >= 0 && volume <= 1, clip,
            "volume must be within 0..1, got " + std::to_string(volume));
}

void requireFrequency(const std::string& clip, float hz) {
    require(std::isfinite(hz) && hz > 0, clip,
            "frequency must be > 0 Hz, got " + std::to_string(hz));
}

// Rises over 5 ms and falls over the last 20 ms (at most half the clip each),
// so a clip starts and stops without a click.
float ramps(size_t i, size_t n) {
    // At 44100 Hz the rise takes 220.5 samples and the fall 882; a clip of 100 samples gets 50 for
    // each. As n is at least 1, neither divisor is ever zero.
    double attack = std::min(0.005 * rate, n / 2.0);
    double release = std::min(0.020 * rate, n / 2.0);
    double in = std::min(1.0, (i + 1) / attack);
    double out = std::min(1.0, (n - i) / release);
    return float(in * out);
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    // The checks read the members because the parameters have already been moved from.
    require(sampleRate_ > 0, name_, "sample rate must be > 0, got " + std::to_string(sampleRate_));
    require(!samples_.empty(), name_, "a clip needs at least one sample");
}

AudioClip AudioClip::tone(std::string name, float frequencyHz, float seconds, float volume) {
    // Equal end frequencies keep the sweep's pitch constant.
    return sweep(std::move(name), frequencyHz, frequencyHz, seconds, volume);
}

AudioClip AudioClip::sweep(std::string name, float fromHz, float toHz, float seconds,
                           float volume) {
    requireFrequency(name, fromHz);
    requireFrequency(name, toHz);
    requireVolume(name, volume);
    size_t n = sampleCount(name, seconds);
    std::vector<float> samples(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        samples[i] = volume * ramps(i, n) * float(std::sin(phase));
        // The frequency moves linearly: from 300 to 900 Hz it is 600 Hz halfway. Adding each step
        // to a running phase keeps the wave continuous while the pitch changes, and wrapping at a
        // full turn keeps the phase small and precise.
        double hz = fromHz + (toHz - fromHz) * double(i) / double(n);
        phase = std::fmod(phase + 2 * std::numbers::pi * hz / rate, 2 * std::numbers::pi);
    }
    return AudioClip(std::move(name), rate, std::move(samples));
}

AudioClip AudioClip::noiseBurst(std::string name, float seconds, uint32_t seed, float volume) {
    requireVolume(name, volume);
    size_t n = sampleCount(name, seconds);
    std::vector<float> samples(n);
    // The engine's raw output is the same everywhere; the standard distributions are not.
    std::mt19937 random(seed);
    for (size_t i = 0; i < n; ++i) {
        // Maps the generator's range, 0 to its maximum, onto -1..1.
        double white = double(random()) / double(std::mt19937::max()) * 2.0 - 1.0;
        // The decay falls from 1 to about 0.14 halfway and about 0.02 at the end.
        double decay = std::exp(-4.0 * double(i) / double(n));
        samples[i] = float(volume * ramps(i, n) * decay * white);
    }
    return AudioClip(std::move(name), rate, std::move(samples));
}

AudioClip AudioClip::sequence(std::string name, std::span<const AudioClip> parts) {
    // Must come first, as front() is undefined on an empty span.
    require(!parts.empty(), name, "a sequence needs at least one part");
    std::vector<float> samples;
    for (const AudioClip& part : parts) {
        require(part.sampleRate() == parts.front().sampleRate(), name,
                "part '" + part.name() + "' has another sample rate");
        samples.insert(samples.end(), part.samples().begin(), part.samples().end());
    }
    return AudioClip(std::move(name), parts.front().sampleRate(), std::move(samples));
}

float AudioClip::sampleAt(double seconds) const {
    double position = seconds * sampleRate_;
    if (position < 0 || position >= double(samples_.size())) return 0;
    size_t i = size_t(position);
    // The last sample has no successor and is held. With samples 0 and 1 at 2 Hz, 0.25 s gives 0.5
    // and 0.75 s gives 1.
    float next = i + 1 < samples_.size() ? samples_[i + 1] : samples_[i];
    float fraction = float(position - double(i));
    return samples_[i] + (next - samples_[i]) * fraction;
}

} // namespace gyrix
