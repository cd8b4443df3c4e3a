#include "engine/ui/TouchInput.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/LandscapeRect.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiZone.h"
#include "engine/ui/UiZoneTrigger.h"

#include <cmath>
#include <cstdio>

namespace gyrix {

namespace {

// Frames a `drag` spends moving the pointer from FROM to TO.
constexpr int dragMoveFrames = 10;

bool isAncestor(const GameObject& ancestor, const GameObject& of) {
    for (Transform* at = of.transform().parent(); at; at = at->parent())
        if (&at->gameObject() == &ancestor) return true;
    return false;
}

// The object itself or a part of it (a collider on a child of a unit).
bool isPartOf(const GameObject& part, const GameObject& whole) {
    return &part == &whole || isAncestor(whole, part);
}

std::string inQuotes(std::string_view name) {
    return "'" + std::string(name) + "'";
}

std::string pixels(const glm::vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", double(p.x), double(p.y));
    return text;
}

bool onScreen(Engine& engine, const glm::vec2& p) {
    glm::vec2 size = Screen::of(engine).size();
    return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

// Where a script touches an object: the centre of a widget, else the screen
// point of the object's position (`world`, when given, stands in for it).
// Empty with the reason in `error` when it is not on the screen.
std::optional<glm::vec2> screenPointOf(Engine& engine, GameObject& object, std::string_view name,
                                       std::string& error,
                                       std::optional<glm::vec3> world = std::nullopt) {
    if (auto* rect = object.getComponent<RectTransform>(); rect && !world) {
        glm::vec2 centre = rect->screenRect().center();
        if (onScreen(engine, centre)) return centre;
        error = inQuotes(name) + " is off the screen at " + pixels(centre);
        return std::nullopt;
    }
    Camera* camera = Camera::main(engine);
    if (!camera) {
        error = "there is no main camera to find " + inQuotes(name) + " on the screen";
        return std::nullopt;
    }
    glm::vec3 p = camera->WorldToScreenPoint(world.value_or(object.transform().position()));
    if (!(p.z > 0)) {
        error = inQuotes(name) + " is behind the main camera";
        return std::nullopt;
    }
    if (!onScreen(engine, glm::vec2(p))) {
        error = inQuotes(name) + " is off the screen at " + pixels(glm::vec2(p));
        return std::nullopt;
    }
    return glm::vec2(p);
}

// Whether a touch at `point` would reach `object`; the reason when not.
std::string checkTouchable(const TouchInput& input, GameObject& object, std::string_view name,
                           const glm::vec2& point) {
    TouchInput::Target target = input.targetAt(point);
    if (target.modal && !isPartOf(object, *target.modal))
        return inQuotes(name) + " is behind the open " + inQuotes(target.modal->name) +
               ", which holds every touch";
    GameObject* reached = target.button ? &target.button->gameObject()
                          : target.hit  ? target.hit->gameObject
                                        : nullptr;
    if (!reached) return "nothing to touch at " + inQuotes(name) + " " + pixels(point);
    if (!isPartOf(*reached, object))
        return inQuotes(name) + " is covered by " + inQuotes(reached->name) + " at " +
               pixels(point);
    if (target.button && !target.button->interactable)
        return "button " + inQuotes(reached->name) + " is not interactable";
    return {};
}

// Where the pointer goes for `drag FROM TO` between two scene objects: the
// point at FROM's height straight above or below TO, so an object dragged
// in the horizontal plane through itself, as drags on a board are, ends
// over TO.
glm::vec3 dropPointOver(const GameObject& from, const GameObject& to) {
    glm::vec3 target = to.transform().position();
    return {target.x, from.transform().position().y, target.z};
}

} // namespace

void sendToComponents(GameObject& object, const std::function<void(Component&)>& hook) {
    // The receivers are the components there when delivery begins; one a hook
    // adds waits for the next event.
    std::vector<Ref<Component>> receivers;
    for (Component* c : object.getComponents<Component>())
        receivers.emplace_back(c);
    for (auto& c : receivers)
        if (c && c->isActiveAndEnabled()) hook(*c);
}

void installTouchInput(Engine& engine) {
    auto& registry = ComponentRegistry::of(engine);
    registry.add<Camera>();
    registry.add<RectTransform>();
    registry.add<Text>();
    registry.add<Image>();
    registry.add<Slider>();
    registry.add<Button>();
    registry.add<UiZone>();
    registry.add<UiZoneTrigger>();
    registry.add<ModalPanel>();
    registry.add<LandscapeRect>();
    TouchInput::of(engine);
}

// The engine runs no hook once its services are going, so `this` outlives the hook's use.
TouchInput::TouchInput(Engine& engine) : engine_(&engine) {
    engine.addStageHook(FrameStage::Input, [this] { deliverEvents(); });
}

TouchInput& TouchInput::of(Engine& engine) {
    return engine.context<TouchInput>();
}

bool TouchInput::pointerDown(const glm::vec2& screen) {
    if (observer_) observer_(EventType::Down, screen);
    if (claimed_) return false;
    if (claim_ && claim_(screen)) {
        claimed_ = true;
        return false;
    }
    queue_.push_back({EventType::Down, screen});
    return true;
}
void TouchInput::pointerMove(const glm::vec2& screen) {
    if (observer_) observer_(EventType::Move, screen);
    if (!claimed_) queue_.push_back({EventType::Move, screen});
}
void TouchInput::pointerUp(const glm::vec2& screen) {
    if (observer_) observer_(EventType::Up, screen);
    if (claimed_)
        claimed_ = false;
    else
        queue_.push_back({EventType::Up, screen});
}

TouchInput::Target TouchInput::targetAt(const glm::vec2& screen) const {
    auto rects = RectTransform::drawOrder(*engine_);
    // A shown modal panel is drawn last and reaches no further than itself.
    GameObject* modal = rects.empty() ? nullptr : ModalPanel::holding(rects.back()->gameObject());
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        if (modal && !isPartOf((*it)->gameObject(), *modal)) break;
        auto* button = (*it)->gameObject().getComponent<Button>();
        if (button && button->isActiveAndEnabled() && (*it)->screenRect().contains(screen))
            return {button, std::nullopt, nullptr};
    }
    if (modal) return {nullptr, std::nullopt, modal};
    Camera* camera = Camera::main(*engine_);
    if (!camera) return {};
    return {nullptr,
            Physics::raycast(*engine_, camera->ScreenPointToRay(screen), camera->farClipPlane),
            nullptr};
}

void TouchInput::deliverEvents() {
    // Events queued by the hooks below wait for the next frame.
    std::vector<Event> events;
    events.swap(queue_);
    for (auto e = events.begin(); e != events.end(); ++e) {
        switch (e->type) {
        case EventType::Down:
            if (!held_) press(e->screen);
            break;
        case EventType::Move:
            if (held_) {
                position_ = e->screen;
                moved_ = true;
            }
            break;
        case EventType::Up:
            // A drag and its release in one frame (a slow frame, a quick
            // flick) would drop the object before a frame has seen it over
            // its target: the release waits for the next frame.
            if (held_ && moved_) {
                queue_.insert(queue_.begin(), e, events.end());
                flushDrag();
                return;
            }
            if (held_) release(e->screen);
            break;
        }
    }
    flushDrag();
}

void TouchInput::press(const glm::vec2& screen) {
    held_ = true;
    moved_ = false;
    position_ = screen;
    Target target = targetAt(screen);
    if (target.button) {
        pressedButton_ = target.button;
    } else if (target.hit) {
        pressedObject_ = target.hit->gameObject;
        Touch touch{screen};
        sendToComponents(*target.hit->gameObject, [&](Component& c) { c.OnTouchDown(touch); });
    }
}

void TouchInput::flushDrag() {
    if (!held_ || !moved_) return;
    moved_ = false;
    Touch touch{position_};
    if (GameObject* o = pressedObject_.get())
        sendToComponents(*o, [&](Component& c) { c.OnTouchDrag(touch); });
}

void TouchInput::release(const glm::vec2& screen) {
    position_ = screen;
    flushDrag();
    held_ = false;
    Ref<Button> button = pressedButton_;
    Ref<GameObject> object = pressedObject_;
    pressedButton_ = nullptr;
    pressedObject_ = nullptr;
    Touch touch{screen};
    if (button) {
        auto* rect = button->gameObject().getComponent<RectTransform>();
        if (rect && rect->screenRect().contains(screen)) button->click();
    } else if (object) {
        sendToComponents(*object, [&](Component& c) { c.OnTouchUp(touch); });
    }
}

void TouchInput::addNameResolver(NameResolver resolver) {
    if (resolver) resolvers_.push_back(std::move(resolver));
}

GameObject* TouchInput::resolve(std::string_view name, std::string& error) const {
    GameObject* found = nullptr;
    for (auto& r : resolvers_)
        if ((found = r(name))) break;
    if (!found) found = engine_->namedObject(name);
    if (!found) found = engine_->find(name);
    if (!found)
        for (GameObject* o : engine_->liveObjects())
            if (o->name == name) {
                found = o;
                break;
            }
    if (!found) {
        error = "no object named " + inQuotes(name);
        return nullptr;
    }
    if (!found->activeInHierarchy()) {
        error = inQuotes(name) + " is not active";
        return nullptr;
    }
    return found;
}

std::string TouchInput::tap(std::string_view name, const FrameRunner& runFrames) {
    std::string error;
    GameObject* object = resolve(name, error);
    if (!object) return "tap: " + error;
    auto point = screenPointOf(*engine_, *object, name, error);
    if (!point) return "tap: " + error;
    if (error = checkTouchable(*this, *object, name, *point); !error.empty())
        return "tap: " + error;
    pointerDown(*point);
    runFrames(1);
    pointerUp(*point);
    runFrames(1);
    return {};
}

std::optional<glm::vec2> TouchInput::pointOf(std::string_view name, std::string& error) const {
    GameObject* object = resolve(name, error);
    if (!object) return std::nullopt;
    return screenPointOf(*engine_, *object, name, error);
}

std::string TouchInput::drag(std::string_view fromName, std::string_view toName,
                             const FrameRunner& runFrames) {
    std::string error;
    GameObject* from = resolve(fromName, error);
    if (!from) return "drag: " + error;
    GameObject* to = resolve(toName, error);
    if (!to) return "drag: " + error;
    auto start = screenPointOf(*engine_, *from, fromName, error);
    if (!start) return "drag: " + error;
    if (error = checkTouchable(*this, *from, fromName, *start); !error.empty())
        return "drag: " + error;
    std::optional<glm::vec3> over;
    if (!from->getComponent<RectTransform>() && !to->getComponent<RectTransform>())
        over = dropPointOver(*from, *to);
    auto end = screenPointOf(*engine_, *to, toName, error, over);
    if (!end) return "drag: " + error;

    pointerDown(*start);
    runFrames(1);
    for (int i = 1; i <= dragMoveFrames; ++i) {
        pointerMove(glm::mix(*start, *end, float(i) / dragMoveFrames));
        runFrames(1);
    }
    pointerUp(*end);
    runFrames(1);
    return {};
}

} // namespace gyrix
