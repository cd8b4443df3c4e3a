/*
 * Checks how a touch travels from the screen into the game and who receives it: a button, the
 * touch hooks of an object with a collider, or nobody. Each test gets a fresh engine with physics,
 * touch input, script commands and one camera, and small recording components show what arrived.
 * Touches come either from script lines or from direct pointer calls. The tap and drag lines have
 * done their work when they return, while pointer calls and touch lines only queue events, so a
 * frame must run before the result is checked. An empty string from runLine means success, other
 * text is the reason for refusal.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/install/EngineInstall.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/script/ControlScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchInput.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

using namespace gyrix;

namespace {

struct TouchEvent {
    char kind; // 'd'own, 'm'ove (drag), 'u'p
    glm::vec2 screen;
};

// Keeps the touch hooks in the order they were called, with the screen point of each. A press, one
// drag and a release read as "dmu" from kinds(), so a test can compare a whole touch with one
// string.
class TouchLog : public Component {
    GYRIX_COMPONENT(TouchLog)
public:
    std::vector<TouchEvent> events;
    std::string kinds() const {
        std::string s;
        for (auto& e : events)
            s += e.kind;
        return s;
    }
    void OnTouchDown(const Touch& t) override { events.push_back({'d', t.screen}); }
    void OnTouchDrag(const Touch& t) override { events.push_back({'m', t.screen}); }
    void OnTouchUp(const Touch& t) override { events.push_back({'u', t.screen}); }
};

// Target of the button operation "TouchTestShop.Buy". The button finds it by that text, so the
// name has to match what the fixture registers.
class TouchTestShop : public Component {
    GYRIX_COMPONENT(TouchTestShop)
public:
    int bought = 0;
    void Buy() { ++bought; }
};

// Follows the touch in the horizontal plane through itself, as the game's
// units do.
class PlaneDrag : public Component {
    GYRIX_COMPONENT(PlaneDrag)
public:
    void OnTouchDrag(const Touch& t) override {
        Ray ray = Camera::main(engine())->ScreenPointToRay(t.screen);
        float height = transform().position().y;
        // Solves origin.y + t * direction.y = height for t. From the camera at y 10, a ray going
        // 45 degrees down (direction.y about -0.707) meets height 0.5 at t = (0.5 - 10) / -0.707,
        // about 13.4. A level ray has direction.y 0 and no such point, so the camera must look
        // down at the plane.
        glm::vec3 p = ray.origin + ray.direction * ((height - ray.origin.y) / ray.direction.y);
        // Writes back the height that was read, not p.y, so rounding cannot make the object creep
        // up or down over many drags.
        transform().setPosition({p.x, height, p.z});
    }
};

// A camera looking down at the ground from above and behind, boxes on the
// ground, buttons over them.
struct Touches : ::testing::Test {
    // Declared before the script, which is built from the engine and the output stream. Members
    // are destroyed in reverse order, so both outlive it.
    Engine engine;
    std::ostringstream out;
    ControlScript script{engine, out};
    LogCapture log;
    Camera* camera = nullptr;

    Touches() {
        installPhysics(engine);
        installTouchInput(engine);
        installTouchCommands(engine, script);
        // The registry is reached without an engine, so every test's fixture adds the same class
        // and operation to it again.
        ComponentRegistry::get().add<TouchTestShop>().op("Buy", &TouchTestShop::Buy);
        GameObject& c = engine.createObject("Main Camera");
        c.tag = "MainCamera";
        // 10 up and 10 back with a pitch of 45 degrees puts the world origin on the view axis,
        // hence at the centre of the screen.
        c.transform().localPosition = {0, 10, -10};
        c.transform().setEulerAngles({45, 0, 0});
        camera = &c.addComponent<Camera>();
    }
    // The collider makes the object touchable and the log records what reaches it. kinds() below
    // dereferences that log unchecked, so pass it only objects that have one.
    GameObject& box(const char* name, glm::vec3 position) {
        GameObject& o = engine.createObject(name);
        o.transform().localPosition = position;
        o.addComponent<BoxCollider>();
        o.addComponent<TouchLog>();
        return o;
    }
    glm::vec2 screenOf(const GameObject& o) const {
        return glm::vec2(camera->WorldToScreenPoint(o.transform().position()));
    }
    // A 200x100 button centred on the screen point.
    Button& button(const char* name, glm::vec2 centre, std::string operation = "") {
        GameObject& o = engine.createObject(name);
        auto& r = o.addComponent<RectTransform>();
        // Both anchors in one corner keep the rectangle from stretching, so sizeDelta is its full
        // size. A centre of {100, 100} covers x 0 to 200 and y 50 to 150.
        r.anchorMin = r.anchorMax = {0, 0};
        r.sizeDelta = {200, 100};
        r.setAnchoredPosition(centre);
        Button& b = o.addComponent<Button>();
        b.operation = std::move(operation);
        return b;
    }
    void frame() { engine.frame(ControlScript::kFrameSeconds); }
    static std::string kinds(GameObject& o) { return o.getComponent<TouchLog>()->kinds(); }
};

} // namespace

TEST_F(Touches, TapOnAButtonRunsItsOperationAndNothingBehindIt) {
    GameObject& behind = box("behind", {0, 0, 0}); // seen at the screen's centre
    Button& buy = button("buyButton", screenOf(behind), "TouchTestShop.Buy");
    // The object itself is called "buyButton", so the tap below can succeed only through this
    // second name.
    engine.setNamedObject("spawnBtn", buy.gameObject()); // as a scene field names it
    int listened = 0;
    buy.addListener([&] { ++listened; });
    auto& shop = engine.createObject("shop").addComponent<TouchTestShop>();

    ASSERT_EQ(script.runLine("tap spawnBtn"), "");
    EXPECT_EQ(shop.bought, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(kinds(behind), "");

    // With the button hidden, the same point touches the box.
    buy.gameObject().setActive(false);
    ASSERT_EQ(script.runLine("tap behind"), "");
    EXPECT_EQ(kinds(behind), "du");
    EXPECT_EQ(shop.bought, 1);
}

// A dialog made before the game's widgets (as the splash scene's dialogs are)
// still covers them, and while it is shown nothing behind it is reached.
TEST_F(Touches, AModalPanelHoldsEveryTouchButItsOwn) {
    GameObject& dialog = engine.createObject("Dialog");
    dialog.addComponent<ModalPanel>();
    auto& area = dialog.addComponent<RectTransform>();
    area.anchorMin = {0.25f, 0.25f};
    area.anchorMax = {0.75f, 0.75f};
    area.sizeDelta = {0, 0};
    Button& retry = button("retry", {0, 0});
    retry.transform().setParent(&dialog.transform());
    int retried = 0;
    retry.addListener([&] { ++retried; });
    GameObject& box3d = box("box", {3, 0, 0});
    button("fight", {100, 100}, "TouchTestShop.Buy");
    auto& shop = engine.createObject("shop").addComponent<TouchTestShop>();
    // Asked of the rectangle after the reparenting, because the button's {0, 0} now counts from
    // the dialog's corner and not from the screen's.
    glm::vec2 retryAt = retry.gameObject().getComponent<RectTransform>()->screenRect().center();

    auto order = RectTransform::drawOrder(engine);
    // The dialog, its retry button and 'fight' make three; the box has no RectTransform. 'fight'
    // is made last and still comes first, at the bottom.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(&order[1]->gameObject(), &dialog) << "drawn above the widgets made after it";
    EXPECT_EQ(&order[2]->gameObject(), &retry.gameObject());

    EXPECT_EQ(script.runLine("tap fight"),
              "tap: 'fight' is behind the open 'Dialog', which holds every touch");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(script.runLine("tap box").rfind("tap: 'box' is behind the open 'Dialog'", 0), 0u);
    TouchInput& input = TouchInput::of(engine);
    // The script lines above were refused before any touch. These raw presses at the same two
    // places show that the routing holds them back too.
    for (glm::vec2 at : {glm::vec2(100, 100), screenOf(box3d)}) {
        input.pointerDown(at);
        input.pointerUp(at);
        frame();
    }
    EXPECT_EQ(shop.bought, 0);
    EXPECT_EQ(kinds(box3d), "");
    input.pointerDown(retryAt);
    input.pointerUp(retryAt);
    frame();
    EXPECT_EQ(retried, 1);

    dialog.setActive(false);
    ASSERT_EQ(script.runLine("tap fight"), "");
    EXPECT_EQ(shop.bought, 1);
}

TEST_F(Touches, ADragGoesToTheObjectUnderTheFirstTouch) {
    GameObject& unit = box("unit", {-2, 0.5f, 0});
    GameObject& other = box("other", {3, 0.5f, 4});
    // Lets a script use a name that no object has: "tile:0" leads to the unit, and null means the
    // resolver does not know the name.
    TouchInput::of(engine).addNameResolver(
        [&](std::string_view name) { return name == "tile:0" ? &unit : nullptr; });
    glm::vec2 start = screenOf(unit);
    int64_t before = engine.time().frameCount();

    ASSERT_EQ(script.runLine("drag tile:0 other"), "");
    auto& events = unit.getComponent<TouchLog>()->events;
    // One press, ten moves and one release, each in a frame of its own, which gives the 12 frames
    // counted below.
    EXPECT_EQ(kinds(unit), "d" + std::string(10, 'm') + "u");
    EXPECT_EQ(kinds(other), "");
    EXPECT_EQ(engine.time().frameCount() - before, 12);
    EXPECT_EQ(events.front().screen, start);
    EXPECT_EQ(events[events.size() - 2].screen, events.back().screen); // released where it went
    EXPECT_GT(glm::distance(events.back().screen, start), 100.0f);
}

// The unit moves at height 0.5 while the tile lies at 0, so the drag must end where the tile's
// position, raised to the unit's height, appears on the screen. Ending at the tile's own screen
// point would not do: that ray passes height 0.5 after 9.5 of its 10 units of descent and would
// leave the unit at x 2.85, z 3.3 instead of 3 and 4.
TEST_F(Touches, AnObjectDraggedInItsPlaneEndsOverTheTarget) {
    GameObject& unit = box("unit", {-2, 0.5f, 0});
    unit.addComponent<PlaneDrag>();
    GameObject& tile = box("tile", {3, 0, 4});
    ASSERT_EQ(script.runLine("drag unit tile"), "");
    glm::vec3 p = unit.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    EXPECT_NEAR(p.z, 4, 1e-3f);
    EXPECT_EQ(kinds(tile), "");
}

TEST_F(Touches, PointerEventsAreDeliveredAtTheNextFrame) {
    GameObject& unit = box("unit", {0, 0, 0});
    Button& buy = button("buy", {100, 100}, "TouchTestShop.Buy");
    auto& shop = engine.createObject("shop").addComponent<TouchTestShop>();
    auto& events = unit.getComponent<TouchLog>()->events;
    TouchInput& input = TouchInput::of(engine);
    glm::vec2 at = screenOf(unit);

    input.pointerDown(at);
    EXPECT_EQ(kinds(unit), ""); // queued until the Input stage
    frame();
    EXPECT_EQ(kinds(unit), "d");
    // Were this press accepted, it would land on the button and the unit would miss the moves that
    // follow.
    input.pointerDown({100, 100}); // one pointer: ignored while it is held
    input.pointerMove(at + glm::vec2(5, 0));
    input.pointerMove(at + glm::vec2(9, 0));
    frame();
    frame(); // no movement, no drag
    input.pointerUp(at + glm::vec2(9, 0));
    frame();
    EXPECT_EQ(kinds(unit), "dmu");
    EXPECT_EQ(events[1].screen, at + glm::vec2(9, 0)); // the frame's moves make one drag

    // A press on a button that ends outside it is no click.
    input.pointerDown({100, 100});
    input.pointerMove({400, 400});
    input.pointerUp({400, 400});
    frame();
    EXPECT_EQ(shop.bought, 0);
    EXPECT_EQ(kinds(unit), "dmu");
    buy.gameObject().setActive(false);
}

TEST_F(Touches, AFailedOperationIsLoggedWithTheButton) {
    button("buy", {100, 100}, "TouchTestShop.Buy"); // no shop in the scene
    // The tap itself succeeds, since the button was pressed. The failure of its operation appears
    // only in the log.
    ASSERT_EQ(script.runLine("tap buy"), "");
    EXPECT_TRUE(log.contains("button 'buy': operation 'TouchTestShop.Buy' failed: no active "
                             "'TouchTestShop' in the loaded scenes"));
}

TEST_F(Touches, ScriptTouchesSayWhyTheyCannotHappen) {
    box("unit", {-2, 0.5f, 0});
    GameObject& covered = box("covered", {1, 0.5f, 1});
    button("cover", screenOf(covered));
    box("hidden", {0, 0, 3}).setActive(false);
    engine.createObject("ghost").transform().localPosition = {-4, 0, 6}; // no collider
    // Seen from the camera at (0, 10, -10) this is 2 up and 4 back. Along the view direction (0,
    // -0.707, 0.707) that is about -4.2, so it lies behind the camera.
    engine.createObject("behindCamera").transform().localPosition = {0, 12, -14};
    engine.createObject("farAway").transform().localPosition = {400, 0, 0};
    button("idle", {150, 1200}).interactable = false;

    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap nobody", "tap: no object named 'nobody'"},
        {"tap hidden", "tap: 'hidden' is not active"},
        {"tap ghost", "tap: nothing to touch at 'ghost' ("},
        {"tap covered", "tap: 'covered' is covered by 'cover' at ("},
        {"tap idle", "tap: button 'idle' is not interactable"},
        {"tap behindCamera", "tap: 'behindCamera' is behind the main camera"},
        {"tap farAway", "tap: 'farAway' is off the screen at ("},
        {"tap", "usage: tap NAME"},
        {"drag unit", "usage: drag FROM TO"},
        {"drag unit nobody", "drag: no object named 'nobody'"},
        {"drag ghost unit", "drag: nothing to touch at 'ghost' ("},
        {"drag unit hidden", "drag: 'hidden' is not active"},
    };
    // The expected texts are beginnings of messages; those that end in "(" stop before the screen
    // coordinates.
    for (const Case& k : cases) {
        std::string error = script.runLine(k.line);
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << k.line << " -> " << error;
    }
    EXPECT_FALSE(TouchInput::of(engine).pointerHeld()); // no half-done touch was left behind

    // Done last, because the cases above need the camera to find their objects on the screen.
    engine.findObjectOfType<Camera>()->gameObject().setActive(false);
    EXPECT_EQ(script.runLine("tap unit"),
              "tap: there is no main camera to find 'unit' on the screen");
}

TEST_F(Touches, StateListsNamedLabelsAndWhatIsShown) {
    GameObject& coins = engine.createObject("Coins");
    coins.addComponent<Text>().text = "40K";
    GameObject& panel = engine.createObject("WinPanel");
    GameObject& amount = engine.createObject("Amount", &panel.transform());
    amount.addComponent<Text>().text = "+75K";
    panel.setActive(false);
    engine.setNamedObject("coinsText", coins);
    engine.setNamedObject("levelWinPanel", panel);
    engine.setNamedObject("lvlWinAmountTxt", amount);

    nlohmann::json state = script.state();
    // A label is listed with its text even while hidden, and the panel is missing here because it
    // has no Text.
    EXPECT_EQ(state["labels"], nlohmann::json({{"coinsText", "40K"}, {"lvlWinAmountTxt", "+75K"}}));
    // 'Amount' was never switched off itself; it counts as not shown because its parent panel is
    // inactive.
    EXPECT_EQ(state["shown"],
              nlohmann::json(
                  {{"coinsText", true}, {"levelWinPanel", false}, {"lvlWinAmountTxt", false}}));
}

TEST_F(Touches, AClaimedPressWithItsMovesAndReleaseNeverReachesTheGame) {
    GameObject& unit = box("unit", {0, 0, 0});
    TouchInput& input = TouchInput::of(engine);
    glm::vec2 at = screenOf(unit);
    bool overlayUp = true;
    int claims = 0;
    // The claim is asked once per new press, and true keeps that press from the game. pointerDown
    // then returns false, and the moves and the release follow the decision made for the press.
    input.setPressClaim([&](glm::vec2) {
        ++claims;
        return overlayUp;
    });
    std::string seen;
    input.setPointerObserver([&](TouchInput::PointerEvent kind, glm::vec2) {
        seen += kind == TouchInput::PointerEvent::Down   ? 'd'
                : kind == TouchInput::PointerEvent::Move ? 'm'
                                                         : 'u';
    });

    EXPECT_FALSE(input.pointerDown(at));
    input.pointerMove(at + glm::vec2(20, 0));
    input.pointerDown(at); // a second press while the first is held is no new one
    frame();
    input.pointerUp(at);
    frame();
    EXPECT_EQ(kinds(unit), "");
    EXPECT_EQ(claims, 1);

    overlayUp = false;
    EXPECT_TRUE(input.pointerDown(at));
    input.pointerUp(at);
    frame();
    EXPECT_EQ(kinds(unit), "du");
    EXPECT_EQ(seen, "dmdudu"); // the observer sees every event, claimed or not
}

TEST_F(Touches, TouchCommandsPressAtExactScreenPoints) {
    GameObject& unit = box("unit", {0, 0, 0});
    auto& events = unit.getComponent<TouchLog>()->events;
    glm::vec2 at = screenOf(unit);
    char line[96];
    // Nine significant digits are enough to bring any float back unchanged, so the recorded point
    // can be compared with `at` exactly.
    std::snprintf(line, sizeof line, "touch down %.9g %.9g", double(at.x), double(at.y));
    ASSERT_EQ(script.runLine(line), "");
    ASSERT_EQ(script.runLine("frame 0.016666668"), "");
    ASSERT_EQ(script.runLine("touch move 301.25 400.5"), "");
    ASSERT_EQ(script.runLine("touch up 301.25 400.5"), "");
    ASSERT_EQ(script.runLine("frame 0.016666668"), "");
    // A release in the frame of a move waits a frame, so a frame sees the drag first.
    ASSERT_EQ(kinds(unit), "dm");
    ASSERT_EQ(script.runLine("frame 0.016666668"), "");
    ASSERT_EQ(kinds(unit), "dmu");
    EXPECT_EQ(events[0].screen, at);
    // Both numbers are exact in binary (quarters and halves), so no tolerance is needed.
    EXPECT_EQ(events[2].screen, glm::vec2(301.25f, 400.5f));
    for (const char* bad : {"touch sideways 1 2", "touch down 1", "touch down nan 2",
                            "touch down 1 2x", "touch down inf 3"})
        EXPECT_NE(script.runLine(bad), "") << bad;
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(Touches, TheWindowCommandSetsTheScreenAndItsBottomInset) {
    ASSERT_EQ(script.runLine("window 1280 720 90"), "");
    EXPECT_EQ(Screen::of(engine).size(), glm::vec2(1280, 720));
    EXPECT_EQ(Screen::of(engine).bottomInset(), 90);
    // Refused are a zero width, a missing height, an inset larger than the height (481 of 480), a
    // negative inset and words in place of numbers. The size and inset set before must survive
    // them all.
    for (const char* bad :
         {"window 0 720", "window 1280", "window 640 480 481", "window 640 480 -1", "window a b"})
        EXPECT_NE(script.runLine(bad), "") << bad;
    EXPECT_EQ(Screen::of(engine).size(), glm::vec2(1280, 720));
    EXPECT_EQ(Screen::of(engine).bottomInset(), 90);
}
