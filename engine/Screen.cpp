/*
 * Keeps one screen size per engine, leaving it unchanged when either new dimension is not
 * positive.
 */
#include "engine/Screen.h"

#include "engine/Engine.h"

namespace gyrix {

Screen& Screen::of(Engine& engine) {
    return engine.service<Screen>();
}

bool Screen::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    return true;
}

} // namespace gyrix
