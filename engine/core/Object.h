#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gyrix {

// Base of everything that lives in a scene (objects and components). Each
// instance owns a life token; Ref<T> watches it, so a reference to a destroyed
// object reads as null instead of dangling. A copy is a new object with a new
// token.
class Object {
public:
    Object() = default;
    Object(const Object&) : life_(std::make_shared<char>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> lifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

// While an object tree is being copied, every Ref copied into the new tree is
// noted here; afterwards the copy's references that pointed into the original
// tree are redirected to the matching parts of the copy.
class CloneFixups {
public:
    // Each original and its copy: filled while copying, sorted once before
    // the lookups (a copy of a scene maps a thousand of them).
    class Map {
    public:
        void reserve(size_t n) { pairs_.reserve(n); }
        void add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
        void sort() { std::sort(pairs_.begin(), pairs_.end(), Less{}); }
        // The copy of `original`, null when it was not copied; after sort().
        Object* find(const Object* original) const {
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original, Less{});
            return it != pairs_.end() && it->first == original ? it->second : nullptr;
        }

    private:
        using Pair = std::pair<const Object*, Object*>;
        struct Less {
            bool operator()(const Pair& a, const Pair& b) const { return less(a.first, b.first); }
            bool operator()(const Pair& a, const Object* b) const { return less(a.first, b); }
            std::less<const Object*> less;
        };
        std::vector<Pair> pairs_;
    };
    struct Slot {
        void* ref;
        void (*fix)(void* ref, const Map& map);
    };

    static bool active() { return current_ != nullptr; }
    static void note(Slot slot) {
        if (current_) current_->slots_.push_back(slot);
    }

private:
    std::vector<Slot> slots_;
    friend class CloneScope;
    static thread_local CloneFixups* current_;
};

// Collects the notes of one copy for its lifetime; apply() redirects them.
class CloneScope {
public:
    CloneScope() : previous_(CloneFixups::current_) { CloneFixups::current_ = &fixups_; }
    ~CloneScope() { CloneFixups::current_ = previous_; }
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;
    void apply(CloneFixups::Map& map) {
        CloneFixups::current_ = previous_;
        map.sort();
        for (auto& s : fixups_.slots_)
            s.fix(s.ref, map);
    }

private:
    CloneFixups* previous_;
    CloneFixups fixups_;
};

// A weak reference to an object or component: null once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) : ptr_(other.ptr_), life_(other.life_) { noteForClone(); }
    Ref& operator=(const Ref& other) = default;

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    void noteForClone() {
        if (!CloneFixups::active() || !ptr_) return;
        CloneFixups::note({this, [](void* self, const CloneFixups::Map& map) {
                               auto* ref = static_cast<Ref*>(self);
                               if (Object* copy = map.find(ref->ptr_))
                                   *ref = Ref(static_cast<T*>(copy));
                           }});
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

} // namespace gyrix
