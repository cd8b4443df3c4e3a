#include "engine/ui/UiZoneTrigger.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchInput.h"
#include "engine/ui/UiZone.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// Notes the tags of the zones its object enters.
class ZoneLog : public Component {
    GYRIX_COMPONENT(ZoneLog)
public:
    std::vector<std::string> entered;
    void OnTriggerEnter2D(GameObject& zone) override { entered.push_back(zone.tag); }
};

// A bar of four 100 px zones side by side, left to right "2x" .. "5x", and a
// 20 px pointer over it; x positions are relative to the screen's centre.
struct Zones : ::testing::Test {
    Engine engine;
    std::vector<GameObject*> zones;
    GameObject* pointer = nullptr;
    ZoneLog* log = nullptr;

    Zones() {
        installTouchInput(engine);
        for (const char* tag : {"2x", "3x", "4x", "5x"}) {
            GameObject& z = engine.createObject(std::string("zone") + tag);
            z.tag = tag;
            auto& r = z.addComponent<RectTransform>();
            r.sizeDelta = {100, 40};
            r.setAnchoredPosition({-150.0f + 100.0f * float(zones.size()), 0});
            z.addComponent<UiZone>();
            zones.push_back(&z);
        }
        pointer = &engine.createObject("pointer");
        pointer->addComponent<RectTransform>().sizeDelta = {20, 60};
        pointer->addComponent<UiZoneTrigger>();
        log = &pointer->addComponent<ZoneLog>();
        moveTo(-300); // left of every zone
    }
    void moveTo(float x) { pointer->getComponent<RectTransform>()->setAnchoredPosition({x, 0}); }
    void frame() { engine.frame(1.0f / 60.0f); }
    // Sweeps the pointer from x `from` to `to` in steps of `step` pixels, a frame each.
    void sweep(float from, float to, float step) {
        for (float x = from; step > 0 ? x <= to : x >= to; x += step) {
            moveTo(x);
            frame();
        }
    }
};

using Tags = std::vector<std::string>;

} // namespace

TEST_F(Zones, EachEntryIsReportedOnceInTheOrderCrossed) {
    sweep(-300, 150, 7);  // into the last zone, a few frames in every zone
    sweep(150, -300, -7); // and back
    EXPECT_EQ(log->entered, (Tags{"2x", "3x", "4x", "5x", "4x", "3x", "2x"}));
}

TEST_F(Zones, ZonesOverlappedTogetherAreEnteredInCreationOrder) {
    moveTo(0); // across the edge of "3x" and "4x"
    frame();
    frame();
    EXPECT_EQ(log->entered, (Tags{"3x", "4x"}));
}

TEST_F(Zones, ShowingAZoneOrThePointerAgainCountsAsEntering) {
    moveTo(-50); // inside "3x" only
    frame();
    zones[1]->setActive(false);
    frame();
    zones[1]->setActive(true);
    frame();
    pointer->getComponent<UiZoneTrigger>()->setEnabled(false);
    frame();
    pointer->getComponent<UiZoneTrigger>()->setEnabled(true);
    frame();
    frame();
    EXPECT_EQ(log->entered, (Tags{"3x", "3x", "3x"}));
}

TEST_F(Zones, HiddenPointerEntersNothing) {
    pointer->setActive(false);
    sweep(-300, 300, 50);
    EXPECT_TRUE(log->entered.empty());
}
