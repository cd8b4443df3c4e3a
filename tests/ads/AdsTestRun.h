/*
 * Builds a running hub on top of fake ad networks and gives tests the handles to steer it.
 * AdsTestRun first creates the engine, then installs one fake per network; start() loads the
 * splash scene, lets it run and initialises the ads. From then on the hub's calls end in the
 * fakes: Max calls become strings to count, Admob loads wait in queues until a fill method answers
 * them, and banner views are kept for inspection. Nothing completes by itself, so a test that
 * wants a load, reward or close must raise it.
 */
#pragma once

// The hub and its ad managers with both networks replaced by doubles that
// the test drives: every load, show and banner call is recorded, and the
// test raises the networks' events itself, in the order it wants.

#include "../hub/FirebaseTestRun.h"
#include "ads/AdmobBanners.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MaxBanners.h"
#include "ads/RVManager.h"
#include "sdk/AdmobSdk.h"
#include "sdk/MaxSdk.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gyrix::testing {

// Records Max operations as text and leaves their outcome to the test. Consent, user and key
// setters are accepted without a record, so tests cannot count them.
class FakeMax : public MaxSdk {
public:
    std::vector<std::string> calls; // "Operation unitId [argument]"
    std::set<std::string> ready;    // unit ids with a full-screen ad ready
    // The accessors below return these very objects by reference, so an event raised here reaches
    // whatever the managers subscribed.
    MaxInterstitialEvents interstitial;
    MaxRewardedEvents rewarded;
    MaxAppOpenEvents appOpen;
    MaxAdViewEvents banner, mrec;

    // Compares the whole string, arguments included: "CreateBanner a" does not count "CreateBanner
    // ab", and a call with an argument is found only when the argument is spelled out.
    size_t count(const std::string& call) const {
        return size_t(std::count(calls.begin(), calls.end(), call));
    }

    // The callback is dropped, so this fake never reports that initialisation has finished;
    // IsInitialized() likewise stays false.
    void OnSdkInitializedEvent(std::function<void()>) override {}
    void SetSdkKey(const std::string&) override {}
    void SetUserId(const std::string&) override {}
    void SetHasUserConsent(bool) override {}
    void SetIsAgeRestrictedUser(bool) override {}
    void SetDoNotSell(bool) override {}
    void InitializeSdk() override { calls.push_back("InitializeSdk"); }
    bool IsInitialized() const override { return false; }
    void ShowMediationDebugger() override {}
    MaxInterstitialEvents& interstitialEvents() override { return interstitial; }
    MaxRewardedEvents& rewardedEvents() override { return rewarded; }
    MaxAppOpenEvents& appOpenEvents() override { return appOpen; }
    MaxAdViewEvents& bannerEvents() override { return banner; }
    MaxAdViewEvents& mrecEvents() override { return mrec; }
    void LoadInterstitial(const std::string& id) override {
        calls.push_back("LoadInterstitial " + id);
    }
    // Interstitials and rewarded ads share `ready`, told apart by unit id alone. Loads do not add
    // to it; the test inserts the id.
    bool IsInterstitialReady(const std::string& id) override { return ready.contains(id); }
    void ShowInterstitial(const std::string& id) override {
        // A show uses the ad up, so a second show needs the id inserted again.
        ready.erase(id);
        calls.push_back("ShowInterstitial " + id);
    }
    void LoadRewardedAd(const std::string& id) override { calls.push_back("LoadRewardedAd " + id); }
    bool IsRewardedAdReady(const std::string& id) override { return ready.contains(id); }
    void ShowRewardedAd(const std::string& id) override {
        ready.erase(id);
        calls.push_back("ShowRewardedAd " + id);
    }
    void LoadAppOpenAd(const std::string& id) override { calls.push_back("LoadAppOpenAd " + id); }
    // Independent of `ready`: app-open ads are never available on this fake.
    bool IsAppOpenAdReady(const std::string&) override { return false; }
    void ShowAppOpenAd(const std::string& id) override { calls.push_back("ShowAppOpenAd " + id); }
    // The position is not recorded; a test of it has to look at the manager's stored value.
    void CreateBanner(const std::string& id, MaxBannerPosition) override {
        calls.push_back("CreateBanner " + id);
    }
    void SetBannerExtraParameter(const std::string& id, const std::string& key,
                                 const std::string& value) override {
        calls.push_back("SetBannerExtraParameter " + id + " " + key + "=" + value);
    }
    void SetBannerBackgroundColor(const std::string& id, MaxColor c) override {
        // std::to_string writes six decimals, so opaque black reads
        // "0.000000,0.000000,0.000000,1.000000" in the expected call.
        calls.push_back("SetBannerBackgroundColor " + id + " " + std::to_string(c.r) + "," +
                        std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                        std::to_string(c.a));
    }
    void ShowBanner(const std::string& id) override { calls.push_back("ShowBanner " + id); }
    void DestroyBanner(const std::string& id) override { calls.push_back("DestroyBanner " + id); }
    void CreateMRec(const std::string& id, MaxAdViewPosition) override {
        calls.push_back("CreateMRec " + id);
    }
    void ShowMRec(const std::string& id) override { calls.push_back("ShowMRec " + id); }
    void DestroyMRec(const std::string& id) override { calls.push_back("DestroyMRec " + id); }
};

// A full-screen Admob ad the test shows and closes by raising its handlers.
template <class Base> class FakeAdmobAd : public Base {
public:
    // Set to false to have the network refuse an ad that is loaded and unused.
    bool canShow = true;
    bool destroyed = false;
    int shows = 0;
    // Filled by Show() of the two rewarded kinds and empty before that. Calling it plays the
    // network granting the reward, before or after the close as the test likes.
    std::function<void(const AdmobReward&)> onReward;

    // An ad is good for one show: once shown or destroyed it stays unavailable, whatever `canShow`
    // says.
    bool CanShowAd() override { return canShow && !destroyed && shows == 0; }
    void Destroy() override { destroyed = true; }
    std::string GetResponseInfo() const override { return "fake response"; }
};
class FakeAdmobInterstitial : public FakeAdmobAd<AdmobInterstitialAd> {
public:
    void Show() override { ++shows; }
};
class FakeAdmobRewarded : public FakeAdmobAd<AdmobRewardedAd> {
public:
    void Show(std::function<void(const AdmobReward&)> reward) override {
        ++shows;
        // Only stored, since showing an ad must not pay for it; the test decides whether a reward
        // comes at all.
        onReward = std::move(reward);
    }
};
class FakeAdmobRewardedInterstitial : public FakeAdmobAd<AdmobRewardedInterstitialAd> {
public:
    void Show(std::function<void(const AdmobReward&)> reward) override {
        ++shows;
        onReward = std::move(reward);
    }
};
class FakeAdmobAppOpen : public FakeAdmobAd<AdmobAppOpenAd> {
public:
    void Show() override { ++shows; }
};

// A banner view that notes its load requests without answering them. The test raises
// OnBannerAdLoaded itself, which lets it hide a banner while the load is still pending.
class FakeBannerView : public AdmobBannerView {
public:
    std::string unitId;
    AdmobAdSize size;
    AdmobAdPosition position;
    std::vector<AdmobAdRequest> loads;
    bool destroyed = false;
    void LoadAd(const AdmobAdRequest& request) override { loads.push_back(request); }
    // Only marks the view, so that tests can still inspect it after the hub has let it go.
    void Destroy() override { destroyed = true; }
};

// Holds back the completion of each interstitial, rewarded and rewarded interstitial load until a
// fill method delivers an ad. App-open loads are dropped and never complete.
class FakeAdmob : public AdmobSdk {
public:
    // Pending loads, oldest first. The size of a queue is the number of unanswered requests, which
    // tests use to see whether a reload went out.
    std::deque<AdmobLoadCompletion<AdmobInterstitialAd>> interstitialLoads;
    std::deque<AdmobLoadCompletion<AdmobRewardedAd>> rewardedLoads;
    std::deque<AdmobLoadCompletion<AdmobRewardedInterstitialAd>> rvInterLoads;
    // Views in order of creation, destroyed ones included. Sharing ownership here keeps references
    // to a view valid after the hub drops its own pointer.
    std::vector<std::shared_ptr<FakeBannerView>> views;
    // Differs from the standard banner size, so a test can tell which of the two was used.
    AdmobAdSize adaptive{411, 64};

    // Answers the oldest pending load of that format with a new ad, which it returns.
    template <class Ad, class Completion> std::shared_ptr<Ad> fill(std::deque<Completion>& loads) {
        EXPECT_FALSE(loads.empty()) << "no load pending";
        auto ad = std::make_shared<Ad>();
        // With no load pending the test has already failed above; the unused ad spares the caller
        // a null pointer.
        if (loads.empty()) return ad;
        Completion done = std::move(loads.front());
        // Taken off the queue before it is called: a completion that requests another load then
        // leaves just that new request pending.
        loads.pop_front();
        // No error accompanies the ad; the fill methods cannot play a failed load.
        done(ad, std::nullopt);
        return ad;
    }
    std::shared_ptr<FakeAdmobInterstitial> fillInterstitial() {
        return fill<FakeAdmobInterstitial>(interstitialLoads);
    }
    std::shared_ptr<FakeAdmobRewarded> fillRewarded() {
        return fill<FakeAdmobRewarded>(rewardedLoads);
    }
    std::shared_ptr<FakeAdmobRewardedInterstitial> fillRVInter() {
        return fill<FakeAdmobRewardedInterstitial>(rvInterLoads);
    }

    void SetRaiseAdEventsOnMainThread(bool) override {}
    void Initialize(std::function<void()>) override {}
    // The unit id and the request are not kept, so a queue entry does not tell which unit was
    // asked for.
    void loadInterstitialAd(const std::string&, const AdmobAdRequest&,
                            AdmobLoadCompletion<AdmobInterstitialAd> done) override {
        interstitialLoads.push_back(std::move(done));
    }
    void loadRewardedAd(const std::string&, const AdmobAdRequest&,
                        AdmobLoadCompletion<AdmobRewardedAd> done) override {
        rewardedLoads.push_back(std::move(done));
    }
    void
    loadRewardedInterstitialAd(const std::string&, const AdmobAdRequest&,
                               AdmobLoadCompletion<AdmobRewardedInterstitialAd> done) override {
        rvInterLoads.push_back(std::move(done));
    }
    void loadAppOpenAd(const std::string&, const AdmobAdRequest&,
                       AdmobLoadCompletion<AdmobAppOpenAd>) override {}
    std::shared_ptr<AdmobBannerView> createBannerView(const std::string& unitId, AdmobAdSize size,
                                                      AdmobAdPosition position) override {
        auto view = std::make_shared<FakeBannerView>();
        view->unitId = unitId;
        view->size = size;
        view->position = position;
        views.push_back(view);
        return view;
    }
    AdmobAdSize currentOrientationAnchoredAdaptiveBannerSizeWithFullWidth() override {
        return adaptive;
    }
};

// Puts a network double in place for the run of the thread's newest engine.
template <class Sdk, class Fake> struct UseNetwork {
    // Not owned: the SDK holds the fake, and this pointer is good only as long as it stays
    // installed there.
    Fake* fake;
    UseNetwork() {
        auto owned = std::make_unique<Fake>();
        // Read before the move, which leaves `owned` empty.
        fake = owned.get();
        Sdk::use(std::move(owned));
    }
};

// The hub after consent and remote configuration (analytics ready, nothing
// fetched: every format on Max), with its ad initialisation run and the
// interstitial time rule open.
struct AdsTestRun {
    FirebaseTestRun run; // first: the doubles belong to its engine
    UseNetwork<MaxSdk, FakeMax> maxNetwork;
    UseNetwork<AdmobSdk, FakeAdmob> admobNetwork;
    // Members are initialised in order of declaration, so these references must stay below the two
    // networks whose pointers they follow.
    FakeMax& max = *maxNetwork.fake;
    FakeAdmob& admob = *admobNetwork.fake;
    LogCapture log;
    // Null until start() has run.
    Quorvex* hub = nullptr;

    // `scene` sets the hub's scene values before its first frame.
    Quorvex& start(const std::function<void(Quorvex&)>& scene = {}) {
        hub = &run.loadSplash();
        hub->EnableBannerOnInit = false; // the shipped scene shows one; tests ask for their own
        // Comes after the line above, so a scene function can switch the initial banner back on.
        if (scene) scene(*hub);
        run.advance(3);
        return initialise();
    }
    // Runs the hub's ad initialisation and afterwards opens the interstitial time rule, with the
    // last ad put 60 seconds back on the engine's clock.
    Quorvex& initialise() {
        hub->initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
        hub->adTimerInter = 0;
        hub->lastAdShownTime = run.engine.clock().utcNow() - std::chrono::seconds(60);
        return *hub;
    }
    // Like rv(), needs the manager to exist, so call it after start().
    InterestitialsManager& inter() { return *InterestitialsManager::Instance(); }
    RVManager& rv() { return *RVManager::Instance(); }
    MaxAdInfo info(const std::string& unit) const { return {unit, "INTER", "AppLovin", 0.0015}; }
};

} // namespace gyrix::testing
