#include "engine/core/Screen.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace gyrix {

Screen& Screen::of(Engine& engine) {
    return engine.context<Screen>();
}

bool Screen::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    return true;
}

float Screen::uiScale() const {
    float room = float(height_ - bottomInset_ - topInset_);
    // Landscape is laid out for a screen of the phone's width turned on its
    // side, taller than the phone is wide so that the portrait panels keep
    // their room.
    if (width_ > height_) return std::min(float(width_) / landscapeWidth, room / landscapeHeight);
    return std::min(float(width_) / headlessWidth, room / headlessHeight);
}

float Screen::pixelScale() const {
    return std::min(float(width_) / headlessWidth, float(height_) / headlessHeight);
}

void Screen::setBottomInset(int pixels) {
    // Half the screen at most, so the interface always keeps room.
    bottomInset_ = std::clamp(pixels, 0, height_ / 2);
}

void Screen::setTopInset(int pixels) {
    topInset_ = std::clamp(pixels, 0, height_ / 2);
}

} // namespace gyrix
