#pragma once

#include "engine/ui/RectTransform.h"
#include "render/Canvas.h"
#include "render/Font.h"
#include "render/PicturePainter.h"
#include "render/PointerState.h"
#include "render/TextLayout.h"

#include <glm/glm.hpp>
#include <set>
#include <string>

namespace gyrix {

class Button;
class Engine;
class Text;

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

    // Labels smaller than this would not be read; text that does not fit at
    // this size overflows its rectangle instead.
    static constexpr int smallestText = 12;

    // How a label in the rectangle `r` is set: in bold on a control
    // (`onButton`) or at heading sizes, at its size scaled as the interface
    // is (`scale`, Screen::uiScale), wrapped and shrunk to fit, placed by its
    // alignment. The layout check measures with it.
    struct PlacedText {
        TextLayout layout;
        glm::vec2 topLeft{0.0f};  // of the first line's box, y up
        glm::vec2 box{0.0f};      // the room inside the rectangle
        glm::vec2 fraction{0.0f}; // alignment: 0 left/bottom .. 1 right/top
        ScreenRect inked() const; // what the letters cover
    };
    static PlacedText placeText(Font& regular, Font& bold, const Text& text, const ScreenRect& r,
                                bool onButton, float scale);
    // The rectangle a widget's own label takes: its own, but for the icon at
    // the left end of a wide picture plate.
    static ScreenRect textArea(const RectTransform& rect);

private:
    void drawWidget(Canvas& canvas, RectTransform& rect, const Button* pressed, glm::vec2 screen,
                    float scale);

    Font& regular_;
    Font& bold_;
    PicturePainter pictures_;
    std::set<std::string, std::less<>> reportedPictures_; // unknown ids, logged once each
};

} // namespace gyrix
