#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/ModalPanel.h"

namespace gyrix {

namespace {

// Collects into `out`, except that a shown modal panel and everything in it
// go to `modals`, drawn after everything else.
void collectActive(GameObject& object, std::vector<RectTransform*>& out,
                   std::vector<RectTransform*>& modals) {
    if (!object.activeSelf()) return;
    auto* modal = object.getComponent<ModalPanel>();
    auto& into = modal && modal->enabled() ? modals : out;
    if (auto* rect = object.getComponent<RectTransform>()) into.push_back(rect);
    for (Transform* child : object.transform().children())
        collectActive(child->gameObject(), into, modals);
}

} // namespace

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition);
}

void RectTransform::setAnchoredPosition(const glm::vec2& pixels) {
    transform().localPosition.x = pixels.x;
    transform().localPosition.y = pixels.y;
}

ScreenRect RectTransform::parentRect() const {
    for (Transform* at = transform().parent(); at; at = at->parent())
        if (auto* rect = at->gameObject().getComponent<RectTransform>()) return rect->screenRect();
    const Screen& screen = Screen::of(engine());
    return {glm::vec2(0.0f, float(screen.bottomInset())), screen.size()};
}

ScreenRect RectTransform::screenRect() const {
    ScreenRect parent = parentRect();
    glm::vec2 low = parent.pointAt(anchorMin);
    glm::vec2 high = parent.pointAt(anchorMax);
    float scale = Screen::of(engine()).uiScale();
    glm::vec2 size = high - low + sizeDelta * scale;
    glm::vec2 pivotAt = low + (high - low) * pivot + anchoredPosition() * scale;
    glm::vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

std::vector<RectTransform*> RectTransform::drawOrder(Engine& engine) {
    std::vector<RectTransform*> out;
    std::vector<RectTransform*> modals;
    for (GameObject* o : engine.liveObjects())
        if (!o->transform().parent()) collectActive(*o, out, modals);
    out.insert(out.end(), modals.begin(), modals.end());
    return out;
}

const FieldTableBase& RectTransform::fields() {
    static const FieldTable<RectTransform> table =
        FieldTable<RectTransform>("Where a widget sits on the screen, laid out against its "
                                  "parent rectangle; the object's x, y is the anchored position "
                                  "in pixels.")
            .field("anchorMin", &RectTransform::anchorMin,
                   "lower-left anchor, a fraction of the parent rectangle")
            .range(0, 1)
            .field("anchorMax", &RectTransform::anchorMax,
                   "upper-right anchor, a fraction of the parent rectangle, at least anchorMin")
            .range(0, 1)
            .field("pivot", &RectTransform::pivot,
                   "fraction of this rectangle placed at the anchored position")
            .unit("fraction")
            .field("sizeDelta", &RectTransform::sizeDelta,
                   "added to the anchors' span (the size when they meet)")
            .unit("px")
            .check(
                [](const RectTransform& r, FieldReader& f) {
                    if (r.anchorMax.x < r.anchorMin.x || r.anchorMax.y < r.anchorMin.y)
                        f.fail("anchorMax", "each coordinate must lie between anchorMin's and 1");
                },
                {"anchorMax is at least anchorMin in each coordinate"});
    return table;
}

} // namespace gyrix
