#include "../TempDir.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/AdScreen.h"
#include "sdk/AdTraffic.h"
#include "sdk/AdmobSdk.h"
#include "sdk/DeviceProfile.h"
#include "sdk/MaxSdk.h"
#include "sdk/ServiceQueue.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gyrix;

namespace {

// What happened, with the frame it happened in.
struct Seen {
    // Compared just for equality with the neighbouring entry, so a test can say "same frame" or
    // "later frame" without fixing a frame number.
    int frame;
    std::string what;
};

// Appends each focus change to a vector that the test owns. `changes` must be set before the first
// change arrives, because the handler dereferences it unchecked, and the vector must outlive those
// calls.
class AdFocusWatcher : public Component {
    GYRIX_COMPONENT(AdFocusWatcher)
public:
    std::vector<bool>* changes = nullptr;
    void OnApplicationFocus(bool focused) override { changes->push_back(focused); }
};

// `engine` has to stay the first member: members are initialised in declaration order, and `queue`
// and `profile` are references obtained from it.
struct AdStandIns : ::testing::Test {
    Engine engine;
    ServiceQueue& queue = ServiceQueue::of(engine);
    DeviceProfile& profile = DeviceProfile::of(engine);
    std::vector<Seen> seen;
    int frameNo = 0;

    // ASSERT_TRUE returns from this helper and not from the calling test. A refused assignment
    // therefore marks the test as failed, but its remaining lines still run.
    void set(const std::string& assignment) {
        std::string error;
        ASSERT_TRUE(profile.set(assignment, &error)) << error;
    }
    // Stamps the note with the current frame number. A note made between two calls of frames()
    // carries the number of the last frame that ran.
    void note(const std::string& what) { seen.push_back({frameNo, what}); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted up before the engine runs, so callbacks delivered during this frame are
            // stamped with its own number. Twelve frames make about 1.2 seconds of engine time.
            ++frameNo;
            engine.frame(0.1f);
        }
    }
    // Drops the frame numbers, for tests where the order of events matters but not how they fall
    // into frames.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            out.push_back(s.what);
        return out;
    }
    const Seen* find(const std::string& what) const {
        for (const Seen& s : seen)
            if (s.what == what) return &s;
        return nullptr;
    }
};

// Loads and shows one rewarded ad of `network`/`format`, noting its reward,
// close and paid events, and lets the profile's viewer act.
void playRewarded(AdStandIns& t, const std::string& network, const std::string& format) {
    // The handlers below capture `t` by reference, so the fixture must outlive their events.
    // Profile members that shape the run have to be set before this call.
    if (network == "max") {
        MaxSdk& max = MaxSdk::get();
        MaxRewardedEvents& events = max.rewardedEvents();
        events.OnAdReceivedRewardEvent.add(
            [&t](std::string, MaxReward, MaxAdInfo) { t.note("reward"); });
        events.OnAdHiddenEvent.add([&t](std::string, MaxAdInfo) { t.note("close"); });
        events.OnAdRevenuePaidEvent.add([&t](std::string, MaxAdInfo) { t.note("paid"); });
        max.LoadRewardedAd("max-rv");
        // About 1.2 seconds for the load to finish. The readiness check that follows stops the
        // helper if that was not enough.
        t.frames(12);
        ASSERT_TRUE(max.IsRewardedAdReady("max-rv"));
        max.ShowRewardedAd("max-rv");
    } else {
        AdmobSdk& admob = AdmobSdk::get();
        admob.SetRaiseAdEventsOnMainThread(true);
        // The ad arrives inside the load callback but is shown later, so `held` keeps it alive and
        // `show` remembers how to show it. Both are needed because the two formats hand over
        // different ad types, while the code after the branch is shared.
        std::shared_ptr<AdmobFullScreenAd> held;
        std::function<void(std::function<void(const AdmobReward&)>)> show;
        // Generic so that one callback serves both load functions. The ASSERT inside leaves just
        // this lambda; after a failed load `held` stays null, and the check before the show ends
        // the helper.
        auto keep = [&](auto ad, std::optional<AdmobAdError>) {
            ASSERT_TRUE(ad);
            ad->OnAdFullScreenContentClosed = [&t] { t.note("close"); };
            ad->OnAdPaid = [&t](const AdmobAdValue&) { t.note("paid"); };
            held = ad;
            // Captures the ad with its concrete type, which hides the difference between the two
            // formats behind one function signature.
            show = [ad](std::function<void(const AdmobReward&)> r) { ad->Show(std::move(r)); };
        };
        if (format == "rewarded")
            admob.loadRewardedAd("admob-rv", {}, keep);
        else
            admob.loadRewardedInterstitialAd("admob-rvi", {}, keep);
        t.frames(12);
        ASSERT_TRUE(held && admobCanShow(*held));
        show([&t](const AdmobReward&) { t.note("reward"); });
    }
    // About 8 seconds, which must cover the whole visit. With 3 seconds of watching and 1 second
    // until the close, as the reward cases set it, that leaves time for a reward in a later frame.
    t.frames(80);
}

// One row of the reward table: `network`, `format` and `order` are pasted into a profile
// assignment, so they must be spelled as the profile spells them.
struct RewardCase {
    std::string network, format, order;
    bool watchesToEnd;
    std::string expected; // the events in order, "|" where a later frame begins
};

// Becomes part of the test's name, so it must be unique among the rows and hold nothing but
// letters, digits and underscores. An example is max_rewarded_beforeClose_closedEarly.
std::string caseName(const RewardCase& c) {
    return c.network + "_" + c.format + "_" + c.order +
           (c.watchesToEnd ? "_watched" : "_closedEarly");
}

// GoogleTest finds this overload by argument lookup and prints the short name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << caseName(c);
}

// Joins the events into one string: a space between events of the same frame, a bar where the
// frame changes. Paid in frame 13, then reward and close both in frame 50, gives "paid | reward
// close".
std::string withFrames(const std::vector<Seen>& seen) {
    std::string out;
    for (size_t i = 0; i < seen.size(); ++i) {
        // The first entry has no predecessor, so the separator starts at index 1, which also keeps
        // `i - 1` from wrapping round.
        if (i > 0) out += seen[i].frame == seen[i - 1].frame ? " " : " | ";
        out += seen[i].what;
    }
    return out;
}

struct RewardOrders : AdStandIns, ::testing::WithParamInterface<RewardCase> {};

} // namespace

// The whole order is checked as one string, so a missing, doubled or misplaced event fails the
// case, as does one that lands in the wrong frame.
TEST_P(RewardOrders, TheRewardComesWhereTheProfileSaysAndOnlyForAWatchedVideo) {
    const RewardCase& c = GetParam();
    set(c.network + "." + c.format + ".rewardOrder=" + c.order);
    set("viewer.watchesToEnd=" + std::string(c.watchesToEnd ? "true" : "false"));
    set("viewer.watchSeconds=3");
    set("viewer.closeSeconds=1");
    playRewarded(*this, c.network, c.format);
    EXPECT_EQ(withFrames(seen), c.expected);
}

// The first nine rows cross three network and format pairs with three reward orders. The last two
// let the viewer leave early and expect no reward at all, whatever order is set. The closing
// lambda names the cases through caseName.
INSTANTIATE_TEST_SUITE_P(
    StandIns, RewardOrders,
    ::testing::Values(
        RewardCase{"admob", "rewarded", "beforeClose", true, "paid | reward close"},
        RewardCase{"admob", "rewarded", "afterClose", true, "paid | close reward"},
        RewardCase{"admob", "rewarded", "afterCloseHandled", true, "paid | close | reward"},
        RewardCase{"admob", "rewardedInterstitial", "beforeClose", true, "paid | reward close"},
        RewardCase{"admob", "rewardedInterstitial", "afterClose", true, "paid | close reward"},
        RewardCase{"admob", "rewardedInterstitial", "afterCloseHandled", true,
                   "paid | close | reward"},
        RewardCase{"max", "rewarded", "beforeClose", true, "paid | reward close"},
        RewardCase{"max", "rewarded", "afterClose", true, "paid | close reward"},
        RewardCase{"max", "rewarded", "afterCloseHandled", true, "paid | close | reward"},
        RewardCase{"admob", "rewarded", "afterCloseHandled", false, "paid | close"},
        RewardCase{"max", "rewarded", "beforeClose", false, "paid | close"}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return caseName(info.param); });

// Sets nothing but the paid order, so it also depends on the defaults for the viewer and the
// reward order. The expected string has no bar: the three events must share one frame.
TEST_F(AdStandIns, APaidEventAfterTheCloseComesRightAfterIt) {
    set("max.paidOrder=afterClose");
    playRewarded(*this, "max", "rewarded");
    EXPECT_EQ(withFrames(seen), "reward close paid");
}

// A load callback can receive an ad, an error or neither, and the three loads produce one of each.
// The expected list also requires the answers to come in the order of the calls.
TEST_F(AdStandIns, AdmobLoadsAnswerWithAnAdAnErrorOrNeither) {
    AdmobSdk& admob = AdmobSdk::get();
    admob.SetRaiseAdEventsOnMainThread(true);
    set("admob.interstitial.fill=0");
    set("admob.interstitial.loadError=Nothing to show");
    set("admob.appOpen.fill=0");
    set("admob.appOpen.noFill=empty");
    admob.loadInterstitialAd("inter", {}, [&](auto ad, std::optional<AdmobAdError> error) {
        note(std::string(ad ? "ad" : "no ad") + "/" + (error ? error->message : "no error"));
    });
    admob.loadAppOpenAd("open", {}, [&](auto ad, std::optional<AdmobAdError> error) {
        note(std::string(ad ? "ad" : "no ad") + "/" + (error ? error->message : "no error"));
    });
    admob.loadRewardedAd("rv", {}, [&](auto ad, std::optional<AdmobAdError> error) {
        note(std::string(ad ? "ad" : "no ad") + "/" + (error ? error->message : "no error"));
    });
    EXPECT_TRUE(seen.empty()) << "never inside the call";
    frames(12);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"no ad/Nothing to show", "no ad/no error", "ad/no error"}));
}

// Covers two ways to silence a view while its load is still under way: destroying it, and clearing
// its handler. The second affects the callback alone, so that banner still reaches the screen.
TEST_F(AdStandIns, ADestroyedOrDetachedAdmobViewSendsNothingMore) {
    AdmobSdk& admob = AdmobSdk::get();
    admob.SetRaiseAdEventsOnMainThread(true);
    auto destroyed =
        admob.createBannerView("banner-a", AdmobAdSize::Banner(), AdmobAdPosition::Top);
    auto detached =
        admob.createBannerView("banner-b", AdmobAdSize::Banner(), AdmobAdPosition::Bottom);
    destroyed->OnBannerAdLoaded = [&] { note("destroyed view loaded"); };
    destroyed->OnAdPaid = [&](const AdmobAdValue&) { note("destroyed view paid"); };
    detached->OnBannerAdLoaded = [&] { note("detached view loaded"); };
    destroyed->LoadAd({});
    detached->LoadAd({});
    destroyed->Destroy();
    detached->OnBannerAdLoaded = nullptr;
    frames(12);
    EXPECT_TRUE(seen.empty()) << withFrames(seen);
    // The detached one is still on screen, the destroyed one is not.
    std::vector<ScreenBanner> banners = engine.context<AdScreen>().banners();
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].unit, "banner-b");
}

// Follows one click through two channels, the view's callbacks and the application focus seen by a
// component. Both must change on leaving and again on coming back.
TEST_F(AdStandIns, AnAdmobBannerClickIsItsFullScreenOpenedEventAndTheReturnItsClose) {
    std::vector<bool> focus;
    GameObject& object = engine.createObject("watcher");
    object.addComponent<AdFocusWatcher>().changes = &focus;
    set("viewer.clickLeavesApp=true");
    set("viewer.awaySeconds=1");
    AdmobSdk& admob = AdmobSdk::get();
    admob.SetRaiseAdEventsOnMainThread(true);
    auto view = admob.createBannerView("banner", AdmobAdSize::Banner(), AdmobAdPosition::Bottom);
    view->OnAdFullScreenContentOpened = [&] { note("opened"); };
    view->OnAdFullScreenContentClosed = [&] { note("closed"); };
    view->LoadAd({});
    frames(12);
    ASSERT_EQ(engine.context<AdScreen>().click("banner"), "");
    // About 0.2 seconds, well inside the 1 second away, so the opened event and the loss of focus
    // are checked before the return. The 12 frames further down carry the clock past it.
    frames(2);
    EXPECT_EQ(names(), std::vector<std::string>{"opened"});
    EXPECT_EQ(focus, std::vector<bool>{false});
    frames(12);
    EXPECT_EQ(names(), (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

TEST_F(AdStandIns, AnAdmobAdAskedForBeforeTheMainThreadSettingIsAWarningAndStillAnswered) {
    // Created before the first load so that a warning logged inside that call is captured as well.
    LogCapture log;
    AdmobSdk& admob = AdmobSdk::get();
    admob.loadInterstitialAd("early", {}, [&](auto ad, auto) { note(ad ? "ad" : "none"); });
    admob.SetRaiseAdEventsOnMainThread(true);
    admob.loadInterstitialAd("later", {}, [&](auto ad, auto) { note(ad ? "ad" : "none"); });
    frames(12);
    EXPECT_EQ(names(), (std::vector<std::string>{"ad", "ad"}));
    // Two loads but one warning: the load made after the setting must not warn. This needs the
    // setting to start out off for this test, not to linger from an earlier one.
    EXPECT_EQ(log.count("Admob stand-in: warning"), 1u);
    EXPECT_TRUE(log.contains("'early'"));
}

// The loaded handler would note both banners if both reported. A single entry in the list thus
// shows that the replaced banner sent no load event of its own.
TEST_F(AdStandIns, MaxKeepsOneBannerPerUnitAndAnswersOneCreatedBeforeInitialisation) {
    MaxSdk& max = MaxSdk::get();
    max.bannerEvents().OnAdLoadedEvent.add(
        [&](std::string unit, MaxAdInfo info) { note("loaded " + unit + " " + info.AdFormat); });
    max.CreateBanner("unit-1", MaxBannerPosition::TopCenter); // before InitializeSdk
    max.ShowBanner("unit-1");
    max.SetSdkKey("secret-key");
    max.InitializeSdk();
    // Lets 0.3 seconds pass between the two creations, so the second CreateBanner meets a unit
    // that already exists in an initialised SDK.
    frames(3);
    max.CreateBanner("unit-1", MaxBannerPosition::BottomCenter); // replaces the first
    max.ShowBanner("unit-1");
    frames(12);
    EXPECT_EQ(names(), std::vector<std::string>{"loaded unit-1 BANNER"});
    std::vector<ScreenBanner> banners = engine.context<AdScreen>().banners();
    ASSERT_EQ(banners.size(), 1u);
    // The position of the second creation, which tells the replacement from the first banner at
    // the top.
    EXPECT_EQ(banners[0].anchor, "bottomCenter");
}

// Adding a handler must not replace the one before it. For each unit the handlers run in the order
// they were added, and unit a is finished before unit b starts.
TEST_F(AdStandIns, MaxGlobalHandlersHearEveryUnit) {
    MaxSdk& max = MaxSdk::get();
    max.interstitialEvents().OnAdLoadedEvent.add(
        [&](std::string unit, MaxAdInfo) { note("first heard " + unit); });
    max.interstitialEvents().OnAdLoadedEvent.add(
        [&](std::string unit, MaxAdInfo) { note("second heard " + unit); });
    max.LoadInterstitial("a");
    max.LoadInterstitial("b");
    frames(12);
    EXPECT_EQ(names(), (std::vector<std::string>{"first heard a", "second heard a", "first heard b",
                                                 "second heard b"}));
}

TEST_F(AdStandIns, InitialisationCanNeverComplete) {
    set("admob.initCompletes=false");
    set("max.initCompletes=false");
    AdmobSdk::get().Initialize([&] { note("admob ready"); });
    MaxSdk::get().OnSdkInitializedEvent([&] { note("max ready"); });
    MaxSdk::get().InitializeSdk();
    // About 10 seconds, a long wait compared with the 1.2 seconds other tests give a load, so a
    // callback that was merely slow would still be noticed.
    frames(100);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(MaxSdk::get().IsInitialized());
}

// The load is left to succeed, and the failure comes at the show. The profile's text must travel
// unchanged into the error's Message.
TEST_F(AdStandIns, ADisplayFailureIsReportedAndNothingGoesOnScreen) {
    set("max.interstitial.displayError=Cannot play");
    MaxSdk& max = MaxSdk::get();
    max.interstitialEvents().OnAdDisplayFailedEvent.add(
        [&](std::string unit, MaxErrorInfo error, MaxAdInfo) {
            note("failed " + unit + ": " + error.Message);
        });
    max.interstitialEvents().OnAdDisplayedEvent.add([&](std::string, MaxAdInfo) { note("shown"); });
    max.LoadInterstitial("inter");
    frames(12);
    max.ShowInterstitial("inter");
    // Checked straight after the show and before another frame, so even a brief appearance on
    // screen would be caught.
    EXPECT_EQ(engine.context<AdScreen>().fullScreen(), nullptr);
    frames(2);
    EXPECT_EQ(names(), std::vector<std::string>{"failed inter: Cannot play"});
}

TEST(AdTrafficRecord, WhatTheNetworksReceiveIsWrittenToAdsJsonlWithoutTheKey) {
    test::TempDir dir("ads");
    {
        // Lives in an inner block so that the engine is destroyed before the record is opened for
        // reading below.
        Engine engine;
        // Set before the SDK calls, so that their records go to the temporary directory that the
        // test reads.
        engine.app().dataDir = dir.path();
        ServiceQueue::of(engine);
        MaxSdk& max = MaxSdk::get();
        max.SetSdkKey("very-secret-key");
        max.SetUserId("USER_ID");
        max.SetIsAgeRestrictedUser(true);
        AdmobSdk& admob = AdmobSdk::get();
        admob.SetRaiseAdEventsOnMainThread(true);
        AdmobAdRequest request;
        request.Extras["collapsible"] = "bottom";
        auto view =
            admob.createBannerView("banner", AdmobAdSize::Banner(), AdmobAdPosition::Bottom);
        view->LoadAd(request);
        for (int i = 0; i < 12; ++i)
            engine.frame(0.1f);
    }
    std::ifstream in(dir.path() / AdTraffic::FileName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searches the raw text before parsing, so the key would be found in whichever record or field
    // it turned up.
    EXPECT_EQ(text.find("very-secret-key"), std::string::npos);
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(nlohmann::json::parse(line));
    // Returns a copy of the first record with that operation, or null. Indexing a null value gives
    // null again, so a missing record fails the comparisons instead of crashing.
    auto call = [&](const std::string& operation) -> nlohmann::json {
        for (const auto& l : lines)
            if (l.value("operation", "") == operation) return l;
        return nullptr;
    };
    EXPECT_EQ(call("setSdkKey")["arguments"]["key"], "set");
    EXPECT_EQ(call("setUserId")["arguments"]["userId"], "USER_ID");
    EXPECT_EQ(call("setIsAgeRestrictedUser")["arguments"]["ageRestricted"], true);
    nlohmann::json load = call("load");
    EXPECT_EQ(load["network"], "admob");
    EXPECT_EQ(load["format"], "banner");
    EXPECT_EQ(load["arguments"]["extras"]["collapsible"], "bottom");
    EXPECT_EQ(load["arguments"]["position"], "bottom");
    EXPECT_EQ(load["outcome"], "filled");
    // The loop checks each paid record it meets and would pass silently if there were none; the
    // flag makes sure there was at least one.
    bool paid = false;
    for (const auto& l : lines)
        if (l.value("event", "") == "OnAdPaid") {
            paid = true;
            EXPECT_EQ(l["data"]["valueMicros"], 1500);
            EXPECT_EQ(l["data"]["currency"], "USD");
        }
    EXPECT_TRUE(paid);
}

// Members below a format follow their own rules: admob.banner.fill accepts -1, and rewardOrder
// exists for rewarded but not for interstitial.
TEST(AdProfileMembers, FormatMembersAreCheckedLikeTheOthers) {
    Engine engine;
    DeviceProfile& profile = DeviceProfile::of(engine);
    struct Case {
        std::string assignment, error; // empty error: accepted
    } cases[] = {
        {"admob.rewarded.rewardOrder=afterCloseHandled", ""},
        {"admob.rewarded.rewardOrder=later", "'admob.rewarded.rewardOrder' must be one of"},
        {"max.interstitial.rewardOrder=afterClose",
         "unknown member 'max.interstitial.rewardOrder'"},
        {"max.appOpen.noFill=empty", "unknown member 'max.appOpen.noFill'"},
        {"admob.banner.fill=-1", ""},
        {"admob.banner.fill=1.5", "'admob.banner.fill' must be from -1 to 1"},
        {"max.mrec.loadSeconds=-2", "'max.mrec.loadSeconds' must be from -1 to 600"},
        {"viewer.acts=sometimes", "'viewer.acts' must be one of"},
        {"max.paidOrder=afterClose", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        bool ok = profile.set(c.assignment, &error);
        // Acceptance must match an empty expected error. For refused rows the text is then
        // searched as a substring, so wording around it may change freely.
        EXPECT_EQ(ok, c.error.empty()) << c.assignment << ": " << error;
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.assignment << ": " << error;
        }
    }
}
