#pragma once

#include <glm/glm.hpp>

namespace gyrix {

class Engine;

// The screen an engine draws on. Screen positions are pixels with the origin
// at the bottom-left corner, x to the right and y upwards (as OpenGL's
// viewport); touches, the camera and UI rectangles all use them. Headless
// runs keep the portrait phone size; the window sets its drawable size.
class Screen {
public:
    static constexpr int headlessWidth = 720;
    static constexpr int headlessHeight = 1280;
    // The screen a landscape layout is given for (see uiScale).
    static constexpr int landscapeWidth = 1280;
    static constexpr int landscapeHeight = 900;

    static Screen& of(Engine& engine); // the engine's screen, made on first use
    explicit Screen(Engine&) {}        // made by Engine::context

    int width() const { return width_; }   // pixels, > 0
    int height() const { return height_; } // pixels, > 0
    glm::vec2 size() const { return {float(width_), float(height_)}; }
    // False, and nothing changes, unless both are positive.
    bool setSize(int width, int height);
    // Interface sizes and offsets are given for the portrait phone screen
    // (headlessWidth x headlessHeight), or in landscape for
    // landscapeWidth x landscapeHeight; this scales them so the whole layout
    // fits any other screen. 1 on the phone size. It scales by the room
    // between the bottom and top insets.
    float uiScale() const;
    // The same for the whole screen, inset or not: how large a phone pixel is here.
    float pixelScale() const;

    // Pixels along the bottom edge that the platform keeps for itself (a
    // bottom banner): the interface is laid out above them. 0..height / 2.
    int bottomInset() const { return bottomInset_; }
    void setBottomInset(int pixels);
    // The same along the top edge (a top banner): the interface is laid out
    // below them.
    int topInset() const { return topInset_; }
    void setTopInset(int pixels);

private:
    int width_ = headlessWidth;
    int height_ = headlessHeight;
    int bottomInset_ = 0;
    int topInset_ = 0;
};

} // namespace gyrix
