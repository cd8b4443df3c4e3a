/*
 * Shows the review sheet while ReviewSheet reports it up, and closes it on request. Boxes and
 * presses share one layout worked out afresh from the viewport, so the close button is hit where
 * it is drawn.
 */
#include "app/ReviewOverlay.h"

#include "engine/core/Engine.h"
#include "sdk/ReviewSheet.h"

#include <algorithm>

namespace gyrix {

namespace {

struct SheetLayout {
    OverlayBox backdrop, sheet, close;
};

SheetLayout layOut(glm::ivec2 viewport) {
    glm::vec2 size(viewport);
    float unit = std::min(size.x, size.y);
    int text = std::max(12, int(unit * 0.04f));
    float margin = unit * 0.05f;
    glm::vec2 sheetMin(margin, margin), sheetMax(size.x - margin, size.y * 0.4f);
    glm::vec2 button(unit * 0.4f, unit * 0.12f);
    // Placed one margin in from the sheet's right and lower edges. At 1000 x 2000 the sheet spans
    // x 50 to 950, so the 400 wide button runs from 500 to 900.
    glm::vec2 buttonMin(sheetMax.x - margin - button.x, sheetMin.y + margin);
    return {{{0, 0}, size, {0.04f, 0.05f, 0.1f, 0.6f}, "", 0, {}},
            {sheetMin,
             sheetMax,
             {0.98f, 0.98f, 0.98f, 1},
             "Rate this app\n* * * * *\nThe store's review sheet (stand-in)\n\n",
             text,
             {0.1f, 0.1f, 0.2f, 1}},
            {buttonMin, buttonMin + button, {0.2f, 0.45f, 0.85f, 1}, "Close", text, {1, 1, 1, 1}}};
}

} // namespace

std::vector<OverlayBox> ReviewOverlay::boxes(Engine& engine, glm::ivec2 viewport) {
    if (!engine.context<ReviewSheet>().shown()) return {};
    SheetLayout sheet = layOut(viewport);
    return {sheet.backdrop, sheet.sheet, sheet.close};
}

bool ReviewOverlay::press(Engine& engine, glm::ivec2 viewport, glm::vec2 at) {
    ReviewSheet& reviewSheet = engine.context<ReviewSheet>();
    if (!reviewSheet.shown()) return false;
    // Only the button closes the sheet; a press on the backdrop is swallowed and leaves it up.
    if (layOut(viewport).close.contains(at)) reviewSheet.close();
    return true;
}

} // namespace gyrix
