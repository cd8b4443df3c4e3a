/*
 * Runs checkLayout over two kinds of screen and compares the fault lines it returns. The fixtures
 * build tiny screens in a bare engine, and each expects a given fragment among the faults, or no
 * fault at all. The game cases start a whole headless App at a given size, drive it to a state by
 * script and expect no fault. Both need the two fonts loaded before the check can measure
 * anything.
 */
#include "LayoutCheck.h"

#include "CaseName.h"
#include "TempDir.h"
#include "app/App.h"
#include "engine/install/EngineInstall.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace gyrix;
using namespace gyrix::test;

namespace {

// Absolute paths: both tests assert that the two files loaded, so a machine without these fonts
// fails the tests instead of skipping them.
const char* const regularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const boldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Fonts {
    std::unique_ptr<Font> regular, bold;
    Fonts() {
        std::string error;
        regular = Font::load(regularFile, error);
        bold = Font::load(boldFile, error);
    }
    // Dereferences both pointers, so a caller must first check that both fonts loaded, as the
    // tests do.
    LayoutFonts get() { return {*regular, *bold}; }
};

// One fault to a line. The result serves both as the failure message and as the text a fixture's
// fragment is searched in.
std::string joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    return all;
}

// A widget at a fixed place of the 720x1280 screen.
GameObject& widget(Engine& engine, const std::string& name, glm::vec2 centre, glm::vec2 size,
                   Transform* parent = nullptr) {
    GameObject& o = engine.createObject(name, parent);
    auto& rect = o.addComponent<RectTransform>();
    // Both anchors at one point make sizeDelta the whole size. Without a parent, centre counts
    // from the screen's corner; with one, from the parent's middle, so {-60, 0} in a button at x
    // 300 lands at 240.
    rect.anchorMin = rect.anchorMax = {0, 0};
    if (parent) rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.setAnchoredPosition(centre);
    return o;
}

// Plate, caption and button share one object, so the caption has exactly the plate's rectangle to
// fit into.
GameObject& control(Engine& engine, const std::string& name, glm::vec2 centre, glm::vec2 size,
                    const std::string& caption, glm::vec4 plate = {0.1f, 0.3f, 0.6f, 1}) {
    GameObject& o = widget(engine, name, centre, size);
    o.addComponent<Image>().color = plate;
    auto& text = o.addComponent<Text>();
    text.text = caption;
    text.fontSize = 30;
    text.color = {1, 1, 1, 1};
    o.addComponent<Button>();
    return o;
}

// Each layout breaks one rule on purpose; the check names it.
struct FixtureCase {
    const char* name;
    void (*build)(Engine&);
    // Empty when the layout must pass without any fault.
    const char* fault; // a part of the fault's line
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.name;
}

const FixtureCase kFixtures[] = {
    {"Clean",
     [](Engine& e) {
         // Buy spans x 80 to 320 and Fight 380 to 620, which leaves a gap of 60.
         control(e, "Buy", {200, 200}, {240, 100}, "BUY");
         control(e, "Fight", {500, 200}, {240, 100}, "FIGHT");
     },
     ""},
    {"TextLeavesItsRectangle",
     [](Engine& e) {
         control(e, "Buy", {200, 200}, {60, 30}, "A CAPTION FAR TOO LONG FOR ITS PLATE");
     },
     "needs"},
    {"CaptionWraps",
     [](Engine& e) {
         // The plate is tall enough for two lines of size 30, so the break at the space is the
         // fault here, not a lack of height.
         control(e, "Sound", {200, 200}, {130, 100}, "SOUND ON");
     },
     "wraps"},
    {"TextOverIcon",
     [](Engine& e) {
         GameObject& b = control(e, "Watch", {300, 300}, {300, 100}, "WATCH AD");
         GameObject& icon = widget(e, "Video", {-60, 0}, {60, 60}, &b.transform());
         icon.addComponent<Image>().picture = "video";
     },
     "overlap"},
    {"ControlsOverlap",
     [](Engine& e) {
         // The plates share x 180 to 320 and y 170 to 250.
         control(e, "Buy", {200, 200}, {240, 100}, "BUY");
         control(e, "Fight", {300, 220}, {240, 100}, "FIGHT");
     },
     "'Buy' and 'Fight' overlap"},
    {"ControlOffTheScreen",
     [](Engine& e) {
         // Spans x 580 to 820, 100 past the right edge at 720.
         control(e, "Buy", {700, 200}, {240, 100}, "BUY");
     },
     "leaves the screen"},
    {"TextUnderAPanel",
     [](Engine& e) {
         GameObject& slot = widget(e, "Slot", {300, 300}, {200, 200});
         auto& prize =
             widget(e, "Prize", {0, 0}, {180, 60}, &slot.transform()).addComponent<Text>();
         prize.text = "2 TICKETS";
         prize.color = {1, 1, 1, 1};
         // Made after Prize under the same parent, so it is drawn over it; at alpha 0.96 it hides
         // the text.
         GameObject& cover = widget(e, "Cover", {0, 0}, {200, 200}, &slot.transform());
         cover.addComponent<Image>().color = {0.05f, 0.06f, 0.1f, 0.96f};
     },
     "covered by 'Slot/Cover'"},
    {"TextsJammed",
     [](Engine& e) {
         GameObject& claim = control(e, "Claim", {300, 300}, {300, 100}, "CLAIM");
         auto& amount =
             widget(e, "Amount", {0, -26}, {280, 40}, &claim.transform()).addComponent<Text>();
         amount.text = "+60K";
         amount.fontSize = 34;
         amount.color = {1, 1, 1, 1};
     },
     "touch"},
    {"TextUnderASeeThroughPanel",
     [](Engine& e) {
         // Level spans y 1210 to 1270 and Panel 550 to 1250, so they share a strip 40 high. The
         // panel's alpha of 0.9 lets the text show there.
         auto& level = widget(e, "Level", {360, 1240}, {300, 60}).addComponent<Text>();
         level.text = "LEVEL: 1";
         level.color = {1, 1, 1, 1};
         GameObject& panel = widget(e, "Panel", {360, 900}, {600, 700});
         panel.addComponent<ModalPanel>();
         panel.addComponent<Image>().color = {0.08f, 0.1f, 0.16f, 0.9f};
     },
     "'Level' shows through 'Panel'"},
    {"LowContrast",
     [](Engine& e) {
         control(e, "Rare", {300, 300}, {240, 100}, "RARE", {0.95f, 0.9f, 0.9f, 1});
     },
     "reads at"},
};

struct LayoutFixtures : ::testing::TestWithParam<FixtureCase> {};

} // namespace

TEST_P(LayoutFixtures, TheCheckFindsTheBrokenRule) {
    Engine engine;
    std::ostringstream printed;
    ControlScript script(engine, printed);
    // Installed before the builder runs, since the builder adds components to this engine. No
    // screen size is set here: the fixtures' numbers rest on the engine starting at 720x1280.
    installEngine(engine, script);
    GetParam().build(engine);
    Fonts fonts;
    ASSERT_TRUE(fonts.regular && fonts.bold);
    std::vector<std::string> faults = checkLayout(engine, fonts.get());
    // Handled apart, because find() with an empty fragment matches any text and would accept every
    // fault.
    if (!*GetParam().fault) {
        EXPECT_TRUE(faults.empty()) << joined(faults);
        return;
    }
    ASSERT_FALSE(faults.empty()) << "no fault found";
    // Other faults may be listed as well; the expected one only has to be among them.
    EXPECT_NE(joined(faults).find(GetParam().fault), std::string::npos) << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(OneRuleEach, LayoutFixtures, ::testing::ValuesIn(kFixtures),
                         test::PrintedName());

namespace {

// A state of the game's screens, reached by a script from a device with four
// units on the board on level 5 (the power-up offer's level); or of the hub
// test scene, reached through the start-up.
struct StateCase {
    const char* name;
    // Every command ends in a newline, because the test appends more commands directly after it.
    const char* script;
    bool hubTest = false;
};

const StateCase kStates[] = {
    {"DailyDue", ""},
    {"DailyLater", "pref isFirstTime1 1\n"},
    {"DailyClaimed", "tap DailyClaim\nframes 5\n"},
    {"Board", "call DailyReward.CloseDialog\n"},
    {"Settings", "call DailyReward.CloseDialog\ntap SettingsBtn\n"},
    {"StarRating", "call DailyReward.CloseDialog\ntap SettingsBtn\ntap RateUsBtn\ntap RateStar3\n"},
    {"Unlock", "call DailyReward.CloseDialog\ndrag tile:0 tile:1\n"},
    {"Offer", "call DailyReward.CloseDialog\ncall GameManager.openPowerPanel\n"},
    {"Battle", "call DailyReward.CloseDialog\ntap FightBtn\nadvance 1\n"},
    {"Won", "call DailyReward.CloseDialog\ncall GameManager.LevelComplete\n"},
    {"Lost", "call DailyReward.CloseDialog\ncall GameManager.LevelFailed\n"},
    {"HubTest", "advance 8\ntap InitialiseAds\nadvance 1\n", true},
    {"HubTestStarRating", "advance 8\ntap OpenStarRating\nframes 2\ntap RateStar4\n", true},
};

struct ScreenSize {
    int width, height;
};

struct LayoutCase {
    StateCase state;
    ScreenSize size;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.state.name << "_" << c.size.width << "x" << c.size.height;
}

// Every state at every size: 4 sizes by 13 states make 52 cases.
std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases;
    for (ScreenSize size : {ScreenSize{720, 1280}, ScreenSize{1280, 720}, ScreenSize{2560, 1080},
                            ScreenSize{1080, 2400}})
        for (const StateCase& state : kStates)
            cases.push_back({state, size});
    return cases;
}

struct GameLayout : ::testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(GameLayout, PassesTheLayoutCheck) {
    // Declared before the App, so the directory outlives it, and no case sees another's saved
    // data.
    test::TempDir dir("game-layout");
    AppOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    if (GetParam().state.hubTest)
        options.mainScene = "hubtest";
    else
        options.scene = "main";
    std::ostringstream out, err;
    App app(options, out);
    SettingsStore& store = app.engine().store();
    // Stored before start(), so the game comes up with this progress. The tiles get 1, 1, 2, 2:
    // tiles 0 and 1 match, which is the pair the Unlock script drags together.
    store.setInt("FirstLevel", 1);
    store.setInt("LevelNumber", 5);
    store.setInt("Coins", 900000);
    for (int tile = 0; tile < 4; ++tile)
        store.setInt("FloorData" + std::to_string(tile), 1 + tile / 2);
    ASSERT_TRUE(Screen::of(app.engine()).setSize(GetParam().size.width, GetParam().size.height));
    ASSERT_TRUE(app.start());
    // The two frames at each end let the start-up and then the last command take effect before the
    // layout is measured.
    std::istringstream script(std::string("frames 2\n") + GetParam().state.script + "frames 2\n");
    ASSERT_EQ(app.runScript(script, err), 0) << err.str();
    Fonts fonts;
    ASSERT_TRUE(fonts.regular && fonts.bold);
    std::vector<std::string> faults = checkLayout(app.engine(), fonts.get());
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, GameLayout, ::testing::ValuesIn(layoutCases()),
                         test::PrintedName());
