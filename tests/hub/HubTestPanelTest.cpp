// The hub test scene as the engineer at the phone uses it: laid out around
// the ads on screen, marking the controls that would quit the app, and
// showing in its log what the hub and the services do.

#include "hub/HubTestPanel.h"

#include "TempDir.h"
#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/AdScreen.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace gyrix;

namespace {

struct PanelRun {
    test::TempDir dir{"hubtest-panel"};
    std::ostringstream out, err;
    std::unique_ptr<App> app;
    HubTestPanel* panel = nullptr;

    PanelRun() {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir.path();
        options.mainScene = "hubtest";
        app = std::make_unique<App>(options, out);
        EXPECT_TRUE(Screen::of(engine()).setSize(720, 1280));
        EXPECT_TRUE(app->start());
        run("advance 8\n");
        panel = engine().findObjectOfType<HubTestPanel>();
        EXPECT_TRUE(panel);
    }
    Engine& engine() { return app->engine(); }
    void run(const std::string& text) {
        std::istringstream script(text);
        ASSERT_EQ(app->runScript(script, err), 0) << err.str();
    }
    std::string caption(const std::string& control) {
        for (Transform* child : panel->controls->transform().children())
            if (child->gameObject().name == control)
                for (Transform* part : child->children())
                    if (auto* text = part->gameObject().getComponent<Text>()) return text->text;
        ADD_FAILURE() << "no control " << control;
        return "";
    }
    const std::string& log() { return panel->logText->text; }
};

struct AdCase {
    const char* name;
    const char* script; // puts the ad on screen
};
void PrintTo(const AdCase& c, std::ostream* os) {
    *os << c.name;
}

class AroundTheAds : public ::testing::TestWithParam<AdCase> {};

} // namespace

// Whatever ad is on screen, no part of the panel lies under it, and the
// controls keep a height a finger can hit.
TEST_P(AroundTheAds, NoPartOfThePanelLiesUnderTheAd) {
    PanelRun run;
    run.run(GetParam().script);
    AdScreen& ads = run.engine().context<AdScreen>();
    ASSERT_FALSE(ads.banners().empty());
    const Screen& screen = Screen::of(run.engine());
    for (const ScreenBanner& banner : ads.banners()) {
        AdScreen::Place at = ads.place(banner, float(screen.width()), float(screen.height()));
        for (RectTransform* area :
             {run.panel->stateArea.get(), run.panel->controls.get(), run.panel->logArea.get()}) {
            ScreenRect r = area->screenRect();
            float bottom = r.min.y, top = r.max.y; // both y up from the bottom
            EXPECT_TRUE(top <= at.bottom + 0.5f || bottom >= at.top - 0.5f)
                << area->gameObject().name << " spans " << bottom << ".." << top << " under the "
                << banner.format << " at " << at.bottom << ".." << at.top;
        }
    }
    for (Transform* child : run.panel->controls->transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        EXPECT_GT(child->gameObject().getComponent<RectTransform>()->screenRect().size().y, 30.0f)
            << child->gameObject().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AroundTheAds,
    ::testing::Values(
        AdCase{"TopBanner", "tap BannerPosition\ntap InitialiseAds\nadvance 2\ntap ShowBanner\n"
                            "advance 2\n"},
        AdCase{"BottomBanner", "tap InitialiseAds\nadvance 2\ntap ShowBanner\nadvance 2\n"},
        AdCase{"CentreMediumRectangle",
               "tap BannerPosition\ntap BannerPosition\ntap BannerPosition\ntap BannerPosition\n"
               "tap BannerPosition\ntap BannerPosition\ntap InitialiseAds\nadvance 2\n"
               "tap HideBanner\ntap ShowBigBanner\nadvance 2\n"},
        AdCase{"TopBannerAndMediumRectangle",
               "tap BannerPosition\ntap InitialiseAds\nadvance 2\ntap ShowBanner\n"
               "tap ShowBigBanner\nadvance 2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HubTestPanel, MarksTheControlsThatQuitTheAppUntilTheAdsAreInitialised) {
    PanelRun run;
    run.run("frames 1\n");
    for (const char* control :
         {"ShowInterstitial", "ShowRewardedVideo", "ShowRewardedInterstitial", "ShowBigBanner"})
        EXPECT_NE(run.caption(control).find("quits the app"), std::string::npos) << control;
    EXPECT_EQ(run.caption("ShowBanner").find("quits"), std::string::npos);
    run.run("tap InitialiseAds\nframes 1\n");
    for (const char* control :
         {"ShowInterstitial", "ShowRewardedVideo", "ShowRewardedInterstitial", "ShowBigBanner"})
        EXPECT_EQ(run.caption(control).find("quits"), std::string::npos) << control;
}

// A long line is wrapped to the label's width, not cut: all of it is there.
TEST(HubTestPanel, TheLogWrapsLongLinesAndFillsItsHeight) {
    PanelRun run;
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    words += "theLastWord";
    Log::get().info(words);
    run.run("frames 1\n");
    const std::string& log = run.log();
    size_t at = 0;
    for (int i = 0; i < 60; ++i) {
        at = log.find("word" + std::to_string(i), at);
        ASSERT_NE(at, std::string::npos) << "word" << i << " is missing:\n" << log;
    }
    EXPECT_NE(log.find("theLastWord", at), std::string::npos) << log;
    size_t rows = size_t(std::count(log.begin(), log.end(), '\n')) + 1;
    const Text& label = *run.panel->logText;
    float height = label.gameObject().getComponent<RectTransform>()->screenRect().size().y;
    EXPECT_GE(float(rows + 1) * float(label.fontSize) * 1.02f, height - 4)
        << "a full log takes the label's height: " << rows << " rows";
}

// The hub runs no callback for a video closed before its reward; its log line
// says so, and the panel shows it.
TEST(HubTestPanel, AVideoClosedEarlyShowsTheHubsLine) {
    PanelRun run;
    run.run("tap InitialiseAds\nadvance 3\ntap ShowRewardedVideo\nadvance 1\nad close\n"
            "advance 4\n");
    EXPECT_NE(run.log().find("Quorvex: Rewarded Video Ad is not completed"), std::string::npos)
        << run.log();
}

// Each pulse and each wait of the vibration test is recorded and shown.
TEST(HubTestPanel, ShowsTheVibrationPulsesAndWaits) {
    PanelRun run;
    run.run("tap VibrationTest\nadvance 6\n");
    EXPECT_NE(run.log().find("haptics: pulse 100"), std::string::npos) << run.log();
    EXPECT_NE(run.log().find("haptics: wait 4.9"), std::string::npos) << run.log();
    EXPECT_NE(run.log().find("haptics: pulse 250"), std::string::npos) << run.log();
}
