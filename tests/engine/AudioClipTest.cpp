/*
 * Checks generated sounds by measuring their samples, and the lookup of clips by name. Two helpers
 * turn a clip into a peak and a rate of sign changes, which the generator tests compare with the
 * volume and frequency they asked for. The lookup takes no engine argument: it works on the
 * current engine, so those tests need a live Engine and switch between two with Engine::Scope.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioClips.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

float peak(const AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples())
        p = std::max(p, std::abs(s));
    return p;
}

// Sign changes per second over [from, to) seconds: twice the frequency of a tone.
double crossingsPerSecond(const AudioClip& clip, double from, double to) {
    // Seconds become sample indexes, rounded down. `to` must not pass the end of the clip, because
    // the loop indexes without a bounds check.
    size_t a = size_t(from * clip.sampleRate()), b = size_t(to * clip.sampleRate());
    int count = 0;
    // Starts one past `a` because each sample is compared with the one before. Zero counts as
    // positive, so a path from plus through zero to minus is one crossing, not two.
    for (size_t i = a + 1; i < b; ++i)
        if ((clip.samples()[i - 1] < 0) != (clip.samples()[i] < 0)) ++count;
    return count / (to - from);
}

} // namespace

TEST(AudioClip, ToneHasItsLengthPitchAndVolumeAndNoClicks) {
    AudioClip tone = AudioClip::tone("a", 440, 0.5f, 0.6f);
    EXPECT_DOUBLE_EQ(tone.length(), 0.5);
    // A 440 Hz tone changes sign twice a cycle, hence 880. The window leaves out both ends, where
    // the tone starts and stops near silence.
    EXPECT_NEAR(crossingsPerSecond(tone, 0.05, 0.45), 880, 10);
    EXPECT_NEAR(peak(tone), 0.6f, 0.01f);
    EXPECT_LT(std::abs(tone.samples().front()), 0.01f);
    EXPECT_LT(std::abs(tone.samples().back()), 0.01f);
}

TEST(AudioClip, SweepGlidesBetweenItsFrequencies) {
    AudioClip up = AudioClip::sweep("up", 200, 800, 1.0f, 0.5f);
    // Over its first tenth a steady glide from 200 to 800 Hz goes from 200 to 260, on average 230;
    // over the last tenth it goes from 740 to 800, on average 770.
    EXPECT_NEAR(crossingsPerSecond(up, 0.0, 0.1), 2 * 230, 20);
    EXPECT_NEAR(crossingsPerSecond(up, 0.9, 1.0), 2 * 770, 20);
}

TEST(AudioClip, NoiseBurstIsTheSameForTheSameSeedAndFades) {
    AudioClip a = AudioClip::noiseBurst("n", 0.2f, 7, 0.5f);
    EXPECT_EQ(a.samples(), AudioClip::noiseBurst("n", 0.2f, 7, 0.5f).samples());
    EXPECT_NE(a.samples(), AudioClip::noiseBurst("n", 0.2f, 8, 0.5f).samples());
    EXPECT_LE(peak(a), 0.5f);
    auto loudness = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += std::abs(a.samples()[i]);
        return sum / double(to - from);
    };
    size_t n = a.samples().size();
    // Mean loudness is compared between the first and last quarter, since single noise samples
    // vary too much to show a fade.
    EXPECT_GT(loudness(0, n / 4), 2 * loudness(3 * n / 4, n));
}

TEST(AudioClip, SequencePlaysItsPartsInOrder) {
    std::vector<AudioClip> parts{AudioClip::tone("lo", 200, 0.25f, 0.5f),
                                 AudioClip::tone("hi", 800, 0.5f, 0.5f)};
    AudioClip both = AudioClip::sequence("both", parts);
    EXPECT_DOUBLE_EQ(both.length(), 0.75);
    // Both windows keep clear of the joint at 0.25 s, so neither tone leaks into the other's
    // count.
    EXPECT_NEAR(crossingsPerSecond(both, 0.03, 0.22), 400, 15);
    EXPECT_NEAR(crossingsPerSecond(both, 0.3, 0.7), 1600, 15);
}

TEST(AudioClip, SampleAtInterpolatesAndIsSilentOutside) {
    // At 10 samples a second the values sit at 0, 0.1 and 0.2 s. So 0.05 is halfway from 0 to 1,
    // and 0.15 halfway from 1 to 0.5. The clip ends at 0.3 s, which is already outside.
    AudioClip clip("c", 10, {0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(clip.sampleAt(0.05), 0.5f);
    EXPECT_FLOAT_EQ(clip.sampleAt(0.15), 0.75f);
    EXPECT_FLOAT_EQ(clip.sampleAt(0.25), 0.5f); // the last sample holds to the end
    EXPECT_FLOAT_EQ(clip.sampleAt(0.3), 0.0f);
    EXPECT_FLOAT_EQ(clip.sampleAt(-0.01), 0.0f);
}

TEST(AudioClip, RejectsWhatCannotSoundNamingTheClip) {
    std::vector<AudioClip> mixedRates{AudioClip("a", 1000, {0.1f}), AudioClip("b", 2000, {0.1f})};
    struct Case {
        std::function<void()> make;
        // Matched as a part of the exception's text, so it may stop short of the full message.
        const char* message;
    } cases[] = {
        {[] { AudioClip::tone("t", 440, 0, 1); }, "audio clip 't': seconds must be > 0"},
        {[] { AudioClip::tone("t", -5, 1, 1); }, "audio clip 't': frequency must be > 0 Hz"},
        {[] { AudioClip::sweep("s", 100, NAN, 1, 1); }, "audio clip 's': frequency must be > 0"},
        {[] { AudioClip::noiseBurst("n", 1, 1, 1.5f); }, "audio clip 'n': volume must be within"},
        {[] { AudioClip("e", 1000, {}); }, "audio clip 'e': a clip needs at least one sample"},
        {[] { AudioClip("r", 0, {0.0f}); }, "audio clip 'r': sample rate must be > 0"},
        {[&] { AudioClip::sequence("q", mixedRates); },
         "audio clip 'q': part 'b' has another sample rate"},
    };
    for (const Case& c : cases) {
        try {
            c.make();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The names scene descriptions use.
TEST(AudioClips, HoldsTheGamesSoundsByName) {
    Engine engine;
    for (const char* name :
         {"hit1", "hit2", "hit3", "merge", "spawn", "unlock", "battleStart", "win", "lose",
          "collect", "button", "whoosh", "appear", "barCollision", "music"}) {
        AudioClipPtr clip = AudioClips::get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(peak(*clip), 0.1f) << name;
        EXPECT_LE(peak(*clip), 1.0f) << name;
    }
    EXPECT_EQ(AudioClips::get("nope"), nullptr);
    EXPECT_EQ(AudioClips::get("music"), AudioClips::get("music")); // one shared clip
}

TEST(AudioClips, AddedClipIsFoundAndReplacesItsNameInItsEngineOnly) {
    Engine engine;
    AudioClips::add(AudioClip("testBeep", 1000, {0.25f}));
    AudioClips::add(AudioClip("testBeep", 1000, {0.5f, 0.5f}));
    ASSERT_NE(AudioClips::get("testBeep"), nullptr);
    // Two samples at 1000 a second last 0.002 s; the first clip would give 0.001, so this shows
    // that the second replaced it.
    EXPECT_DOUBLE_EQ(AudioClips::get("testBeep")->length(), 0.002);
    Engine other;
    EXPECT_NE(AudioClips::get("testBeep"), nullptr); // still the first engine's
    // Makes `other` the current engine until the test ends. Creating it above was not enough to
    // switch.
    Engine::Scope in(other);
    EXPECT_EQ(AudioClips::get("testBeep"), nullptr);
    EXPECT_NE(AudioClips::get("music"), nullptr);
}
