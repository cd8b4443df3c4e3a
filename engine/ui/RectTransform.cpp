#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/AnchorFields.h"
#include "engine/ui/LandscapeRect.h"
#include "engine/ui/ModalPanel.h"

#include <algorithm>
#include <utility>

namespace gyrix {

namespace {

// A shown modal panel and the widgets in it, in drawing order.
struct ModalGroup {
    const ModalPanel* panel = nullptr;
    std::vector<RectTransform*> rects;
};

// Collects into `out`, except that a shown modal panel and everything in it
// go to a group of their own in `modals`, drawn after everything else.
void collectActive(GameObject& object, std::vector<RectTransform*>& out,
                   std::vector<ModalGroup>& modals) {
    if (!object.activeSelf()) return;
    auto* modal = object.getComponent<ModalPanel>();
    if (modal && modal->enabled()) {
        modals.push_back({modal, {}});
        size_t group = modals.size() - 1;
        std::vector<RectTransform*> rects;
        if (auto* rect = object.getComponent<RectTransform>()) rects.push_back(rect);
        for (Transform* child : object.transform().children())
            collectActive(child->gameObject(), rects, modals);
        modals[group].rects = std::move(rects);
        return;
    }
    if (auto* rect = object.getComponent<RectTransform>()) out.push_back(rect);
    for (Transform* child : object.transform().children())
        collectActive(child->gameObject(), out, modals);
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
    return {glm::vec2(0.0f, float(screen.bottomInset())),
            screen.size() - glm::vec2(0.0f, float(screen.topInset()))};
}

ScreenRect RectTransform::screenRect() const {
    ScreenRect parent = parentRect();
    const Screen& screen = Screen::of(engine());
    // In landscape a LandscapeRect, where there is one, says where it sits.
    auto* landscape =
        screen.width() > screen.height() ? gameObject().getComponent<LandscapeRect>() : nullptr;
    if (landscape && !landscape->enabled()) landscape = nullptr;
    glm::vec2 aMin = landscape ? landscape->anchorMin : anchorMin;
    glm::vec2 aMax = landscape ? landscape->anchorMax : anchorMax;
    glm::vec2 at = landscape ? landscape->position : anchoredPosition();
    glm::vec2 p = landscape ? landscape->pivot : pivot;
    glm::vec2 delta = landscape ? landscape->sizeDelta : sizeDelta;
    glm::vec2 low = parent.pointAt(aMin);
    glm::vec2 high = parent.pointAt(aMax);
    float scale = screen.uiScale();
    glm::vec2 size = high - low + delta * scale;
    glm::vec2 pivotAt = low + (high - low) * p + at * scale;
    glm::vec2 min = pivotAt - size * p;
    return {min, min + size};
}

std::vector<RectTransform*> RectTransform::drawOrder(Engine& engine) {
    std::vector<RectTransform*> out;
    std::vector<ModalGroup> modals;
    for (GameObject* o : engine.liveObjects())
        if (!o->transform().parent()) collectActive(*o, out, modals);
    // A panel of the whole run (kept across scene changes: the app's own
    // questions, such as the connection's) lies above the scene's panels; the
    // last opened lies on top (the tree's order among those opened together).
    std::stable_sort(modals.begin(), modals.end(), [](const ModalGroup& a, const ModalGroup& b) {
        auto rank = [](const ModalGroup& g) {
            return std::pair(g.panel->gameObject().scene().persistent, g.panel->openedAt());
        };
        return rank(a) < rank(b);
    });
    // The topmost panel, and below it those it was stacked over on purpose.
    size_t first = modals.size();
    while (first > 0 && (first == modals.size() || modals[first].panel->stacked))
        --first;
    for (size_t i = first; i < modals.size(); ++i)
        out.insert(out.end(), modals[i].rects.begin(), modals[i].rects.end());
    return out;
}

const FieldTableBase& RectTransform::fields() {
    static const FieldTable<RectTransform> table = anchorFields(FieldTable<RectTransform>(
        "Where a widget sits on the screen, laid out against its parent rectangle; the "
        "object's x, y is the anchored position in pixels."));
    return table;
}

} // namespace gyrix
