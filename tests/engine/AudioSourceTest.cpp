/*
 * Checks when an AudioSource counts as playing, what the mixer sends out, and how the component is
 * read from a scene. The fixture owns an Engine with one source; tests advance it by whole frames
 * at 60 per second and ask isPlaying(), or install a CaptureBackend and read the mixed samples.
 * Clips hold one constant level at the backend's own rate, so levels and lengths can be compared
 * directly. Frames drive the mixer, so nothing is sent until one has run. The scene tests use a
 * fixture of their own, which builds scenes from JSON text.
 */
#include "engine/audio/AudioSource.h"

#include "CaseName.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/SceneDescription.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

constexpr float frameSeconds = 1.0f / 60.0f;

// A clip of constant level, so the mix can be read off the output.
AudioClipPtr clipOf(double seconds, float level = 0.5f) {
    // The same rate as CaptureBackend, so that one clip sample becomes one output sample. Rounding
    // the count keeps a length such as 0.1 s at 100 samples even if the product falls just short.
    int rate = 1000;
    return std::make_shared<const AudioClip>(
        "test", rate, std::vector<float>(size_t(std::lround(seconds * rate)), level));
}

// Keeps what the mixer sends out.
struct CaptureBackend : AudioBackend {
    std::vector<float> out;
    int sampleRate() const override { return 1000; }
    void submit(std::span<const float> samples) override {
        // Appended, since a span does not own its samples; `out` holds everything sent since the
        // backend was installed or the test cleared it.
        out.insert(out.end(), samples.begin(), samples.end());
    }
};

struct AudioFixture : ::testing::Test {
    // Has to stay the first member: the two references below are initialised from it, in the order
    // of declaration.
    Engine engine;
    AudioSource& source = engine.createObject("speaker").addComponent<AudioSource>();
    Audio& audio = Audio::of(engine);
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(frameSeconds);
    }
    // Rounds to whole frames: 0.35 s is 21 frames, 0.1 s is 6.
    void run(double seconds) { frames(int(std::lround(seconds * 60))); }
    // Capturing begins with this call, so tests place it where the sound of interest starts. The
    // reference is taken before the backend is moved into the mixer, which owns it from then on;
    // it must not be used after another backend is set.
    CaptureBackend& capture() {
        auto backend = std::make_unique<CaptureBackend>();
        CaptureBackend& ref = *backend;
        audio.setBackend(std::move(backend));
        return ref;
    }
};

struct LengthCase {
    double clipSeconds;
    float timeScale; // must not matter: sound runs in real time
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << "clip " << c.clipSeconds << " s, time scale " << c.timeScale;
}

class OneShotLength : public AudioFixture, public ::testing::WithParamInterface<LengthCase> {};

} // namespace

TEST_P(OneShotLength, PlaysForTheClipsLengthInRealTime) {
    const LengthCase& c = GetParam();
    engine.time().setTimeScale(c.timeScale);
    int lengthFrames = int(std::lround(c.clipSeconds * 60));
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(clipOf(c.clipSeconds));
    EXPECT_TRUE(source.isPlaying());
    // A clip of 0.5 s is 30 frames: still playing after 29, over after the 30th. A time scale of 0
    // or 4 must not shift that.
    frames(lengthFrames - 1);
    EXPECT_TRUE(source.isPlaying());
    frames(1);
    EXPECT_FALSE(source.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Clips, OneShotLength,
                         ::testing::Values(LengthCase{0.5, 1.0f}, LengthCase{0.1, 1.0f},
                                           LengthCase{2.0, 1.0f}, LengthCase{0.5, 0.0f},
                                           LengthCase{0.5, 4.0f}),
                         test::PrintedName());

TEST_F(AudioFixture, OverlappingOneShotsPlayUntilTheLastEnds) {
    source.PlayOneShot(clipOf(1.0));
    run(0.75);
    source.PlayOneShot(clipOf(0.5)); // ends at 1.25, after the first
    // Now at 1.2 s: the first sound is over and the second has 0.05 s left. The next 0.1 s passes
    // its end.
    run(0.45);
    EXPECT_TRUE(source.isPlaying());
    run(0.1);
    EXPECT_FALSE(source.isPlaying());

    source.PlayOneShot(clipOf(1.0)); // a short one inside a long one
    source.PlayOneShot(clipOf(0.2));
    // The short sound ended at 0.2 s. It must not end the source's playing state while the long
    // one has half a second to go.
    run(0.5);
    EXPECT_TRUE(source.isPlaying());
    run(0.5);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, StopEndsEverythingTheSourcePlays) {
    AudioSource& other = engine.createObject("other").addComponent<AudioSource>();
    source.clip = clipOf(0.5);
    source.loop = true;
    source.Play();
    source.PlayOneShot(clipOf(1.0));
    other.PlayOneShot(clipOf(1.0));
    run(0.1);
    // Has to end the looping clip and the one-shot together, and at once, before another frame.
    // The second look after 0.1 s makes sure that the loop does not start a new round.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(other.isPlaying()); // another source is not touched
    run(0.1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, LoopRepeatsUntilTurnedOffThenFinishesItsRound) {
    source.clip = clipOf(0.5);
    source.loop = true;
    source.Play();
    // Four full rounds of 0.5 s and 0.1 s of the fifth.
    run(2.1);
    EXPECT_TRUE(source.isPlaying());
    source.loop = false; // 0.1 s into a round: the round ends 0.4 s later
    run(0.35);
    EXPECT_TRUE(source.isPlaying());
    run(0.1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, PlayRestartsItsClipAndLeavesOneShots) {
    source.clip = clipOf(0.5);
    source.Play();
    source.PlayOneShot(clipOf(0.2));
    run(0.3);
    source.Play(); // from the start again: ends 0.5 s from now, not 0.2
    // 0.75 s after the first Play(), whose round would have ended at 0.5 s. The restarted one ends
    // at 0.8 s, between this check and the last.
    run(0.45);
    EXPECT_TRUE(source.isPlaying());
    run(0.1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, GlobalPauseFreezesPlayingSounds) {
    source.PlayOneShot(clipOf(0.5));
    run(0.25);
    audio.setPaused(true);
    // Ten times the clip's length, so a sound that ran on during the pause would be over.
    run(5.0);
    EXPECT_TRUE(source.isPlaying());
    audio.setPaused(false);
    run(0.2);
    EXPECT_TRUE(source.isPlaying());
    run(0.1); // 0.25 s were left at the pause
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, WhilePausedMusicWaitsAndEffectsAreDropped) {
    AudioSource& music = engine.createObject("music").addComponent<AudioSource>();
    music.clip = clipOf(1.0);
    audio.setPaused(true);
    // Play() during a pause is kept and starts from the beginning afterwards, whereas one-shots
    // are thrown away and do not even count as playing.
    music.Play();
    for (int i = 0; i < 100; ++i)
        source.PlayOneShot(clipOf(3.0)); // hits while muted
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(source.isPlaying());
    run(2.0);
    // Installed just before the pause ends, so it holds only what follows. The music alone gives
    // 0.5; if the hundred one-shots had been kept, they would add to it and raise the peak.
    CaptureBackend& out = capture();
    audio.setPaused(false);
    run(0.5);
    EXPECT_TRUE(music.isPlaying()); // its whole second is still to come
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(*std::max_element(out.out.begin(), out.out.end()), 0.5f); // no burst
}

TEST_F(AudioFixture, HiddenOrDisabledSourcesAreSilent) {
    LogCapture log;
    source.PlayOneShot(clipOf(1.0));
    source.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying());
    // A one-shot on a hidden source is refused with a log line naming the object, not saved for
    // later.
    source.PlayOneShot(clipOf(1.0));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains("AudioSource on 'speaker': PlayOneShot() while the source is "
                             "inactive or disabled"));
    source.gameObject().setActive(true);
    source.PlayOneShot(clipOf(1.0));
    // Disabling the component silences it just as hiding its object does.
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakeStartsEachTimeTheSourceIsShown) {
    GameObject& music = engine.createObject("music");
    // Hidden before the source is added, so that the clip is in place when showing it triggers
    // playOnAwake.
    music.setActive(false);
    auto& bg = music.addComponent<AudioSource>();
    bg.clip = clipOf(10.0);
    EXPECT_FALSE(bg.isPlaying());
    music.setActive(true);
    EXPECT_TRUE(bg.isPlaying());
    run(1.0);
    music.setActive(false);
    music.setActive(true);
    // The first start was 10.5 s ago, longer than the clip. Still playing proves that the second
    // showing began again from zero.
    run(9.5); // started over when shown again
    EXPECT_TRUE(bg.isPlaying());

    GameObject& quiet = engine.createObject("quiet");
    quiet.setActive(false);
    auto& q = quiet.addComponent<AudioSource>();
    q.clip = clipOf(1.0);
    q.playOnAwake = false;
    quiet.setActive(true);
    EXPECT_FALSE(q.isPlaying());
}

TEST_F(AudioFixture, ClipMissingIsReported) {
    LogCapture log;
    source.Play();
    // A null clip is allowed: it is reported and nothing plays.
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains("AudioSource on 'speaker': Play() without a clip"));
    EXPECT_TRUE(log.contains("AudioSource on 'speaker': PlayOneShot() without a clip"));
}

TEST_F(AudioFixture, DestroyedSourceTakesItsVoicesAlong) {
    GameObject& unit = engine.createObject("unit");
    auto& hit = unit.addComponent<AudioSource>();
    hit.PlayOneShot(clipOf(1.0));
    // Installed before the destroy, so that the frame in which the object goes is captured too.
    CaptureBackend& out = capture();
    engine.destroy(unit); // at the end of the next frame, which still sounds
    frames(1);
    EXPECT_FLOAT_EQ(out.out.front(), 0.5f);
    // Drops the last audible frame; from here on the mixer must still send samples, all of them
    // zero. The size is asserted first because max_element on an empty range gives nothing to
    // dereference.
    out.out.clear();
    frames(2);
    ASSERT_FALSE(out.out.empty());
    EXPECT_EQ(*std::max_element(out.out.begin(), out.out.end()), 0.0f);
}

TEST_F(AudioFixture, CopiesOfASourceDoNotShareItsSound) {
    GameObject& unit = engine.createObject("unit");
    auto& hit = unit.addComponent<AudioSource>();
    hit.PlayOneShot(clipOf(1.0));
    // The copy has the source's settings but none of its running voices, and copying does not stop
    // the original.
    GameObject& copy = engine.instantiate(unit);
    EXPECT_FALSE(copy.getComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(hit.isPlaying());
}

TEST(Audio, MixerGoesWithItsEngine) {
    auto first = std::make_unique<Engine>();
    Audio::of(*first).setPaused(true);
    // The first engine has to be gone before the second is made. A mixer looked up by a stale
    // address would otherwise show up here as a new engine that is already paused.
    first.reset();
    auto second = std::make_unique<Engine>(); // may well sit where the first one was
    EXPECT_FALSE(Audio::of(*second).paused());
}

// ---- what is heard ----

TEST_F(AudioFixture, OutputKeepsRealTimeWithoutDrift) {
    CaptureBackend& out = capture();
    engine.time().setTimeScale(0.25f);
    // A frame is 16.67 samples at 1000 Hz, so the fraction has to be carried over. Cutting it off
    // would give 9600 samples after 600 frames and rounding up 10200. The time scale must play no
    // part.
    frames(600);
    EXPECT_EQ(out.out.size(), 10000u); // 10 s at 1000 Hz
    audio.setPaused(true);
    frames(60);
    EXPECT_EQ(out.out.size(), 10000u); // nothing is sent while paused
}

TEST_F(AudioFixture, OneShotIsHeardForItsLengthThenSilence) {
    CaptureBackend& out = capture();
    source.PlayOneShot(clipOf(0.5, 0.5f));
    run(1.0);
    ASSERT_EQ(out.out.size(), 1000u);
    EXPECT_FLOAT_EQ(out.out[0], 0.5f);
    // Half a second fills samples 0 to 499; 500 is the first silent one.
    EXPECT_FLOAT_EQ(out.out[499], 0.5f);
    EXPECT_FLOAT_EQ(out.out[500], 0.0f);
    EXPECT_FLOAT_EQ(out.out[999], 0.0f);
}

struct LevelCase {
    float sourceVolume;
    float globalVolume;
    std::vector<float> oneShotScales; // one-shots started together
    // The clip's level of 0.4 times the source's volume, the global volume and the one-shot's
    // scale, added up over the one-shots and held to at most 1. Three at full volume make 1.2 and
    // are heard as 1.
    float heard;                      // the level of the mix
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "source " << c.sourceVolume << ", global " << c.globalVolume << ", one-shots";
    for (float s : c.oneShotScales)
        *os << " " << s;
}

class MixLevel : public AudioFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MixLevel, VolumesMultiplyAndVoicesAdd) {
    const LevelCase& c = GetParam();
    CaptureBackend& out = capture();
    source.volume = c.sourceVolume;
    audio.setVolume(c.globalVolume);
    // Started before any frame runs, so all of them sound from the first output sample.
    for (float scale : c.oneShotScales)
        source.PlayOneShot(clipOf(1.0, 0.4f), scale);
    frames(1);
    ASSERT_FALSE(out.out.empty());
    EXPECT_NEAR(out.out[0], c.heard, 1e-6);
    EXPECT_TRUE(source.isPlaying()); // silent sounds still play
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MixLevel,
    ::testing::Values(LevelCase{1.0f, 1.0f, {1.0f}, 0.4f}, LevelCase{0.5f, 1.0f, {1.0f}, 0.2f},
                      LevelCase{1.0f, 0.5f, {1.0f}, 0.2f}, LevelCase{1.0f, 1.0f, {0.5f}, 0.2f},
                      LevelCase{0.5f, 0.5f, {0.5f}, 0.05f}, LevelCase{0.0f, 1.0f, {1.0f}, 0.0f},
                      LevelCase{1.0f, 1.0f, {1.0f, 1.0f}, 0.8f},
                      LevelCase{1.0f, 1.0f, {1.0f, 1.0f, 1.0f}, 1.0f}),
    test::PrintedName());

TEST_F(AudioFixture, VolumeChangesApplyToWhatIsPlaying) {
    CaptureBackend& out = capture();
    source.PlayOneShot(clipOf(1.0, 0.4f));
    frames(1);
    source.volume = 0; // as the game silences its music
    frames(1);
    // The first sample comes from the frame before the change, the last from the frame after it:
    // the volume is read while mixing, not fixed when the sound starts.
    EXPECT_FLOAT_EQ(out.out.front(), 0.4f);
    EXPECT_FLOAT_EQ(out.out.back(), 0.0f);
}

TEST_F(AudioFixture, LoopIsHeardWithoutAGap) {
    CaptureBackend& out = capture();
    source.clip = clipOf(0.1, 0.3f);
    source.loop = true;
    source.Play();
    // Ten rounds of 100 samples each. A gap where one round meets the next would appear as a
    // sample off the 0.3 level.
    run(1.0);
    ASSERT_EQ(out.out.size(), 1000u);
    EXPECT_TRUE(std::all_of(out.out.begin(), out.out.end(),
                            [](float s) { return std::abs(s - 0.3f) < 1e-6; }));
}

// ---- scene fields ----

struct AudioScene : ::testing::Test {
    Engine engine;
    LogCapture log;
    AudioScene() { installAudio(engine); }
    // Builds the text as scene "s" and tells whether it was accepted. The builder writes to locals
    // by reference, so the scene has to be built within this call. `ok` starts as false, so a
    // builder that never runs counts as a failure. Text that is not JSON at all throws from parse.
    bool load(const std::string& text) {
        nlohmann::json j = nlohmann::json::parse(text);
        bool ok = false;
        engine.scenes().registerScene(
            "s", [&](SceneBuilder& b) { ok = buildSceneFromJson(b, j, "s.json"); });
        engine.scenes().loadScene("s");
        return ok;
    }
};

TEST_F(AudioScene, ReadsItsFieldsAndPlaysOnLoad) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "bg", "components": [{"type": "AudioSource",
        "clip": "music", "volume": 0.4, "loop": true, "playOnAwake": true}]}]})"));
    auto* bg = engine.findObjectOfType<AudioSource>();
    ASSERT_NE(bg, nullptr);
    // Compares pointers: the scene gets the shared clip from the table, not a copy of it.
    EXPECT_EQ(bg->clip, AudioClips::get("music"));
    EXPECT_FLOAT_EQ(bg->volume, 0.4f);
    EXPECT_TRUE(bg->loop);
    EXPECT_TRUE(bg->isPlaying());
}

TEST_F(AudioScene, RejectsBadFieldsNamingThem) {
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("clip": "nope")", "field 'clip': no audio clip named 'nope'"},
        {R"("clip": 3)", "field 'clip': expected the name of an audio clip"},
        {R"("volume": 1.5)", "field 'volume': must be within 0..1"},
    };
    for (const Case& c : cases) {
        // Without this a message left by an earlier case could satisfy the check for a later one.
        log.clear();
        EXPECT_FALSE(load(std::string(R"({"objects": [{"name": "A", "components": [)"
                                      R"({"type": "AudioSource", )") +
                          c.fields + "}]}]}"))
            << c.fields;
        // The message has to lead to the spot: file, object, component, then the field and what is
        // wrong with it.
        EXPECT_TRUE(
            log.contains(std::string("s.json: object 'A', component AudioSource, ") + c.message))
            << c.fields;
    }
}
