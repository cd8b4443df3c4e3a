#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene_format/SceneDescription.h"

namespace gyrix {

namespace {

void collectActive(GameObject& object, std::vector<RectTransform*>& out) {
    if (!object.activeSelf()) return;
    if (auto* rect = object.getComponent<RectTransform>()) out.push_back(rect);
    for (Transform* child : object.transform().children())
        collectActive(child->gameObject(), out);
}

bool isFraction(const glm::vec2& v) {
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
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
    return {glm::vec2(0.0f), Screen::of(engine()).size()};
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
    for (GameObject* o : engine.liveObjects())
        if (!o->transform().parent()) collectActive(*o, out);
    return out;
}

void RectTransform::load(FieldReader& f) {
    f.read("anchorMin", anchorMin);
    f.read("anchorMax", anchorMax);
    f.read("pivot", pivot);
    f.read("sizeDelta", sizeDelta);
    if (!isFraction(anchorMin)) f.fail("anchorMin", "each coordinate must lie in 0..1");
    if (!isFraction(anchorMax) || anchorMax.x < anchorMin.x || anchorMax.y < anchorMin.y)
        f.fail("anchorMax", "each coordinate must lie between anchorMin's and 1");
}

} // namespace gyrix
