#pragma once

#include <span>

namespace gyrix {

// Where the mixer's output goes. The mixer keeps the voices' time itself, so
// a backend only carries sound away; it never decides when a clip has ended.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Output samples per second, or 0 for a backend that plays nothing (the
    // mixer then spares itself the mixing).
    virtual int sampleRate() const = 0;
    // The next stretch of output: mono, nominally -1..1, once per frame.
    virtual void submit(std::span<const float> samples) = 0;
};

// No sound device: the mixer only keeps time.
class HeadlessAudioBackend final : public AudioBackend {
public:
    int sampleRate() const override { return 0; }
    void submit(std::span<const float>) override {}
};

} // namespace gyrix
