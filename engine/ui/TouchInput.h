#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Button;
class Component;
class Engine;
class GameObject;

// Registers the camera and UI widget types for scene descriptions and gives
// the engine its TouchInput. Call once per Engine, before scenes load.
void installTouchInput(Engine& engine);

// Calls `hook` on each active and enabled component of `object`, in order.
void sendToComponents(GameObject& object, const std::function<void(Component&)>& hook);

// The pointer of the screen (mouse in the window, script commands headless)
// routed as touches. Events queue up and are delivered at the next
// FrameStage::Input, in order. A touch that begins on a Button (the topmost
// active one whose rectangle holds the point, see RectTransform::drawOrder)
// belongs to that button, which is clicked if the touch ends inside it.
// Otherwise the ray from the main camera through the point picks a collider
// (triggers too), and its object's components get OnTouchDown, then
// OnTouchDrag once in every frame the pointer moved, then OnTouchUp, all
// with the pointer's position, wherever it has gone meanwhile. One pointer:
// a second press while one is held is ignored. Main thread only.
class TouchInput {
public:
    // The engine's touch input, made on first use.
    static TouchInput& of(Engine& engine);
    explicit TouchInput(Engine& engine); // made by Engine::context
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // Screen pixels, origin bottom-left (see Screen.h). A press the claim
    // takes (see setPressClaim) is not queued: pointerDown answers false, and
    // the moves and the release that follow are dropped too.
    bool pointerDown(const glm::vec2& screen);
    void pointerMove(const glm::vec2& screen);
    void pointerUp(const glm::vec2& screen);
    bool pointerHeld() const { return held_; }             // as delivered so far
    bool eventsPending() const { return !queue_.empty(); } // for the next frame

    // Something over the game (an ad, a form) that takes the presses it
    // answers true for, at once, as they are made; none by default.
    void setPressClaim(std::function<bool(glm::vec2)> claim) { claim_ = std::move(claim); }
    // Sees every pointer event as it is made, claimed or not.
    enum class PointerEvent { Down, Move, Up };
    void setPointerObserver(std::function<void(PointerEvent, glm::vec2)> observer) {
        observer_ = std::move(observer);
    }

    // What a touch beginning at `screen` would go to now: a button, else the
    // collider hit, else nothing. While a modal panel is shown only its own
    // buttons can be reached; a touch anywhere else goes nowhere, and `modal`
    // names the panel that held it.
    struct Target {
        Button* button = nullptr;
        std::optional<RaycastHit> hit;
        GameObject* modal = nullptr;
    };
    Target targetAt(const glm::vec2& screen) const;

    // Control-script names: each resolver is asked in the order added (null:
    // not mine), then the engine's named objects, then objects by name.
    using NameResolver = std::function<GameObject*(std::string_view name)>;
    void addNameResolver(NameResolver resolver);
    // The active object `name` stands for; null with the reason in `error`.
    GameObject* resolve(std::string_view name, std::string& error) const;

    // Gestures by name, for scripts; `runFrames(n)` lets the app run between
    // pointer events. Each returns an error text, empty on success, and
    // touches nothing when a name is unknown or inactive, its point is off the
    // screen, or a touch there would reach something else or nothing.
    //  - tap: press, and release a frame later, at NAME's screen point (a
    //    widget: its rectangle's centre; a scene object: its position as the
    //    main camera sees it); two frames.
    //  - drag: press on FROM, move towards TO over 10 frames, release; 12
    //    frames. Between two scene objects the pointer ends over the point at
    //    FROM's height straight above TO, so an object dragged in the
    //    horizontal plane through itself lands over TO whatever the camera's
    //    tilt.
    using FrameRunner = std::function<void(int frames)>;
    std::string tap(std::string_view name, const FrameRunner& runFrames);
    std::string drag(std::string_view from, std::string_view to, const FrameRunner& runFrames);
    // The screen point a tap on NAME presses; none, with the reason in
    // `error`, when NAME is unknown or not on screen. For a page's tests,
    // which press there with a real pointer.
    std::optional<glm::vec2> pointOf(std::string_view name, std::string& error) const;

private:
    using EventType = PointerEvent;
    struct Event {
        EventType type;
        glm::vec2 screen;
    };

    void deliverEvents();
    void press(const glm::vec2& screen);
    void release(const glm::vec2& screen);
    void flushDrag();

    Engine* engine_;
    std::vector<Event> queue_;
    std::vector<NameResolver> resolvers_;
    std::function<bool(glm::vec2)> claim_;
    std::function<void(PointerEvent, glm::vec2)> observer_;
    bool claimed_ = false; // the press being made was claimed
    bool held_ = false;
    bool moved_ = false; // since the last OnTouchDrag
    glm::vec2 position_{0.0f};
    Ref<Button> pressedButton_;
    Ref<GameObject> pressedObject_;
};

} // namespace gyrix
