#pragma once

#include <functional>

namespace gyrix {

class Engine;

// The review stand-in's sheet while it covers the app. The window draws it
// and the person closes it; headless, the profile's viewer does, or a
// script's `review close`. One per engine (`engine.context<ReviewSheet>()`).
class ReviewSheet {
public:
    explicit ReviewSheet(Engine& engine) : engine_(engine) {}

    // Puts the sheet up; `onClosed` runs (through the service queue) once it
    // is closed. Returns the number of this showing, from 1.
    int show(std::function<void()> onClosed);
    bool shown() const { return static_cast<bool>(onClosed_); }
    // Closes the sheet on screen; false when none is.
    bool close();
    // Closes the sheet only while it is still the given showing.
    void closeShowing(int showing);

private:
    Engine& engine_;
    std::function<void()> onClosed_;
    int showings_ = 0;
};

} // namespace gyrix
