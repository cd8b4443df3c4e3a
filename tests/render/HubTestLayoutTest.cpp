/*
 * Checks that the hub's test panel stays readable and its controls stay apart on an upright and a
 * sideways screen. Each case starts the app headless at the given size, plays kBusyRun to fill the
 * panel, and then insets the bottom as a banner would. Labels are measured on both pages with the
 * fonts and fitting rules of the interface renderer. After that the control rectangles are
 * compared with each other and with the state and log areas.
 */
#include "CaseName.h"
#include "TempDir.h"
#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hub/HubTestPanel.h"
#include "render/Font.h"
#include "render/InterfaceRenderer.h"
#include "render/TextLayout.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace gyrix;

namespace {

// The fonts are read from these fixed paths; on a machine without them SetUp fails the test rather
// than skipping it.
const char* const regularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const boldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The panel after a busy run: the ads initialised with a banner at the bottom,
// the captions at their longest, a log full of the services' lines, and the
// game's star rating dialog open over it, a star chosen.
constexpr const char* kBusyRun = R"(advance 8
tap InitialiseAds
advance 1
tap BannerNetwork
tap BannerPosition
tap BannerPosition
tap BannerPosition
tap RateUsLevel
tap RateUsLevel
tap RateUsLevel
tap RateUsLevel
tap RateUsLevel
tap RateUsLevel
tap RateUsLevel
tap ShowRewardedVideo
advance 8
tap ShowInterstitial
advance 8
tap OpenStarRating
frames 2
tap RateStar4
frames 2
)";

// Less half a pixel on every side: areas that meet may share an edge's rounding.
ScreenRect shrunk(ScreenRect r) {
    return {r.min + 0.5f, r.max - 0.5f};
}

struct ScreenCase {
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter as 720x1280 instead
// of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height;
}

struct HubTestLayout : ::testing::TestWithParam<ScreenCase> {
    std::unique_ptr<Font> regular, bold;
    void SetUp() override {
        std::string error;
        regular = Font::load(regularFile, error);
        bold = Font::load(boldFile, error);
        ASSERT_TRUE(regular && bold) << error;
    }

    // Whether the label fits its rectangle at a readable size, as the
    // interface renderer lays it out.
    ::testing::AssertionResult fits(Text& text) {
        ScreenRect r = text.gameObject().getComponent<RectTransform>()->screenRect();
        // Four pixels come off each dimension, so a 100 x 30 label has a box of 96 x 26. The floor
        // of 1 keeps a tiny rectangle from giving a negative box.
        glm::vec2 box = glm::max(r.size() - glm::vec2(4), glm::vec2(1));
        bool button = text.gameObject().getComponentInParent<Button>() != nullptr;
        // This choice has to match the renderer's: the bold face has other widths, and measuring
        // with the wrong one would pass labels that do not fit on screen.
        Font& font = button || text.fontSize >= 28 ? *bold : *regular;
        TextLayout layout =
            TextLayout::fit(font, text.text, text.fontSize, box, InterfaceRenderer::smallestText);
        // `fit` stops shrinking at smallestText, so a label that is too long comes back larger
        // than its box. Half a pixel is allowed for rounding.
        if (layout.width() <= box.x + 0.5f && layout.height() <= box.y + 0.5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "'" << text.gameObject().name << "' (" << text.text.substr(0, 60) << "...) needs "
               << layout.width() << "x" << layout.height() << " px in a box of " << box.x << "x"
               << box.y;
    }
};

} // namespace

TEST_P(HubTestLayout, EveryLabelFitsAndNoControlCoversAnother) {
    test::TempDir dir("hubtest-layout");
    AppOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    options.mainScene = "hubtest";
    std::ostringstream out, err;
    App app(options, out);
    ASSERT_TRUE(Screen::of(app.engine()).setSize(GetParam().width, GetParam().height));
    ASSERT_TRUE(app.start());
    std::istringstream script(kBusyRun);
    ASSERT_EQ(app.runScript(script, err), 0) << err.str();
    // The taps must not have led to another scene, or there would be no panel to measure.
    ASSERT_EQ(app.engine().scenes().activeSceneName(), "hubtest");
    // In the window the bottom banner takes its room from the interface.
    Screen::of(app.engine()).setBottomInset(90);
    app.engine().frame(1 / 60.0f);
    HubTestPanel* panel = app.engine().findObjectOfType<HubTestPanel>();
    ASSERT_TRUE(panel);

    for (bool textsPage : {false, true}) {
        SCOPED_TRACE(textsPage ? "texts page" : "switches page");
        int labels = 0;
        for (RectTransform* rect : RectTransform::drawOrder(app.engine())) {
            auto* text = rect->gameObject().getComponent<Text>();
            // Labels that are hidden or empty draw nothing, so they are neither measured nor
            // counted.
            if (!text || !rect->gameObject().activeInHierarchy() || text->text.empty()) continue;
            EXPECT_TRUE(fits(*text));
            ++labels;
        }
        // Without a minimum count, a page that showed no labels would pass.
        EXPECT_GT(labels, 20);
        // The page is switched after measuring, and the frame lets the new page be laid out before
        // the next pass.
        panel->StatePage();
        app.engine().frame(1 / 60.0f);
    }
    // Proves that the script really filled the log; fitting an empty log would show little.
    EXPECT_NE(panel->logText->text.find("ads: "), std::string::npos) << panel->logText->text;

    // The controls tile their area without covering one another.
    ScreenRect area = panel->controls->screenRect();
    std::vector<ScreenRect> cells;
    // Only direct children with a Button count as controls; other children are left out.
    for (Transform* child : panel->controls->transform().children())
        if (child->gameObject().getComponent<Button>())
            cells.push_back(child->gameObject().getComponent<RectTransform>()->screenRect());
    ASSERT_GE(cells.size(), 20u);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(area.contains(cells[i].min) && area.contains(cells[i].max)) << "control " << i;
        // Controls squeezed flat would not overlap either, so each also needs a usable height.
        EXPECT_GT(cells[i].size().y, 30.0f) << "control " << i;
        // Starting at i + 1 compares each pair once and no control with itself.
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_FALSE(cells[i].overlaps(cells[j])) << "controls " << i << " and " << j;
    }
    for (RectTransform* other : {panel->stateArea.get(), panel->logArea.get()})
        EXPECT_FALSE(area.overlaps(shrunk(other->screenRect()))) << other->gameObject().name;
}

// The two cases are the same screen held upright and on its side.
INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, HubTestLayout,
                         ::testing::Values(ScreenCase{720, 1280}, ScreenCase{1280, 720}),
                         test::PrintedName());
