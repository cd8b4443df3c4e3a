#include "CaseName.h"
#include "TempDir.h"
#include "app/App.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchInput.h"
#include "game/AttackManager.h"
#include "game/DailyReward.h"
#include "game/GameManager.h"
#include "hub/Quorvex.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace gyrix;

namespace {

// A panel of the game or the hub, and the script that opens it on a device
// that has just reached the game scene with four units on the board and its
// daily reward due.
struct PanelCase {
    const char* name;
    const char* panel; // the name of the object that carries the ModalPanel
    const char* opens; // script lines; empty: the hub's rate-us dialog for its level
};

void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.name;
}

const PanelCase kPanels[] = {
    {"DailyReward", "DailyDialog", "frames 1\n"},
    {"Settings", "Settings", "call DailyReward.CloseDialog\ntap SettingsBtn\n"},
    {"StarRating", "RateUs", "call DailyReward.CloseDialog\ntap SettingsBtn\ntap RateUsBtn\n"},
    {"Unlock", "GetGyrixPanel", "call DailyReward.CloseDialog\ndrag tile:0 tile:1\n"},
    {"PowerUpOffer", "PowerPanel",
     "call DailyReward.CloseDialog\ncall GameManager.openPowerPanel\n"},
    {"LevelWon", "LevelWinPanel", "call DailyReward.CloseDialog\ncall GameManager.LevelComplete\n"},
    {"LevelLost", "LevelFailedPanel",
     "call DailyReward.CloseDialog\ncall GameManager.LevelFailed\n"},
    {"HubRateUs", "Portrait", ""},
};

struct ModalPanels : ::testing::TestWithParam<PanelCase> {
    test::TempDir dir{"modal-panels"};
    std::ostringstream out, err;
    std::unique_ptr<App> app;

    void SetUp() override {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir.path();
        app = std::make_unique<App>(options, out);
        SettingsStore& store = app->engine().store();
        store.setInt("FirstLevel", 1);
        for (int tile = 0; tile < 4; ++tile)
            store.setInt("FloorData" + std::to_string(tile), 1);
        store.setInt("Coins", 900000);
        ASSERT_TRUE(app->start());
        run("advance 9\n"); // through the splash scene's start-up road
        ASSERT_EQ(app->engine().scenes().activeSceneName(), "main");
    }
    void run(const std::string& lines) {
        std::istringstream script(lines);
        ASSERT_EQ(app->runScript(script, err), 0) << lines << err.str();
    }
    Engine& engine() { return app->engine(); }
    glm::vec2 centreOf(std::string_view name) {
        std::string error;
        GameObject* o = TouchInput::of(engine()).resolve(name, error);
        EXPECT_TRUE(o) << error;
        return o ? o->getComponent<RectTransform>()->screenRect().center() : glm::vec2(0);
    }
};

} // namespace

// Whatever panel is open, a tap or a drag anywhere outside it reaches
// nothing: not FIGHT, not the buy control, not a unit on the board.
TEST_P(ModalPanels, ATapAndADragOutsideTheOpenPanelReachNothing) {
    if (*GetParam().opens) {
        run(GetParam().opens);
    } else {
        Quorvex* hub = Quorvex::Instance();
        ASSERT_TRUE(hub);
        run("call DailyReward.CloseDialog\n");
        ASSERT_TRUE(hub->ShowRateUsDialog(hub->UserReviewLevelNo));
    }
    run("frames 2\n");
    auto order = RectTransform::drawOrder(engine());
    GameObject* panel = order.empty() ? nullptr : ModalPanel::holding(order.back()->gameObject());
    ASSERT_TRUE(panel) << "no panel holds the touches";
    ASSERT_EQ(panel->name, GetParam().panel);
    ScreenRect area = panel->getComponent<RectTransform>()->screenRect();

    GameManager& gm = *GameManager::instance;
    std::vector<int> board;
    for (size_t i = 0; i < gm.floor.size(); ++i)
        board.push_back(gm.LoadData(int(i)));
    int coins = engine().store().getInt("Coins", 0);
    glm::vec2 screen = Screen::of(engine()).size();
    std::vector<glm::vec2> outside{
        {4, 4}, {screen.x - 4, 4}, {4, screen.y - 4}, {screen.x - 4, screen.y - 4}};
    for (const Ref<GameObject>& control : {gm.spawnBtn, gm.upgradeBtn, gm.objectsToTurnOff.back()})
        if (control && control->activeInHierarchy())
            outside.push_back(control->getComponent<RectTransform>()->screenRect().center());
    TouchInput& input = TouchInput::of(engine());
    for (glm::vec2 at : outside) {
        if (area.contains(at)) continue;
        TouchInput::Target target = input.targetAt(at);
        EXPECT_EQ(target.button, nullptr) << at.x << "," << at.y;
        EXPECT_FALSE(target.hit) << at.x << "," << at.y;
        EXPECT_EQ(target.modal, panel);
        input.pointerDown(at);
        run("frames 1\n");
        input.pointerUp(at);
        run("frames 1\n");
    }
    // A drag on the board, from the unit on tile 0 to the one on tile 1, as
    // a script and as the pointer would make it.
    auto frames = [&](int n) { run("frames " + std::to_string(n) + "\n"); };
    EXPECT_NE(input.drag("tile:0", "tile:1", frames), "");
    GameObject* unit = nullptr;
    std::string error;
    if (GameManager::instance == &gm) unit = input.resolve("tile:0", error);
    if (unit && Camera::main(engine())) {
        glm::vec2 from(Camera::main(engine())->WorldToScreenPoint(unit->transform().position()));
        glm::vec2 to = from + glm::vec2(0, -200);
        if (!area.contains(from)) {
            input.pointerDown(from);
            for (int i = 1; i <= 10; ++i) {
                input.pointerMove(glm::mix(from, to, float(i) / 10));
                frames(1);
            }
            input.pointerUp(to);
            frames(2);
        }
    }

    EXPECT_TRUE(panel->activeInHierarchy());
    ASSERT_EQ(GameManager::instance, &gm) << "the scene was left";
    for (size_t i = 0; i < gm.floor.size(); ++i)
        EXPECT_EQ(gm.LoadData(int(i)), board[i]) << "tile " << i;
    EXPECT_EQ(engine().store().getInt("Coins", 0), coins);
    EXPECT_FALSE(AttackManager::instance && AttackManager::instance->isAttackStart);
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, ModalPanels, ::testing::ValuesIn(kPanels),
                         test::PrintedName());

// Two panels that open by themselves at a level's start (the daily reward and
// the power-up offer) are never drawn together: one waits beneath the other
// and comes up when the other closes.
TEST(ModalPanelQueue, OnlyTheTopmostOfTwoPanelsIsDrawnAndTheOtherFollows) {
    test::TempDir dir{"modal-queue"};
    std::ostringstream out, err;
    AppOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    options.scene = "main";
    App app(options, out);
    app.engine().store().setInt("LevelNumber", 5);
    app.engine().store().setInt("power", 3);
    ASSERT_TRUE(app.start());
    std::istringstream script("frames 2\n");
    ASSERT_EQ(app.runScript(script, err), 0) << err.str();
    GameManager& gm = *GameManager::instance;
    DailyReward& daily = *DailyReward::instance.get(app.engine());
    ASSERT_TRUE(gm.powerFullSpinnerPanel->activeInHierarchy());
    ASSERT_TRUE(daily.DailyRewardDilog->activeInHierarchy());
    auto drawn = [&](GameObject& panel) {
        for (RectTransform* rect : RectTransform::drawOrder(app.engine()))
            if (&rect->gameObject() == &panel) return true;
        return false;
    };
    bool dailyOnTop = drawn(*daily.DailyRewardDilog);
    EXPECT_NE(dailyOnTop, drawn(*gm.powerFullSpinnerPanel)) << "both or neither drawn";
    if (dailyOnTop)
        daily.CloseDialog();
    else
        gm.closePowerPanel();
    EXPECT_TRUE(drawn(dailyOnTop ? *gm.powerFullSpinnerPanel : *daily.DailyRewardDilog));
}
