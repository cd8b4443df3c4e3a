/*
 * Turns the engine's widgets into canvas calls for one frame. draw() settles which button, if any,
 * counts as pressed, then hands the rectangles in draw order to drawWidget(), where an object's
 * image, slider and text go on in that order, so a label lies over its own panel. A label gets its
 * room from textArea() and its face, size and position from placeText().
 */
#include "render/InterfaceRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchInput.h"

#include <algorithm>
#include <cmath>

namespace gyrix {

namespace {

glm::vec4 darker(const glm::vec4& c, float by) {
    return {glm::vec3(c) * (1 - by), c.a};
}

// A control that cannot be used now: greyer and see-through.
glm::vec4 faded(const glm::vec4& c) {
    // Weighted grey of the colour, mixed in at 60 %: pure red has grey 0.3 and becomes (0.58,
    // 0.18, 0.18), its alpha cut to 0.6.
    float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
    return {glm::mix(glm::vec3(c), glm::vec3(grey), 0.6f), c.a * 0.6f};
}

// The weights add up to 1, so white gives 1 and yellow 0.89; pure green, at 0.59, just misses the
// 0.6 that earns a label its shadow.
float luminance(const glm::vec4& c) {
    return glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
}

// Corner rounding that suits a rectangle's size; none for one that meets the
// screen's edge (a bar along the top, a backdrop), whose corners would show
// the world through.
float cornerRadius(const ScreenRect& r, glm::vec2 screen) {
    bool atEdge = r.min.x <= 0.5f || r.min.y <= 0.5f || r.max.x >= screen.x - 0.5f ||
                  r.max.y >= screen.y - 0.5f;
    // A rectangle 40 pixels tall gets a radius of 12; from about 47 pixels on, the cap of 14
    // holds.
    return atEdge ? 0.0f : std::min(14.0f, 0.3f * std::min(r.size().x, r.size().y));
}

glm::vec2 alignmentFraction(Text::Alignment a) { // x: 0 left .. 1 right; y: 0 bottom .. 1 top
    // Relies on the enum's values running left to right, then top to bottom, three to a row: value
    // 5 is column 2, row 1, hence (1, 0.5), the middle of the right side.
    int i = int(a);
    return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

} // namespace

ScreenRect InterfaceRenderer::PlacedText::inked() const {
    // The spare width is shared out by the alignment: 120 pixels of text centred in 200 start 40
    // in. Text wider than the box makes this negative, so centred text sticks out equally on both
    // sides.
    float x = topLeft.x + (box.x - layout.width()) * fraction.x;
    return {{x, topLeft.y - layout.height()}, {x + layout.width(), topLeft.y}};
}

InterfaceRenderer::PlacedText InterfaceRenderer::placeText(Font& regular, Font& bold,
                                                           const Text& text, const ScreenRect& r,
                                                           bool onButton, float scale) {
    PlacedText placed;
    // Two pixels of margin on each side; the floor of 1 keeps the room positive for a tiny or
    // empty rectangle.
    placed.box = glm::max(r.size() - glm::vec2(4), glm::vec2(1));
    // Captions and headings in bold; body text in the regular face.
    Font& font = onButton || text.fontSize >= 28 ? bold : regular;
    // Raised to smallestText before fitting, so the starting size is never below the floor passed
    // to fit(): size 20 at scale 0.5 rounds to 10 and becomes 12.
    int size = std::max(smallestText, int(std::lround(float(text.fontSize) * scale)));
    placed.layout = TextLayout::fit(font, text.text, size, placed.box, smallestText);
    placed.fraction = alignmentFraction(text.alignment);
    // The top is the bottom margin, the text's height and its share of the spare height. In 50
    // pixels, 20 pixels of centred text get 2 + 20 + 13 = 35 and fill 15 to 35.
    placed.topLeft = {r.min.x + 2, r.min.y + 2 + placed.layout.height() +
                                       (placed.box.y - placed.layout.height()) * placed.fraction.y};
    return placed;
}

ScreenRect InterfaceRenderer::textArea(const RectTransform& rect) {
    auto* image = rect.gameObject().getComponent<Image>();
    if (!image || !image->isActiveAndEnabled() || image->picture.empty()) return rect.screenRect();
    return PicturePainter::labelArea(image->picture, rect.screenRect());
}

void InterfaceRenderer::draw(Engine& engine, Canvas& canvas, const PointerState& pointer) {
    Button* pressed = nullptr;
    // The button is looked up where the press began, but must still lie under the pointer now:
    // sliding off lifts it, sliding back sinks it again, and sliding onto another button does not
    // press that one.
    if (pointer.held)
        if (Button* b = TouchInput::of(engine).targetAt(pointer.pressedAt).button)
            if (auto* rect = b->gameObject().getComponent<RectTransform>();
                rect && rect->screenRect().contains(pointer.position))
                pressed = b;
    glm::vec2 screen = Screen::of(engine).size();
    float scale = Screen::of(engine).uiScale();
    for (RectTransform* rect : RectTransform::drawOrder(engine))
        drawWidget(canvas, *rect, pressed, screen, scale);
}

void InterfaceRenderer::drawWidget(Canvas& canvas, RectTransform& rect, const Button* pressed,
                                   glm::vec2 screen, float scale) {
    GameObject& object = rect.gameObject();
    if (!object.activeInHierarchy()) return;
    ScreenRect r = rect.screenRect();
    Button* own = object.getComponent<Button>();
    // Only a button on this very object gives its image the raised look; the parent search below
    // decides sinking and fading.
    bool isButton = own && own->isActiveAndEnabled();
    // A button's parts (its label, its picture) go with it: they sink while it
    // is pressed and fade while it cannot be used.
    Button* button = object.getComponentInParent<Button>();
    bool down = button && button == pressed;
    // A disabled button component does not fade its parts; only an enabled one that is not
    // interactable does.
    bool usable = !button || !button->isActiveAndEnabled() || button->interactable;
    glm::vec2 shift(0, down ? -3.0f : 0.0f);
    auto style = [&](glm::vec4 c) {
        if (down) c = darker(c, 0.15f);
        return usable ? c : faded(c);
    };

    if (auto* image = object.getComponent<Image>(); image && image->isActiveAndEnabled()) {
        glm::vec2 min = r.min + shift, max = r.max + shift;
        if (image->picture.empty()) {
            // Measured on the unshifted rectangle, so a button near the bottom edge keeps its
            // corners when it sinks by 3 pixels.
            float radius = cornerRadius(r, screen);
            glm::vec4 color = style(image->color);
            if (isButton) {
                // Raised: a shadow below, a darker lip and a gleam across the top.
                if (!down)
                    canvas.soft(min + glm::vec2(0, -5), max + glm::vec2(0, -1),
                                {0, 0, 0, 0.3f * color.a}, radius, 4);
                // The darker panel goes down first and the next one starts 4 pixels higher, which
                // leaves the lip showing along the bottom.
                canvas.rect(min, max, darker(color, 0.25f), radius);
                canvas.rect(min + glm::vec2(0, 4), max, color, radius);
                canvas.rect({min.x + radius * 0.6f, max.y - 0.35f * (max.y - min.y)},
                            {max.x - radius * 0.6f, max.y - 3}, {1, 1, 1, 0.18f * color.a},
                            radius * 0.6f);
            } else {
                canvas.rect(min, max, color, radius, image->fillAmount());
            }
        } else if (!pictures_.draw(canvas, image->picture, min, max,
                                   {style(image->color), isButton})) {
            // insert() reports true only the first time, so a picture asked for in every frame is
            // logged once.
            if (reportedPictures_.insert(image->picture).second)
                Log::get().error("render: no picture is called '" + image->picture + "' (image '" +
                                 object.name + "'); drawn as a plain panel");
            canvas.rect(min, max, style(image->color), cornerRadius(r, screen),
                        image->fillAmount());
        }
    }

    if (auto* slider = object.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
        float radius = 0.5f * std::min(r.size().x, r.size().y);
        float inset = std::min(4.0f, 0.15f * r.size().y);
        canvas.rect(r.min, r.max, {0.1f, 0.1f, 0.18f, 0.55f}, radius);
        glm::vec2 min = r.min + inset, max = r.max - inset;
        float share = slider->normalizedValue();
        // At zero nothing is drawn, as the minimum width would show a round blob. With 200 by 12
        // pixels inside the track, a share of 0.02 would be 4 pixels wide and is widened to 12.
        if (share > 0) {
            // The fill never gets narrower than its own rounded ends.
            float width = std::max((max.x - min.x) * share, max.y - min.y);
            canvas.rect(min, {min.x + width, max.y}, {1.0f, 0.78f, 0.2f, 1.0f}, radius - inset);
            canvas.rect({min.x + 2, min.y + (max.y - min.y) * 0.55f},
                        {min.x + width - 2, max.y - 1}, {1, 1, 1, 0.3f}, radius - inset);
        }
    }

    if (auto* text = object.getComponent<Text>();
        text && text->isActiveAndEnabled() && !text->text.empty()) {
        // Placed in the unshifted area and moved afterwards, so pressing a button cannot rewrap or
        // resize its label.
        PlacedText placed =
            placeText(regular_, bold_, *text, textArea(rect), button != nullptr, scale);
        glm::vec2 topLeft = placed.topLeft + shift;
        // Styled before the luminance test, so the shadow fades along: white on an unusable button
        // stays white at alpha 0.6, and its shadow gets 0.21.
        glm::vec4 color = style(text->color);
        // Light text gets a soft drop shadow so it reads over a bright scene.
        if (luminance(color) > 0.6f)
            canvas.text(placed.layout, topLeft + glm::vec2(0, -2), placed.box.x, placed.fraction.x,
                        {0.05f, 0.05f, 0.15f, 0.35f * color.a});
        canvas.text(placed.layout, topLeft, placed.box.x, placed.fraction.x, color);
    }
}

} // namespace gyrix
