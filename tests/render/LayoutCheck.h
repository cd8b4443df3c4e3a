#pragma once

// Checks the widgets on the screen as the interface renderer lays them out
// and draws them: every text fits its rectangle at the renderer's measure, a
// control's text and its icon do not overlap, no two controls overlap (but
// one inside the other's own panel, or under a panel that covers them),
// every control is on the screen, and every text reads against what is drawn
// behind it with a contrast of at least 4.5:1 (WCAG AA).

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/Font.h"
#include "render/InterfaceRenderer.h"
#include "render/TextLayout.h"

#include <cmath>
#include <string>
#include <vector>

namespace gyrix::test {

struct LayoutFonts {
    Font& regular;
    Font& bold;
};

// WCAG's relative luminance of a colour (sRGB, 0..1).
inline double relativeLuminance(glm::vec3 c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrastRatio(glm::vec3 a, glm::vec3 b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the player's eye meets behind a widget's text: the panels and
// plates drawn before it that hold its centre (a picture on a plate, or on a
// control, draws the plate in its colour), blended over the scene (taken as
// the sky's mid blue where nothing opaque lies behind).
inline glm::vec3 backgroundOf(const std::vector<RectTransform*>& order, size_t upTo, glm::vec2 at) {
    glm::vec3 colour(0.45f, 0.62f, 0.8f);
    for (size_t i = 0; i < upTo; ++i) {
        GameObject& o = order[i]->gameObject();
        auto* image = o.getComponent<Image>();
        if (!image || !image->isActiveAndEnabled() || !order[i]->screenRect().contains(at))
            continue;
        glm::vec2 size = order[i]->screenRect().size();
        bool plate = image->picture.empty() || size.x >= 1.5f * size.y ||
                     (o.getComponent<Button>() && image->picture != "star" &&
                      image->picture != "star_empty");
        if (plate) colour = glm::mix(colour, glm::vec3(image->color), image->color.a);
    }
    return colour;
}

// Where a picture draws its icon: the left square of a wide plate, else all of it.
inline ScreenRect iconArea(const ScreenRect& r) {
    glm::vec2 size = r.size();
    if (size.x < 1.5f * size.y) return r;
    return {r.min, {r.min.x + size.y, r.max.y}};
}

inline bool isPartOf(const GameObject& part, const GameObject& whole) {
    for (const Transform* at = &part.transform(); at; at = at->parent())
        if (&at->gameObject() == &whole) return true;
    return false;
}

// Every fault found, one line each; none when the layout passes.
inline std::vector<std::string> checkLayout(Engine& engine, LayoutFonts fonts) {
    std::vector<std::string> faults;
    auto order = RectTransform::drawOrder(engine);
    glm::vec2 screen = Screen::of(engine).size();
    auto name = [](const GameObject& o) {
        std::string path = o.name;
        for (Transform* at = o.transform().parent(); at; at = at->parent())
            path = at->gameObject().name + "/" + path;
        return "'" + path + "'";
    };
    struct Control {
        RectTransform* rect;
        size_t index;
    };
    std::vector<Control> controls;
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject& object = order[i]->gameObject();
        if (!object.activeInHierarchy()) continue;
        ScreenRect r = order[i]->screenRect();
        if (auto* button = object.getComponent<Button>(); button && button->isActiveAndEnabled()) {
            controls.push_back({order[i], i});
            if (r.min.x < -0.5f || r.min.y < -0.5f || r.max.x > screen.x + 0.5f ||
                r.max.y > screen.y + 0.5f)
                faults.push_back(name(object) + " leaves the screen");
        }
        auto* text = object.getComponent<Text>();
        if (!text || !text->isActiveAndEnabled() || text->text.empty()) continue;
        Button* button = object.getComponentInParent<Button>();
        InterfaceRenderer::PlacedText placed = InterfaceRenderer::placeText(
            fonts.regular, fonts.bold, *text, InterfaceRenderer::textArea(*order[i]),
            button != nullptr, Screen::of(engine).uiScale());
        const TextLayout& layout = placed.layout;
        glm::vec2 box = placed.box;
        if (layout.width() > box.x + 0.5f || layout.height() > box.y + 0.5f)
            faults.push_back(name(object) + " needs " + std::to_string(int(layout.width())) + "x" +
                             std::to_string(int(layout.height())) + " px, its rectangle gives " +
                             std::to_string(int(box.x)) + "x" + std::to_string(int(box.y)));
        // A caption of a word or two wrapped onto two lines reads as two captions.
        if (button && text->text.find('\n') == std::string::npos &&
            std::count(text->text.begin(), text->text.end(), ' ') <= 1 && layout.lines.size() > 1)
            faults.push_back(name(object) + " wraps its caption onto " +
                             std::to_string(layout.lines.size()) + " lines");
        // The letters, where the renderer sets them, against the icons of the
        // same control (its own plate's among them).
        ScreenRect inked = placed.inked();
        glm::vec2 centre = inked.center();
        if (button)
            for (size_t j = 0; j < order.size(); ++j) {
                GameObject& other = order[j]->gameObject();
                auto* icon = other.getComponent<Image>();
                if (!icon || icon->picture.empty() || !other.activeInHierarchy() ||
                    other.getComponentInParent<Button>() != button)
                    continue;
                ScreenRect area = iconArea(order[j]->screenRect());
                if (area.size().x >= 1.5f * area.size().y) continue; // a plain plate
                if (inked.overlaps(area))
                    faults.push_back(name(object) + " and the icon " + name(other) + " overlap");
            }
        // Nothing drawn later lies over the letters: no panel or picture (a
        // panel shown over the whole layer covers it on purpose), and no
        // other text nearer than a few pixels.
        GameObject* layer = ModalPanel::holding(object);
        for (size_t j = i + 1; j < order.size(); ++j) {
            GameObject& other = order[j]->gameObject();
            if (!other.activeInHierarchy() || isPartOf(object, other)) continue;
            if (GameObject* over = ModalPanel::holding(other); over && over != layer) {
                // A panel over the layer covers it, but a see-through one
                // lets the letters under it show among its own (a backdrop
                // over the whole screen dims all alike, on purpose).
                auto* veil = other.getComponent<Image>();
                ScreenRect area = order[j]->screenRect();
                bool backdrop = area.min.x <= 0.5f && area.min.y <= 0.5f &&
                                area.max.x >= screen.x - 0.5f && area.max.y >= screen.y - 0.5f;
                if (&other == over && !backdrop && veil && veil->picture.empty() &&
                    veil->color.a < 0.97f && veil->color.a > 0.05f && inked.overlaps(area))
                    faults.push_back(name(object) + " shows through " + name(other));
                continue;
            }
            if (auto* image = other.getComponent<Image>(); image && image->isActiveAndEnabled() &&
                                                           image->color.a > 0.05f &&
                                                           inked.overlaps(order[j]->screenRect()))
                faults.push_back(name(object) + " is covered by " + name(other));
            auto* next = other.getComponent<Text>();
            if (!next || !next->isActiveAndEnabled() || next->text.empty()) continue;
            ScreenRect theirs =
                InterfaceRenderer::placeText(
                    fonts.regular, fonts.bold, *next, InterfaceRenderer::textArea(*order[j]),
                    other.getComponentInParent<Button>() != nullptr, Screen::of(engine).uiScale())
                    .inked();
            if (ScreenRect{inked.min - 4.0f, inked.max + 4.0f}.overlaps(theirs))
                faults.push_back(name(object) + " and " + name(other) + " touch");
        }
        glm::vec3 behind = backgroundOf(order, i + 1, centre);
        double ratio = contrastRatio(glm::vec3(text->color), behind);
        if (ratio < 4.5)
            faults.push_back(name(object) + " reads at " + std::to_string(ratio).substr(0, 4) +
                             ":1 against what is behind it");
    }
    // Controls in the same layer (none of them inside a panel shown over the
    // others) must not share area: the one drawn later would take the touch.
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b) {
            GameObject& first = controls[a].rect->gameObject();
            GameObject& second = controls[b].rect->gameObject();
            if (isPartOf(first, second) || isPartOf(second, first)) continue;
            if (ModalPanel::holding(first) != ModalPanel::holding(second)) continue;
            ScreenRect ra = controls[a].rect->screenRect(), rb = controls[b].rect->screenRect();
            ScreenRect inner{ra.min + 0.5f, ra.max - 0.5f};
            if (inner.overlaps(rb))
                faults.push_back(name(first) + " and " + name(second) + " overlap");
        }
    return faults;
}

} // namespace gyrix::test
