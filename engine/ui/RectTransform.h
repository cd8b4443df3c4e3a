#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace gyrix {

// An axis-aligned rectangle in screen pixels (origin bottom-left, see Screen.h).
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 pointAt(const glm::vec2& fraction) const { return min + size() * fraction; }
    bool contains(const glm::vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // Shares some area with the other (touching edges do not count).
    bool overlaps(const ScreenRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// Where a widget sits on the screen, laid out against its parent rectangle:
// the screenRect() of the nearest ancestor with a RectTransform, else the
// whole screen. The anchors pick a point (both equal) or an area (apart) of
// the parent, so a layout follows the screen's shape, portrait or landscape.
// The object's local position (x, y, in pixels) is the anchored position:
// where the pivot sits relative to the anchors' point, so anything that moves
// the object (a Tween) moves the widget. Rotation and scale are not applied.
class RectTransform final : public Component {
    GYRIX_COMPONENT(RectTransform)
public:
    // Scene fields: meanings, units and limits in fields().
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(const glm::vec2& pixels);

    ScreenRect screenRect() const;
    ScreenRect parentRect() const;

    // The rectangles of the active widgets in drawing order, back to front:
    // root objects in creation order, each followed by its children in order,
    // and shown modal panels (ModalPanel) after all the rest: the topmost,
    // and below it only those it is stacked over on purpose. A later one
    // covers an earlier one.
    static std::vector<RectTransform*> drawOrder(Engine& engine);

    static const FieldTableBase& fields();
};

} // namespace gyrix
