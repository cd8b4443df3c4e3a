#pragma once

#include "render/Canvas.h"
#include "render/Font.h"
#include "render/PicturePainter.h"
#include "render/PointerState.h"

#include <glm/glm.hpp>
#include <set>
#include <string>

namespace gyrix {

class Button;
class Engine;
class RectTransform;
class Text;
struct ScreenRect;

// Draws the screen-space widgets over the world, back to front in their draw
// order: images (a plain rounded panel of their colour, or the picture they
// name), buttons (raised, pressed while held, faded when not interactable),
// sliders (a track filled to the value) and text labels (wrapped, and shrunk
// when that is what it takes to fit their rectangle).
class InterfaceRenderer {
public:
    InterfaceRenderer(Font& regular, Font& bold)
        : regular_(regular), bold_(bold), pictures_(bold) {}

    void draw(Engine& engine, Canvas& canvas, const PointerState& pointer);
    // Makes ready, before they are first drawn, the fonts at the sizes every
    // label of the scene (shown or not) takes on this screen: a size's first
    // use would stall the frame that shows it.
    void prepare(Engine& engine, Canvas& canvas);

    // Labels smaller than this would not be read; text that does not fit at
    // this size overflows its rectangle instead.
    static constexpr int smallestText = 12;

private:
    void drawWidget(Canvas& canvas, RectTransform& rect, const Button* pressed, glm::vec2 screen);
    // A label set in its rectangle: wrapped, and shrunk to fit if need be.
    TextLayout layOut(const Text& text, const ScreenRect& rect, bool onButton, glm::vec2& box);

    Font& regular_;
    Font& bold_;
    PicturePainter pictures_;
    std::set<std::string, std::less<>> reportedPictures_; // unknown ids, logged once each
};

} // namespace gyrix
