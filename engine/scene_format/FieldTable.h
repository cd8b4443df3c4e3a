#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene_format/FieldReader.h"

#include <functional>
#include <glm/glm.hpp>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace gyrix {

class ComponentRegistry;

// How a field's type is named in the reference, read from a scene and shown
// as a value (defaults, state). A type beyond these specialises FieldType
// next to its own definition, with the same three members.
template <class T> struct FieldType;

// The types FieldReader converts itself.
template <class T> struct ReadByFieldReader {
    static void read(FieldReader& f, std::string_view name, T& out) { f.read(name, out); }
};

// A float shown with the fewest digits that read back as the same float (0.3, not 0.30000001).
double shortestDouble(float value);

template <> struct FieldType<bool> : ReadByFieldReader<bool> {
    static std::string name() { return "true or false"; }
    static nlohmann::json toJson(bool v) { return v; }
};
template <> struct FieldType<int> : ReadByFieldReader<int> {
    static std::string name() { return "integer"; }
    static nlohmann::json toJson(int v) { return v; }
};
template <> struct FieldType<float> : ReadByFieldReader<float> {
    static std::string name() { return "number"; }
    static nlohmann::json toJson(float v) { return shortestDouble(v); }
};
template <> struct FieldType<double> : ReadByFieldReader<double> {
    static std::string name() { return "number"; }
    static nlohmann::json toJson(double v) { return v; }
};
template <> struct FieldType<std::string> : ReadByFieldReader<std::string> {
    static std::string name() { return "text"; }
    static nlohmann::json toJson(const std::string& v) { return v; }
};
template <glm::length_t N>
struct FieldType<glm::vec<N, float, glm::defaultp>>
    : ReadByFieldReader<glm::vec<N, float, glm::defaultp>> {
    static std::string name() { return std::to_string(N) + " numbers"; }
    static nlohmann::json toJson(const glm::vec<N, float, glm::defaultp>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i)
            out.push_back(shortestDouble(v[i]));
        return out;
    }
};
template <> struct FieldType<Ref<GameObject>> : ReadByFieldReader<Ref<GameObject>> {
    static std::string name() { return "object path"; }
    static nlohmann::json toJson(const Ref<GameObject>& v) {
        return v ? nlohmann::json(v->name) : nlohmann::json();
    }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldType<Ref<T>> : ReadByFieldReader<Ref<T>> {
    static std::string name() { return "object path (with " + std::string(T::TypeName) + ")"; }
    static nlohmann::json toJson(const Ref<T>& v) {
        return v ? nlohmann::json(v->gameObject().name) : nlohmann::json();
    }
};
template <class T> struct FieldType<std::vector<T>> : ReadByFieldReader<std::vector<T>> {
    static std::string name() { return "array of " + FieldType<T>::name(); }
    static nlohmann::json toJson(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const T& item : v)
            out.push_back(FieldType<T>::toJson(item));
        return out;
    }
};
// Times are a component's own state, never scene data: they are only shown.
template <> struct FieldType<UtcTime> {
    static std::string name() { return "UTC time"; }
    static nlohmann::json toJson(UtcTime v) { return formatIsoTime(v); }
};

// "'x' is not one of a, b, c"
std::string notOneOf(const std::string& given, const std::vector<std::string>& names);

// A limit is checked, and reported, on the value as written (0.1, not 0.100000001).
template <class N> double asDouble(N v) {
    if constexpr (std::is_same_v<N, float>)
        return shortestDouble(v);
    else
        return double(v);
}

// One field as the reference shows it.
struct FieldDoc {
    std::string name;
    std::string type;
    std::string unit;
    std::string limits;       // "> 0", "0..1", "one of a, b"; empty: any value of the type
    std::string defaultValue; // as JSON; empty for a secret
    std::string meaning;
    bool shown = false; // also in the control script's state output
};

// The scene fields of one component type, each declared once with its name,
// member, unit, limits and meaning. The one table reads a scene description's
// fields, checks their limits (naming file, object and field), shows the
// public ones in the state output and prints the scene-format reference,
// where the defaults come from a freshly made component, so they never drift
// from the code. Build it with FieldTable<C> in the component's .cpp.
class FieldTableBase {
public:
    virtual ~FieldTableBase() = default;

    const std::string& meaning() const { return meaning_; }
    // The rules its checks keep, as the reference states them.
    const std::vector<std::string>& rules() const { return rules_; }

    // Reads the fields the description gives (one that is absent leaves its
    // member as it is), then checks every field's limits and runs the checks.
    void load(Component& component, FieldReader& fields) const;
    // The fields marked shown, by name.
    nlohmann::json publicState(const Component& component) const;
    // Every scene field, with its default taken from `defaults`.
    std::vector<FieldDoc> describe(const Component& defaults) const;
    // The scene fields holding numbers that state neither a unit nor a limit.
    std::vector<std::string> undocumentedNumbers() const;

    struct Bound {
        double value;
        bool inclusive;
    };
    // "> 0", "0..1", "<= 10" (empty without bounds).
    static std::string limitText(const std::optional<Bound>& low, const std::optional<Bound>& high);

protected:
    struct Entry {
        std::string name, type, unit, meaning;
        std::optional<Bound> low, high;
        std::vector<std::string> choices; // the names a text or choice field takes
        bool shown = false, secret = false, inScene = true, checkChoices = false;
        std::function<void(Component&, FieldReader&)> read;
        std::function<nlohmann::json(const Component&)> value;
        // The numbers the limits apply to (each coordinate, each element); null: none.
        std::function<std::vector<double>(const Component&)> numbers;
        std::function<std::string(const Component&)> text; // for checked text choices
    };

    explicit FieldTableBase(std::string meaning) : meaning_(std::move(meaning)) {}
    Entry& last();
    void checkLimits(const Entry& e, const Component& c, FieldReader& fields) const;

    std::string meaning_;
    std::vector<Entry> entries_;
    std::vector<std::function<void(const Component&, FieldReader&)>> checks_;
    std::vector<std::string> rules_;
};

template <class C> class FieldTable final : public FieldTableBase {
public:
    // `meaning`: what the component is for, one line.
    explicit FieldTable(std::string meaning) : FieldTableBase(std::move(meaning)) {}

    // A field backed by a member (of C or of a base of C).
    template <class T, class Owner>
    requires std::is_base_of_v<Owner, C> FieldTable& field(std::string name, T Owner::*member,
                                                           std::string meaning) {
        Entry& e = add(std::move(name), FieldType<T>::name(), std::move(meaning));
        e.read = [member, n = e.name](Component& c, FieldReader& f) {
            FieldType<T>::read(f, n, static_cast<C&>(c).*member);
        };
        e.value = [member](const Component& c) {
            return FieldType<T>::toJson(static_cast<const C&>(c).*member);
        };
        setNumbers<T>(e, [member](const Component& c) -> const T& {
            return static_cast<const C&>(c).*member;
        });
        if constexpr (std::is_same_v<T, std::string>)
            e.text = [member](const Component& c) { return static_cast<const C&>(c).*member; };
        return *this;
    }

    // A field behind a getter and a setter (the setter may clamp).
    template <class T, class Owner>
    requires std::is_base_of_v<Owner, C> FieldTable&
    field(std::string name, T (Owner::*get)() const, void (Owner::*set)(T), std::string meaning) {
        Entry& e = add(std::move(name), FieldType<T>::name(), std::move(meaning));
        e.read = [get, set, n = e.name](Component& c, FieldReader& f) {
            C& self = static_cast<C&>(c);
            T v = (self.*get)();
            FieldType<T>::read(f, n, v);
            (self.*set)(v);
        };
        e.value = [get](const Component& c) {
            return FieldType<T>::toJson((static_cast<const C&>(c).*get)());
        };
        return *this;
    }

    // An enumeration field, written in a scene as one of `names` (in the
    // order of the enumerators).
    template <class E, class Owner>
    requires std::is_enum_v<E> && std::is_base_of_v<Owner, C> FieldTable&
    choice(std::string name, E Owner::*member, std::vector<std::string> names,
           std::string meaning) {
        Entry& e = add(std::move(name), "text", std::move(meaning));
        e.choices = std::move(names);
        e.read = [member, n = e.name, names = e.choices](Component& c, FieldReader& f) {
            if (!f.has(n)) return;
            // A value that is not text is reported by read() and leaves the member as it is.
            std::string given = names.at(size_t(static_cast<C&>(c).*member));
            f.read(n, given);
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == given) {
                    static_cast<C&>(c).*member = E(i);
                    return;
                }
            f.fail(n, notOneOf(given, names));
        };
        e.value = [member, names = e.choices](const Component& c) {
            return nlohmann::json(names.at(size_t(static_cast<const C&>(c).*member)));
        };
        return *this;
    }

    // A member shown in the state output but never set by a scene.
    template <class T, class Owner>
    requires std::is_base_of_v<Owner, C> FieldTable& state(std::string name, T Owner::*member,
                                                           std::string meaning) {
        Entry& e = add(std::move(name), FieldType<T>::name(), std::move(meaning));
        e.inScene = false;
        e.shown = true;
        e.value = [member](const Component& c) {
            return FieldType<T>::toJson(static_cast<const C&>(c).*member);
        };
        return *this;
    }

    // Modifiers of the field declared last.
    FieldTable& unit(std::string unit) {
        last().unit = std::move(unit);
        return *this;
    }
    FieldTable& atLeast(double v) { return low(v, true); }
    FieldTable& above(double v) { return low(v, false); }
    FieldTable& atMost(double v) { return high(v, true); }
    FieldTable& below(double v) { return high(v, false); }
    FieldTable& range(double lowest, double highest) { return low(lowest, true).atMost(highest); }
    // A text field that must be one of these.
    FieldTable& oneOf(std::vector<std::string> names) {
        Entry& e = last();
        e.choices = std::move(names);
        e.checkChoices = true;
        return *this;
    }
    // Every field declared after this is shown in the state output.
    FieldTable& showFields() {
        showAll_ = true;
        return *this;
    }
    // Shown in the control script's state output.
    FieldTable& shown() {
        last().shown = true;
        return *this;
    }
    // Never shown anywhere: not in the state, not as a default in the reference.
    FieldTable& secret() {
        last().secret = true;
        last().shown = false;
        return *this;
    }

    // A rule that spans fields, or looks at the objects fields name: it runs
    // once every reference of the file is resolved and reports through
    // FieldReader::fail. `says` states the rule for the reference, one line each.
    FieldTable& check(std::function<void(const C&, FieldReader&)> rule,
                      std::vector<std::string> says = {}) {
        checks_.push_back([rule = std::move(rule)](const Component& c, FieldReader& f) {
            rule(static_cast<const C&>(c), f);
        });
        rules_.insert(rules_.end(), says.begin(), says.end());
        return *this;
    }

private:
    Entry& add(std::string name, std::string type, std::string meaning) {
        Entry& e = entries_.emplace_back();
        e.name = std::move(name);
        e.type = std::move(type);
        e.meaning = std::move(meaning);
        e.shown = showAll_;
        return e;
    }
    FieldTable& low(double v, bool inclusive) {
        last().low = Bound{v, inclusive};
        return *this;
    }
    FieldTable& high(double v, bool inclusive) {
        last().high = Bound{v, inclusive};
        return *this;
    }
    bool showAll_ = false;

    template <class T, class Get> static void setNumbers(Entry& e, Get get) {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            e.numbers = [get](const Component& c) { return std::vector<double>{asDouble(get(c))}; };
        } else if constexpr (requires(T v) { glm::length_t(T::length()); }) {
            e.numbers = [get](const Component& c) {
                std::vector<double> out;
                const T& v = get(c);
                for (glm::length_t i = 0; i < T::length(); ++i)
                    out.push_back(asDouble(v[i]));
                return out;
            };
        } else if constexpr (requires(T v) {
                                 requires std::is_arithmetic_v<typename T::value_type>;
                                 v.begin();
                             } &&
                             !std::is_same_v<T, std::string>) {
            e.numbers = [get](const Component& c) {
                const T& v = get(c);
                return std::vector<double>(v.begin(), v.end());
            };
        }
    }
};

// Prints the scene-format reference (Markdown): every registered component
// type with its fields, types, units, limits, defaults and meanings.
// Throws std::invalid_argument, before writing anything, when a number field
// states neither its unit nor its limits ("Type.field" for each).
void describeComponents(const ComponentRegistry& registry, std::ostream& out);

} // namespace gyrix
