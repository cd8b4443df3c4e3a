// The contract of the two ad networks' SDK interfaces (AdmobSdk, MaxSdk):
// load, show, reward and close orders, errors, and nothing after destroy.
// The viewer's actions (watching to the end, closing early) are the
// binding's own: on the stand-ins the run's AdScreen, on a device the
// network's test ads.

#include "ContractRun.h"
#include "sdk/AdScreen.h"
#include "sdk/AdmobStandIn.h"
#include "sdk/MaxStandIn.h"

#include <memory>
#include <optional>

using namespace gyrix;
using namespace gyrix::contract;

namespace {

template <class Sdk> struct AdBinding {
    const char* name;
    std::function<std::unique_ptr<Sdk>(ContractRun&)> make;
    std::function<void(ContractRun&)> watchToEnd; // the ad on screen, watched and closed
    std::function<void(ContractRun&)> closeEarly; // the ad on screen, closed before its end
    // Makes every later show of rewarded ads fail to display; null: the
    // binding cannot, and the test is skipped.
    std::function<void(ContractRun&)> failDisplays;
};
template <class Sdk> void PrintTo(const AdBinding<Sdk>& b, std::ostream* os) {
    *os << b.name;
}

// The stand-ins' viewer acts only when told, so the suite decides each action.
void standInViewer(ContractRun& run) {
    run.set("viewer.acts=never");
}
void watchOnScreen(ContractRun& run) {
    EXPECT_EQ(run.engine.context<AdScreen>().watch(), "");
}
void closeOnScreen(ContractRun& run) {
    EXPECT_EQ(run.engine.context<AdScreen>().close(), "");
}

// ---- Admob ------------------------------------------------------------------------

using AdmobBinding = AdBinding<AdmobSdk>;

struct AdmobContract : ::testing::TestWithParam<AdmobBinding> {
    ContractRun run;
    std::unique_ptr<AdmobSdk> sdk = GetParam().make(run);
    static constexpr const char* kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

    // A rewarded ad loaded, or null with the test failed.
    std::shared_ptr<AdmobRewardedAd> loadRewarded() {
        std::shared_ptr<AdmobRewardedAd> loaded;
        bool answered = false;
        sdk->SetRaiseAdEventsOnMainThread(true);
        run.call([&] {
            sdk->loadRewardedAd(
                kRewardedUnit, {},
                [&](std::shared_ptr<AdmobRewardedAd> ad, std::optional<AdmobAdError>) {
                    answered = true;
                    loaded = ad;
                });
        });
        EXPECT_TRUE(run.until([&] { return answered; })) << "the load never answered";
        EXPECT_TRUE(loaded) << "no ad to show";
        return loaded;
    }
};

TEST_P(AdmobContract, InitialisationCompletesOnceLaterOnTheEnginesThread) {
    Probe completed{run, "initialised"};
    run.call([&] { sdk->Initialize(completed.fn<>()); });
    EXPECT_EQ(completed.calls, 0);
    EXPECT_TRUE(run.until([&] { return completed.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(completed.calls, 1);
    expectSound({&completed});
}

// Each load answers once: an ad, or an error, or (as the network may) neither; never both.
TEST_P(AdmobContract, ALoadAnswersOnceWithAnAdOrAnError) {
    Probe answered{run, "load completion"};
    bool both = false;
    sdk->SetRaiseAdEventsOnMainThread(true);
    run.call([&] {
        sdk->loadInterstitialAd(
            "ca-app-pub-3940256099942544/1033173712", {},
            [&](std::shared_ptr<AdmobInterstitialAd> ad, std::optional<AdmobAdError> error) {
                answered.hit();
                both = both || (ad && error);
            });
    });
    EXPECT_TRUE(run.until([&] { return answered.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(answered.calls, 1);
    EXPECT_FALSE(both);
    expectSound({&answered});
}

// Watched to the end: opened, one reward, one close. The network documents
// the reward as reported when the video ends, before the close; the stand-in
// was made to match. A binding that reports it after the close fails here:
// the managers would still pay it within RewardedShows' grace, but it is
// the network behaving otherwise than documented.
TEST_P(AdmobContract, AWatchedRewardedAdRewardsOnceBeforeItsClose) {
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    Probe opened{run, "opened"}, closed{run, "closed"}, rewarded{run, "reward"};
    std::vector<std::string> order;
    ad->OnAdFullScreenContentOpened = [&] {
        opened.hit();
        order.push_back("opened");
    };
    ad->OnAdFullScreenContentClosed = [&] {
        closed.hit();
        order.push_back("closed");
    };
    ASSERT_TRUE(admobCanShow(*ad));
    run.call([&] {
        ad->Show([&](const AdmobReward&) {
            rewarded.hit();
            order.push_back("reward");
        });
    });
    ASSERT_TRUE(run.until([&] { return opened.calls > 0; }));
    GetParam().watchToEnd(run);
    ASSERT_TRUE(run.until([&] { return closed.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(order, (std::vector<std::string>{"opened", "reward", "closed"}))
        << "the network documents the reward at the video's end, before the close";
    expectSound({&opened, &closed, &rewarded});
}

TEST_P(AdmobContract, ARewardedAdClosedEarlyRewardsNothing) {
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    Probe opened{run, "opened"}, closed{run, "closed"}, rewarded{run, "reward"};
    ad->OnAdFullScreenContentOpened = opened.fn<>();
    ad->OnAdFullScreenContentClosed = closed.fn<>();
    run.call([&] { ad->Show(rewarded.fn<const AdmobReward&>()); });
    ASSERT_TRUE(run.until([&] { return opened.calls > 0; }));
    GetParam().closeEarly(run);
    ASSERT_TRUE(run.until([&] { return closed.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(rewarded.calls, 0);
    expectSound({&opened, &closed, &rewarded});
}

// An ad is shown once: then it says it cannot be shown, and showing it again
// reports a failure instead of opening.
TEST_P(AdmobContract, AShownAdCannotBeShownAgain) {
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    Probe opened{run, "opened"}, failed{run, "failed"}, closed{run, "closed"};
    ad->OnAdFullScreenContentOpened = opened.fn<>();
    ad->OnAdFullScreenContentClosed = closed.fn<>();
    ad->OnAdFullScreenContentFailed = failed.fn<const AdmobAdError&>();
    run.call([&] { ad->Show([](const AdmobReward&) {}); });
    ASSERT_TRUE(run.until([&] { return opened.calls > 0; }));
    GetParam().watchToEnd(run);
    ASSERT_TRUE(run.until([&] { return closed.calls > 0; }));
    EXPECT_FALSE(admobCanShow(*ad));
    run.call([&] { ad->Show([](const AdmobReward&) {}); });
    EXPECT_TRUE(run.until([&] { return failed.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(opened.calls, 1);
    EXPECT_EQ(failed.calls, 1);
    expectSound({&opened, &failed, &closed});
}

// Destroyed while on screen, an ad raises nothing more: no reward, no close.
TEST_P(AdmobContract, ADestroyedAdRaisesNothingMore) {
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    Probe opened{run, "opened"}, closed{run, "closed"}, rewarded{run, "reward"};
    ad->OnAdFullScreenContentOpened = opened.fn<>();
    ad->OnAdFullScreenContentClosed = closed.fn<>();
    run.call([&] { ad->Show(rewarded.fn<const AdmobReward&>()); });
    ASSERT_TRUE(run.until([&] { return opened.calls > 0; }));
    ad->Destroy();
    GetParam().watchToEnd(run);
    run.frames(30);
    EXPECT_EQ(closed.calls, 0);
    EXPECT_EQ(rewarded.calls, 0);
    expectSound({&opened, &closed, &rewarded});
}

TEST_P(AdmobContract, ABannerDestroyedBeforeItsAnswerRaisesNothing) {
    Probe loaded{run, "banner loaded"}, failed{run, "banner failed"};
    sdk->SetRaiseAdEventsOnMainThread(true);
    auto view = sdk->createBannerView("ca-app-pub-3940256099942544/6300978111",
                                      AdmobAdSize::Banner(), AdmobAdPosition::Bottom);
    view->OnBannerAdLoaded = loaded.fn<>();
    view->OnBannerAdLoadFailed = failed.fn<const AdmobAdError&>();
    run.call([&] { view->LoadAd({}); });
    view->Destroy();
    run.frames(30);
    EXPECT_EQ(loaded.calls + failed.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Bindings, AdmobContract,
                         ::testing::Values(AdmobBinding{
                             "StandIn",
                             [](ContractRun& run) -> std::unique_ptr<AdmobSdk> {
                                 standInViewer(run);
                                 return std::make_unique<AdmobStandIn>(run.engine);
                             },
                             watchOnScreen, closeOnScreen, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Max --------------------------------------------------------------------------

using MaxBinding = AdBinding<MaxSdk>;

struct MaxContract : ::testing::TestWithParam<MaxBinding> {
    ContractRun run;
    std::unique_ptr<MaxSdk> sdk = GetParam().make(run);
    static constexpr const char* kUnit = "contract-rewarded-unit";

    void initialise() {
        bool done = false;
        sdk->OnSdkInitializedEvent([&] { done = true; });
        sdk->InitializeSdk();
        EXPECT_TRUE(run.until([&] { return done; }));
    }
    // Loads a rewarded ad; whether one is ready.
    bool loadRewarded() {
        bool answered = false;
        MaxRewardedEvents& events = sdk->rewardedEvents();
        events.OnAdLoadedEvent.add([&](std::string, MaxAdInfo) { answered = true; });
        events.OnAdLoadFailedEvent.add([&](std::string, MaxErrorInfo) { answered = true; });
        sdk->LoadRewardedAd(kUnit);
        EXPECT_TRUE(run.until([&] { return answered; }));
        return sdk->IsRewardedAdReady(kUnit);
    }
};

TEST_P(MaxContract, InitialisedHandlersRunOnceLater) {
    Probe initialised{run, "initialised"};
    sdk->OnSdkInitializedEvent(initialised.fn<>());
    EXPECT_FALSE(sdk->IsInitialized());
    run.call([&] { sdk->InitializeSdk(); });
    EXPECT_TRUE(run.until([&] { return initialised.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(initialised.calls, 1);
    EXPECT_TRUE(sdk->IsInitialized());
    expectSound({&initialised});
}

TEST_P(MaxContract, ALoadAnswersOnceLoadedOrFailed) {
    initialise();
    Probe loaded{run, "loaded"}, failed{run, "load failed"};
    sdk->interstitialEvents().OnAdLoadedEvent.add(loaded.fn<std::string, MaxAdInfo>());
    sdk->interstitialEvents().OnAdLoadFailedEvent.add(failed.fn<std::string, MaxErrorInfo>());
    run.call([&] { sdk->LoadInterstitial("contract-interstitial-unit"); });
    EXPECT_TRUE(run.until([&] { return loaded.calls + failed.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(loaded.calls + failed.calls, 1);
    EXPECT_EQ(sdk->IsInterstitialReady("contract-interstitial-unit"), loaded.calls == 1);
    expectSound({&loaded, &failed});
}

// Watched to the end: displayed, one reward, hidden. As on Admob, the
// network documents the reward as reported at the video's end, before the
// hidden event, and the stand-in matches it; the events name the unit only.
TEST_P(MaxContract, AWatchedRewardedAdRewardsOnceBeforeItIsHidden) {
    initialise();
    ASSERT_TRUE(loadRewarded());
    std::vector<std::string> order;
    Probe displayed{run, "displayed"}, hidden{run, "hidden"}, rewarded{run, "reward"};
    MaxRewardedEvents& events = sdk->rewardedEvents();
    events.OnAdDisplayedEvent.add([&](std::string unit, MaxAdInfo) {
        displayed.hit();
        EXPECT_EQ(unit, kUnit);
        order.push_back("displayed");
    });
    events.OnAdReceivedRewardEvent.add([&](std::string unit, MaxReward, MaxAdInfo) {
        rewarded.hit();
        EXPECT_EQ(unit, kUnit);
        order.push_back("reward");
    });
    events.OnAdHiddenEvent.add([&](std::string, MaxAdInfo) {
        hidden.hit();
        order.push_back("hidden");
    });
    run.call([&] { sdk->ShowRewardedAd(kUnit); });
    EXPECT_FALSE(sdk->IsRewardedAdReady(kUnit)) << "an ad is shown once";
    ASSERT_TRUE(run.until([&] { return displayed.calls > 0; }));
    GetParam().watchToEnd(run);
    ASSERT_TRUE(run.until([&] { return hidden.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(order, (std::vector<std::string>{"displayed", "reward", "hidden"}))
        << "the network documents the reward at the video's end, before the hidden event";
    expectSound({&displayed, &hidden, &rewarded});
}

TEST_P(MaxContract, ARewardedAdClosedEarlyIsHiddenWithoutAReward) {
    initialise();
    ASSERT_TRUE(loadRewarded());
    Probe displayed{run, "displayed"}, hidden{run, "hidden"}, rewarded{run, "reward"};
    MaxRewardedEvents& events = sdk->rewardedEvents();
    events.OnAdDisplayedEvent.add(displayed.fn<std::string, MaxAdInfo>());
    events.OnAdReceivedRewardEvent.add(rewarded.fn<std::string, MaxReward, MaxAdInfo>());
    events.OnAdHiddenEvent.add(hidden.fn<std::string, MaxAdInfo>());
    run.call([&] { sdk->ShowRewardedAd(kUnit); });
    ASSERT_TRUE(run.until([&] { return displayed.calls > 0; }));
    GetParam().closeEarly(run);
    ASSERT_TRUE(run.until([&] { return hidden.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(hidden.calls, 1);
    EXPECT_EQ(rewarded.calls, 0);
    expectSound({&displayed, &hidden, &rewarded});
}

// A display that fails uses the ad up: the failure is raised once, nothing
// is displayed, and no ad is ready until the next load.
TEST_P(MaxContract, AFailedDisplayUsesTheAdUp) {
    if (!GetParam().failDisplays) GTEST_SKIP() << "this binding cannot make a display fail";
    initialise();
    GetParam().failDisplays(run);
    ASSERT_TRUE(loadRewarded());
    Probe displayed{run, "displayed"}, failed{run, "display failed"};
    sdk->rewardedEvents().OnAdDisplayedEvent.add(displayed.fn<std::string, MaxAdInfo>());
    sdk->rewardedEvents().OnAdDisplayFailedEvent.add(
        failed.fn<std::string, MaxErrorInfo, MaxAdInfo>());
    run.call([&] { sdk->ShowRewardedAd(kUnit); });
    EXPECT_TRUE(run.until([&] { return failed.calls > 0; }));
    run.frames(20);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(displayed.calls, 0);
    EXPECT_FALSE(sdk->IsRewardedAdReady(kUnit));
    expectSound({&displayed, &failed});
}

TEST_P(MaxContract, ABannerDestroyedBeforeItsAnswerRaisesNothing) {
    initialise();
    Probe loaded{run, "banner loaded"}, failed{run, "banner failed"};
    sdk->bannerEvents().OnAdLoadedEvent.add(loaded.fn<std::string, MaxAdInfo>());
    sdk->bannerEvents().OnAdLoadFailedEvent.add(failed.fn<std::string, MaxErrorInfo>());
    run.call([&] { sdk->CreateBanner("contract-banner-unit", MaxBannerPosition::BottomCenter); });
    sdk->DestroyBanner("contract-banner-unit");
    run.frames(30);
    EXPECT_EQ(loaded.calls + failed.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Bindings, MaxContract,
                         ::testing::Values(MaxBinding{
                             "StandIn",
                             [](ContractRun& run) -> std::unique_ptr<MaxSdk> {
                                 standInViewer(run);
                                 return std::make_unique<MaxStandIn>(run.engine);
                             },
                             watchOnScreen, closeOnScreen,
                             [](ContractRun& run) {
                                 run.set("max.rewarded.displayError=Display failed.");
                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
