/*
 * Turns a click into calls: first the operation bound by name in the scene, then the listeners
 * added in code. The field check and click share splitOperation, so both accept the same form of
 * name. The check looks the name up without running it; click resolves it through the engine each
 * time.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"

#include <optional>

namespace gyrix {

namespace {

// Both parts are views into the split text, which must outlive them.
struct OperationName {
    std::string_view type;
    std::string_view operation;
};

// "Type.Operation" split at its dot; nothing unless both parts are there.
std::optional<OperationName> splitOperation(std::string_view text) {
    // The first dot decides: "A.B.C" gives "A" and "B.C", while ".B" and "A." give nothing.
    size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
    return OperationName{text.substr(0, dot), text.substr(dot + 1)};
}

} // namespace

Button::ListenerId Button::addListener(std::function<void()> listener) {
    // Ids start at 1, so 0 matches no listener and removing it does nothing.
    if (!listener) return 0;
    listeners_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}

void Button::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (!operation.empty()) {
        // Stays as the reason when the split fails, since callOperation is then not reached to
        // replace it.
        std::string error = "it is not Type.Operation";
        auto name = splitOperation(operation);
        if (!name || !engine().callOperation(name->type, name->operation, &error))
            Log::get().error("button '" + gameObject().name + "': operation '" + operation +
                             "' failed: " + error);
    }
    // A listener may add listeners or hide the button; the click still reaches
    // the listeners it had when it began.
    auto listeners = listeners_;
    // Looping over the copy matters because addListener can reallocate listeners_ during a call.
    for (auto& l : listeners)
        l.call();
    // Also true after a failed operation, which does not stop the listeners.
    return true;
}

const FieldTableBase& Button::fields() {
    static const FieldTable<Button> table =
        FieldTable<Button>("A control: a touch that begins on it and ends inside it runs its "
                           "bound operation, then its listeners.")
            .field("operation", &Button::operation, "\"Type.Operation\" to run; empty: none")
            .field("interactable", &Button::interactable,
                   "false: it still takes touches but does nothing with them")
            .check(
                [](const Button& b, FieldReader& f) {
                    if (b.operation.empty()) return;
                    auto name = splitOperation(b.operation);
                    if (!name)
                        f.fail("operation", "'" + b.operation + "' is not Type.Operation");
                    else if (!ComponentRegistry::of(b.engine())
                                  .operation(name->type, name->operation))
                        f.fail("operation", "'" + b.operation + "' is not a bound operation");
                },
                {"operation is empty or a bound Type.Operation"});
    return table;
}

} // namespace gyrix
