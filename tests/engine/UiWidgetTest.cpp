/*
 * Checks the UI widgets against a real engine: where rectangles land on the screen, how widgets
 * are ordered for drawing, how buttons call their listeners, how values are bounded, and how JSON
 * descriptions fill or reject widget fields. A shared fixture either creates widgets directly or
 * loads a one-scene description through the scene builder. Layout expectations are in screen
 * pixels with the origin at the bottom left and y pointing up. Tests that set no size rely on the
 * engine starting with a 720x1280 screen.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/SceneDescription.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LandscapeRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchInput.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// GoogleTest constructs this fixture anew for each test, so screen size, objects and captured log
// lines do not carry over from one test to the next.
struct Widgets : ::testing::Test {
    Engine engine;
    LogCapture log;
    Widgets() {
        installTouchInput(engine);
        // The builder captures `this` and reads `description` when the scene loads, not when it is
        // registered, so one registration serves every later load.
        engine.scenes().registerScene("ui", [this](SceneBuilder& b) {
            loaded = buildSceneFromJson(b, description, "ui.json");
        });
    }

    // Creates an object with a RectTransform, under `parent` if one is given and otherwise without
    // a parent. The engine creates the object and the caller gets a reference, so tests can change
    // the widget afterwards.
    RectTransform& widget(const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                          glm::vec2 pivot, glm::vec2 position, glm::vec2 sizeDelta,
                          RectTransform* parent = nullptr) {
        GameObject& o =
            engine.createObject(name, parent ? &parent->gameObject().transform() : nullptr);
        auto& r = o.addComponent<RectTransform>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.sizeDelta = sizeDelta;
        r.setAnchoredPosition(position);
        return r;
    }
    // One registered scene whose description each load replaces.
    nlohmann::json description;
    bool loaded = false;
    // Returns what the builder reported for this text. Clearing `loaded` first keeps an earlier
    // success from being returned if the builder does not run. Text that is not valid JSON throws
    // from `parse` before any load, so rejected descriptions must still be well-formed JSON.
    bool load(const char* text) {
        description = nlohmann::json::parse(text);
        loaded = false;
        engine.scenes().loadScene("ui");
        return loaded;
    }
};

// Compares corner by corner with a tolerance of a thousandth of a pixel, because scaled
// coordinates such as 1212.8 have no exact float value.
void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

} // namespace

TEST_F(Widgets, AnchoredRectsFollowPortraitAndLandscapeScreens) {
    // A panel inset 20 px from every edge; a 200x80 button centred 40 px above
    // its bottom; a 64 px badge in the panel's top-right corner; a bar along
    // the top half of the panel's right edge.
    RectTransform& panel = widget("panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    RectTransform& button =
        widget("button", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {200, 80}, &panel);
    RectTransform& badge = widget("badge", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {64, 64}, &panel);
    RectTransform& bar = widget("bar", {1, 0.5f}, {1, 1}, {1, 0.5f}, {0, 0}, {10, 0}, &panel);
    // A 100x50 control below the middle of the screen in portrait, and in
    // landscape at the right edge, 30 px in and 100 px up.
    RectTransform& fight = widget("fight", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {100, 50});
    // These values replace the widget's own layout in landscape. At scale 0.8 the right edge is
    // 1280 - 30 * 0.8 = 1256, the width is 80, and so the left edge is 1176, with the bottom at
    // 100 * 0.8 = 80.
    auto& beside = fight.gameObject().addComponent<LandscapeRect>();
    beside.anchorMin = beside.anchorMax = beside.pivot = {1, 0};
    beside.sizeDelta = {100, 50};
    beside.position = {-30, 100};

    // Sizes and offsets are for the portrait phone screen, or in landscape
    // for a 1280x900 one, and shrink with the screen's interface scale
    // elsewhere (0.8 at 1280x720), so the layout fits.
    struct Case {
        int width, height;
        float scale;
        // Mostly lower-left corners; the upper-right ones follow from size times scale. For the
        // button in landscape, the panel starts at y 16, the offset adds 40 * 0.8 = 32, giving 48;
        // its width is 160 around the centre 640, giving x 560.
        glm::vec2 panelMin, panelMax, buttonMin, badgeMin, barMin, fightMin;
    } cases[] = {
        {720, 1280, 1.0f, {20, 20}, {700, 1260}, {260, 60}, {636, 1196}, {690, 640}, {310, 200}},
        {1280,
         720,
         0.8f,
         {16, 16},
         {1264, 704},
         {560, 48},
         {1212.8f, 652.8f},
         {1256, 360},
         {1176, 80}},
    };
    // The same widgets are measured after each resize without being rebuilt, so their rectangles
    // must follow the current screen.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height);
        ASSERT_TRUE(Screen::of(engine).setSize(k.width, k.height));
        EXPECT_FLOAT_EQ(Screen::of(engine).uiScale(), k.scale);
        expectRect(panel.screenRect(), k.panelMin, k.panelMax);
        expectRect(button.screenRect(), k.buttonMin, k.buttonMin + glm::vec2(200, 80) * k.scale);
        expectRect(badge.screenRect(), k.badgeMin, k.badgeMin + glm::vec2(64, 64) * k.scale);
        // The bar has no fixed height: its anchors span the panel's upper half, so its top right
        // corner is the panel's own and its bottom is the panel's middle, 640 in portrait.
        expectRect(bar.screenRect(), k.barMin, {k.panelMax.x, k.panelMax.y});
        expectRect(fight.screenRect(), k.fightMin, k.fightMin + glm::vec2(100, 50) * k.scale);
    }

    // Banners along both edges keep their strips: the layout fits between.
    Screen& screen = Screen::of(engine);
    ASSERT_TRUE(screen.setSize(720, 1280));
    screen.setBottomInset(60);
    screen.setTopInset(100);
    // The strips leave 1120 of 1280 px, a scale of 0.875. The panel's 20 px inset becomes 17.5,
    // measured from the strips vertically (77.5 to 1162.5) but from the full 720 px width
    // horizontally.
    float scale = (1280 - 160) / 1280.0f;
    EXPECT_FLOAT_EQ(screen.uiScale(), scale);
    expectRect(panel.screenRect(), {20 * scale, 60 + 20 * scale},
               {720 - 20 * scale, 1180 - 20 * scale});
    screen.setBottomInset(0);
    screen.setTopInset(0);
}

TEST_F(Widgets, MovingTheObjectMovesTheWidget) {
    RectTransform& pointer =
        widget("pointer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 40});
    // The centre moves from (360, 640) to (260, 640), and the 20x40 size puts the corners 10 and
    // 20 px away from it.
    pointer.transform().localPosition.x = -100; // as a tween of the local position does
    expectRect(pointer.screenRect(), {250, 620}, {270, 660});
}

TEST_F(Widgets, ScreenSizeRejectsEmptySizes) {
    Screen& screen = Screen::of(engine);
    EXPECT_FALSE(screen.setSize(0, 100));
    EXPECT_FALSE(screen.setSize(100, -1));
    EXPECT_EQ(screen.size(), glm::vec2(720, 1280));
}

TEST_F(Widgets, DrawOrderPutsChildrenOverParentsAndSkipsHiddenWidgets) {
    RectTransform& a = widget("a", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& b = widget("b", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& a1 = widget("a1", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &a);
    RectTransform& hidden = widget("hidden", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &b);
    widget("insideHidden", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &hidden);
    hidden.gameObject().setActive(false);
    // `a1` was created after `b` yet comes before it, so each parent is followed by its children
    // before the next sibling. Hiding a widget also drops its child, although that child was not
    // deactivated itself.
    EXPECT_EQ(RectTransform::drawOrder(engine), (std::vector<RectTransform*>{&a, &a1, &b}));
}

// A dialog that listens while it is open removes its listener when it
// closes; the other listeners of the button stay.
TEST_F(Widgets, ARemovedListenerNoLongerRunsAndTheOthersStay) {
    Button& button = engine.createObject("button").addComponent<Button>();
    std::string heard;
    Button::ListenerId a = button.addListener([&] { heard += 'a'; });
    Button::ListenerId b = button.addListener([&] { heard += 'b'; });
    button.addListener([&] { heard += 'c'; });
    EXPECT_NE(a, b);
    button.removeListener(a);
    button.removeListener(a); // twice: nothing more goes
    ASSERT_TRUE(button.click());
    // The remaining listeners run in the order they were added.
    EXPECT_EQ(heard, "bc");
    button.removeAllListeners();
    button.addListener([&] { heard += 'd'; });
    ASSERT_TRUE(button.click());
    // The text accumulates over both clicks, so one more letter means that `d` alone ran; had `b`
    // and `c` survived, it would read "bcbcd".
    EXPECT_EQ(heard, "bcd");
}

TEST_F(Widgets, ValuesStayWithinTheirBounds) {
    Slider& slider = engine.createObject("progress").addComponent<Slider>();
    slider.maxValue = 10;
    struct Case {
        float set, expected, normalized;
    } cases[] = {{5, 5, 0.5f}, {12, 10, 1}, {-1, 0, 0}, {NAN, 0, 0}};
    // 12 is held at the maximum 10 and -1 at the minimum 0, and the normalized value is the
    // position in that range, 5 / 10 = 0.5. A NaN must end as the minimum: it compares unequal to
    // everything, so one that got through would fail the check.
    for (const Case& k : cases) {
        slider.setValue(k.set);
        EXPECT_FLOAT_EQ(slider.value(), k.expected) << k.set;
        EXPECT_FLOAT_EQ(slider.normalizedValue(), k.normalized) << k.set;
    }
    slider.setValue(8);
    slider.maxValue = 4; // a narrower range holds the value inside it
    // No `setValue` follows the change of range, so the stored 8 must be bounded by the time it is
    // read.
    EXPECT_FLOAT_EQ(slider.value(), 4);

    Image& image = engine.createObject("health").addComponent<Image>();
    // Only the first element names `std::pair`; the list's element type is deduced from it, and
    // the braced ones after it depend on that.
    for (auto [set, expected] :
         {std::pair{0.25f, 0.25f}, {-0.5f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}}) {
        // The NaN comes right after an amount held at 1, so the expected 0 shows that it empties
        // the image instead of leaving the previous amount.
        image.setFillAmount(set);
        EXPECT_FLOAT_EQ(image.fillAmount(), expected) << set;
    }
}

TEST_F(Widgets, SceneDescriptionsSetWidgetFields) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Coins", "position": [0, -40, 0], "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "sizeDelta": [0, 80]},
        {"type": "Text", "text": "1.5K", "fontSize": 32, "color": [1, 1, 0, 1],
         "alignment": "UpperRight"},
        {"type": "Image", "picture": "coin", "fillAmount": 0.5},
        {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 3}]}]})"));
    GameObject* o = engine.find("Coins");
    ASSERT_NE(o, nullptr);
    // The object's position acts as the anchored position: the top edge is 1280 - 40 = 1240 and
    // the height 80 puts the bottom at 1160. Anchors from 0 to 1 with no extra width span all 720
    // px.
    expectRect(o->getComponent<RectTransform>()->screenRect(), {0, 1160}, {720, 1240});
    Text* text = o->getComponent<Text>();
    EXPECT_EQ(text->text, "1.5K");
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_EQ(text->alignment, Text::Alignment::UpperRight);
    EXPECT_EQ(o->getComponent<Image>()->picture, "coin");
    EXPECT_FLOAT_EQ(o->getComponent<Image>()->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(o->getComponent<Slider>()->value(), 3);
}

TEST_F(Widgets, SceneDescriptionsWithBadWidgetFieldsAreRejected) {
    // Each row pairs one faulty component with text that the log must contain. The two operation
    // rows differ in kind: "Buy" lacks the dotted form, while "NoSuchType.Buy" has the form but
    // names nothing bound.
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "RectTransform", "anchorMin": [0.6, 0], "anchorMax": [0.4, 1]})",
         "field 'anchorMax': each coordinate must lie between anchorMin's and 1"},
        {R"({"type": "RectTransform", "anchorMin": [-0.1, 0]})",
         "field 'anchorMin': each value must be within 0..1 (got -0.1)"},
        {R"({"type": "Text", "alignment": "Centre"})", "field 'alignment': 'Centre' is not one of"},
        {R"({"type": "Text", "fontSize": 0})", "field 'fontSize': must be > 0 px (got 0)"},
        {R"({"type": "Slider", "minValue": 5, "maxValue": 1})",
         "field 'maxValue': must not be less than minValue"},
        {R"({"type": "Button", "operation": "Buy"})",
         "field 'operation': 'Buy' is not Type.Operation"},
        {R"({"type": "Button", "operation": "NoSuchType.Buy"})",
         "field 'operation': 'NoSuchType.Buy' is not a bound operation"},
        {R"({"type": "Camera", "nearClipPlane": 5, "farClipPlane": 2})",
         "field 'farClipPlane': must be greater than nearClipPlane"},
    };
    for (const Case& k : cases) {
        // Without clearing, a message logged for an earlier row could satisfy this row's check.
        log.clear();
        std::string scene =
            std::string(R"({"objects": [{"name": "W", "components": [)") + k.component + "]}]}";
        // Both checks are needed: the load has to fail, and it has to fail for the reason given in
        // the row.
        EXPECT_FALSE(load(scene.c_str())) << k.component;
        EXPECT_TRUE(log.contains(k.message)) << k.component;
    }
}
