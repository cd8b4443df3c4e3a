/*
 * Keeps the close callback and a count of showings; a callback being held is what marks the sheet
 * as up.
 */
#include "sdk/ReviewSheet.h"

#include "sdk/ServiceQueue.h"

namespace gyrix {

int ReviewSheet::show(std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
    return ++showings_;
}

bool ReviewSheet::close() {
    if (!onClosed_) return false;
    ServiceQueue::of(engine_).post(0.0f, std::move(onClosed_));
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for shown()
    // and a second close() to see no sheet.
    onClosed_ = nullptr;
    return true;
}

void ReviewSheet::closeShowing(int showing) {
    if (showing == showings_) close();
}

} // namespace gyrix
