/*
 * Checks how the hub's banner requests reach the two networks and what a hide, a late load or a
 * changed switch does to them. The fixture starts a hub without an initial banner; a test then
 * sets the hub's flags, which stand for remote configuration, calls showBanner() and reads the
 * outcome. On Admob that is the newest view, on Max the recorded calls. `isBannerAdmob` picks the
 * network at the time of the show, so flags must be set before it.
 */
#include "AdsTestRun.h"

#include <ostream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

constexpr const char* kMaxBanner = "fake-max-banner-unit";

struct Banners : ::testing::Test {
    AdsTestRun ads;
    // Declared after `ads`, which has to be complete before start() can run.
    Quorvex& hub = ads.start();

    // The defaults give a plain banner at the bottom; the last two arguments are the caller's half
    // of switches that the hub's flags must also allow.
    void showBanner(AdmobAdPosition admobAt = AdmobAdPosition::Bottom, bool collapsible = false,
                    bool adaptive = false) {
        hub.ShowBanner("Menu", AdmobAdSize::Banner(), admobAt, MaxBannerPosition::BottomCenter,
                       collapsible, adaptive);
    }
    // Needs an earlier show on Admob, as Max shows create no view. The reference outlives the
    // view's Destroy(), because the fake keeps every view.
    FakeBannerView& lastView() { return *ads.admob.views.back(); }
    MaxAdInfo info() const { return {kMaxBanner, "BANNER", "AppLovin", 0.0015}; }
};

// One combination of edge and switches. `argument` is what the caller passes to the show, `remote`
// the hub's flag, and `extra` the value expected in the ad request.
struct CollapsibleCase {
    const char* name;
    AdmobAdPosition position;
    bool argument;
    bool remote;
    const char* extra; // nullptr: none
};
// Makes a failing case print its name instead of its raw bytes.
void PrintTo(const CollapsibleCase& c, std::ostream* os) {
    *os << c.name;
}
class CollapsibleBanner : public Banners, public ::testing::WithParamInterface<CollapsibleCase> {};

} // namespace

TEST_P(CollapsibleBanner, GetsTheExtraOfItsEdgeOnlyWhenBothSwitchesAreOn) {
    const CollapsibleCase& c = GetParam();
    hub.isBannerAdmob = true;
    hub.isBannerCollapseable = c.remote;
    showBanner(c.position, c.argument);
    // Fatal, because the next line reads the first load.
    ASSERT_EQ(lastView().loads.size(), 1u);
    const auto& extras = lastView().loads[0].Extras;
    // An absent extra is checked by key, since a string cannot be compared with nullptr.
    if (c.extra) {
        ASSERT_TRUE(extras.contains("collapsible"));
        EXPECT_EQ(extras.at("collapsible"), c.extra);
    } else {
        EXPECT_FALSE(extras.contains("collapsible"));
    }
    // The log follows the switches alone: CenterNone has both on and is logged, although a centred
    // banner has no edge and gets no extra.
    EXPECT_EQ(ads.log.contains("Quorvex: Banners are Collapseable"), c.argument && c.remote);
}

// Corners count as their edge, so TopRight expects "top" and BottomLeft "bottom". The last two
// cases turn off one switch each, at positions that would otherwise get the extra.
INSTANTIATE_TEST_SUITE_P(
    Positions, CollapsibleBanner,
    ::testing::Values(
        CollapsibleCase{"Top", AdmobAdPosition::Top, true, true, "top"},
        CollapsibleCase{"TopRight", AdmobAdPosition::TopRight, true, true, "top"},
        CollapsibleCase{"Bottom", AdmobAdPosition::Bottom, true, true, "bottom"},
        CollapsibleCase{"BottomLeft", AdmobAdPosition::BottomLeft, true, true, "bottom"},
        CollapsibleCase{"CenterNone", AdmobAdPosition::Center, true, true, nullptr},
        CollapsibleCase{"RemoteOff", AdmobAdPosition::BottomLeft, true, false, nullptr},
        CollapsibleCase{"ArgumentOff", AdmobAdPosition::Top, false, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Banners, AdmobHideWhileLoadingLeavesNoBannerAndTheNextShowLoadsAgain) {
    hub.isBannerAdmob = true;
    showBanner();
    // Keeps hold of the first view, as lastView() is asked again after the second show.
    FakeBannerView& view = lastView();
    hub.hideBanner();
    EXPECT_TRUE(view.destroyed);
    EXPECT_TRUE(hub.bannerHideCallSent);
    EXPECT_FALSE(hub.bannerBeingShown);
    showBanner();
    // The new show must clear the earlier hide, or the banner would be taken for hidden when its
    // load arrives.
    EXPECT_FALSE(hub.bannerHideCallSent);
    lastView().OnBannerAdLoaded();
    EXPECT_TRUE(hub.bannerBeingShown);
}

TEST_F(Banners, MaxHideWhileLoadingDestroysTheBannerThatLoadsLater) {
    showBanner();
    hub.hideBanner();
    // The first destroy comes from the hide itself, before the network has reported any load.
    EXPECT_EQ(ads.max.count(std::string("DestroyBanner ") + kMaxBanner), 1u);
    ads.max.banner.OnAdLoadedEvent.raise(kMaxBanner, info()); // the network reports it anyway
    EXPECT_EQ(ads.max.count(std::string("DestroyBanner ") + kMaxBanner), 2u);
    // The late load uses up the remembered hide, so it cannot take down a banner shown later.
    EXPECT_FALSE(hub.bannerHideCallSent);
    EXPECT_FALSE(hub.bannerBeingShown);
}

// Remote configuration moves banners to the other network after one was
// shown: the hide still takes that banner down.
TEST_F(Banners, AHideReachesTheNetworkThatShowsTheBannerAfterTheFlagChanged) {
    hub.isBannerAdmob = true;
    showBanner();
    FakeBannerView& admobView = lastView();
    admobView.OnBannerAdLoaded();
    // The flag now names Max while the Admob banner is still on screen.
    hub.isBannerAdmob = false;
    hub.hideBanner();
    EXPECT_TRUE(admobView.destroyed);
    // The hide goes to both networks: Max gets a destroy although it had shown nothing, which is
    // why the count below reaches 2.
    EXPECT_EQ(ads.max.count(std::string("DestroyBanner ") + kMaxBanner), 1u);
    EXPECT_FALSE(hub.bannerBeingShown);

    // And the other way round.
    showBanner();
    ads.max.banner.OnAdLoadedEvent.raise(kMaxBanner, info());
    // Now the Max banner is up and the flag names Admob, so a hide that followed the flag would
    // miss it.
    hub.isBannerAdmob = true;
    hub.hideBanner();
    EXPECT_EQ(ads.max.count(std::string("DestroyBanner ") + kMaxBanner), 2u);
}

TEST_F(Banners, MaxAdaptiveOnlyWhenTheRemoteSwitchAllowsIt) {
    // The caller asks for an adaptive banner both times; only the hub's flag changes between the
    // two shows.
    hub.isBannerAdaptive = false;
    showBanner(AdmobAdPosition::Bottom, false, true);
    EXPECT_EQ(ads.max.count(std::string("SetBannerExtraParameter ") + kMaxBanner +
                            " adaptive_banner=true"),
              0u);
    // Counted before the second show, so 1 stands for the first banner alone; its background is
    // opaque black.
    EXPECT_EQ(ads.max.count(std::string("SetBannerBackgroundColor ") + kMaxBanner +
                            " 0.000000,0.000000,0.000000,1.000000"),
              1u);
    hub.isBannerAdaptive = true;
    showBanner(AdmobAdPosition::Bottom, false, true);
    EXPECT_EQ(ads.max.count(std::string("SetBannerExtraParameter ") + kMaxBanner +
                            " adaptive_banner=true"),
              1u);
    EXPECT_EQ(ads.max.count(std::string("CreateBanner ") + kMaxBanner), 2u)
        << "created again, not destroyed first";
    EXPECT_EQ(ads.max.count(std::string("DestroyBanner ") + kMaxBanner), 0u);
}

TEST_F(Banners, AdmobAdaptiveTakesTheNetworksSizeOnlyWhenBothAllowIt) {
    hub.isBannerAdmob = true;
    hub.isBannerAdaptive = false;
    showBanner(AdmobAdPosition::Bottom, false, true);
    // The caller asked for adaptive, but with the flag off the requested standard size stands.
    EXPECT_EQ(lastView().size, AdmobAdSize::Banner());
    hub.isBannerAdaptive = true;
    showBanner(AdmobAdPosition::Bottom, false, true);
    EXPECT_EQ(lastView().size, ads.admob.adaptive);
    // Here a repeated show destroys the previous view, unlike on Max, where the banner is created
    // again without a destroy.
    EXPECT_TRUE(ads.admob.views.front()->destroyed) << "the old view is replaced";
}

TEST_F(Banners, AClickHoldsBackAppOpenAdsForFifteenSecondsAndIsNoted) {
    hub.isBannerAdmob = true;
    showBanner();
    // Stands for the click: the banner's content opens over the game.
    lastView().OnAdFullScreenContentOpened();
    EXPECT_TRUE(hub.isBannerClicked);
    EXPECT_TRUE(hub.isOpenAdsPaused());
    // Half a second beyond the fifteen, so the pause has run out.
    ads.run.advance(15.5f);
    EXPECT_FALSE(hub.isOpenAdsPaused());
}

// Every initQuorvex stores the caller's defaults again; the banner of the
// ad initialisation comes once, adaptive, at those defaults.
TEST(BannerAtInitialisation, DefaultsStoredOnEveryCallBannerShownOnce) {
    AdsTestRun ads;
    // Uses its own run instead of the fixture, because the initial banner must be switched on
    // before the first frame.
    Quorvex& hub = ads.start([](Quorvex& scene) { scene.EnableBannerOnInit = true; });
    EXPECT_EQ(ads.max.count("CreateBanner fake-max-banner-unit"), 1u);
    EXPECT_EQ(ads.max.count("SetBannerExtraParameter fake-max-banner-unit adaptive_banner=true"),
              1u);
    AdmobBanners& admob = *AdmobBanners::Instance();
    MaxBanners& max = *MaxBanners::Instance();
    EXPECT_EQ(max.CurrentSimpleBannerPosition, MaxBannerPosition::BottomCenter);
    EXPECT_EQ(admob.CurrentSimpleBannerPosition, AdmobAdPosition::Bottom);
    // A size unlike the default, so the check below can tell that the next initQuorvex really
    // stores it again.
    admob.CurrentSimpleBannerSize = {411, 64};
    hub.initQuorvex(AdmobAdPosition::Top, MaxBannerPosition::TopLeft, false);
    EXPECT_EQ(max.CurrentSimpleBannerPosition, MaxBannerPosition::TopLeft);
    EXPECT_EQ(admob.CurrentSimpleBannerPosition, AdmobAdPosition::Top);
    EXPECT_EQ(admob.CurrentSimpleBannerSize, AdmobAdSize::Banner());
    // Still the one banner from the start: the second call changed the stored positions without
    // creating another.
    EXPECT_EQ(ads.max.count("CreateBanner fake-max-banner-unit"), 1u);
}
