#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gyrix {

// A sound: mono float samples at a sample rate. Immutable once made, so one
// clip is shared by every source that plays it.
class AudioClip {
public:
    static constexpr int defaultSampleRate = 44100;

    // Throws std::invalid_argument when sampleRate <= 0 or there are no samples.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    // Synthesised clips. Each starts and ends on short ramps so it never clicks;
    // volume is the peak amplitude, 0..1. Invalid arguments (seconds or a
    // frequency not > 0) throw std::invalid_argument naming the clip.
    static AudioClip tone(std::string name, float frequencyHz, float seconds, float volume);
    // A glide from one frequency to another.
    static AudioClip sweep(std::string name, float fromHz, float toHz, float seconds, float volume);
    // White noise fading out, the same for the same seed.
    static AudioClip noiseBurst(std::string name, float seconds, uint32_t seed,
                                float volume = 1.0f);
    // The parts one after another; they must share a sample rate.
    static AudioClip sequence(std::string name, std::span<const AudioClip> parts);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    double length() const { return double(samples_.size()) / sampleRate_; } // seconds, > 0

    // The sound `seconds` into the clip, interpolated between samples; 0 past the end.
    float sampleAt(double seconds) const;

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace gyrix
