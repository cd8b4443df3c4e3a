#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace gyrix {

// A control in its object's RectTransform. A touch that begins on it belongs
// to it (nothing behind it is touched); when that touch ends inside the
// rectangle, the button is clicked: its bound operation runs, then its
// listeners. A button that is not interactable still takes touches but does
// nothing with them.
class Button final : public Component {
    GYRIX_COMPONENT(Button)
public:
    Button() = default;
    // A copy (instantiate) keeps the scene's fields but not the listeners,
    // which belong to whoever added them to the original.
    Button(const Button& other)
        : Component(other), operation(other.operation), interactable(other.interactable) {}

    // "Type.Operation", run through Engine::callOperation; empty: none.
    std::string operation;
    bool interactable = true;

    // Called after the operation on every click, in the order added. The id
    // removes it again; a component that adds one while it is enabled removes
    // it when disabled, so that enabling it again does not add a second one.
    using ListenerId = unsigned long;
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Runs the operation and the listeners if the button is interactable and
    // active; a failed operation is logged as an error naming the button.
    // Returns whether it ran.
    bool click();

    static const FieldTableBase& fields();

private:
    struct Listener {
        ListenerId id;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;
};

} // namespace gyrix
