#include "engine/scene_format/FieldTable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/NumberText.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace gyrix {

namespace {

std::string number(double v) {
    return shortestText(v);
}

bool within(double v, const std::optional<FieldTableBase::Bound>& low,
            const std::optional<FieldTableBase::Bound>& high) {
    if (std::isnan(v)) return false;
    if (low && (low->inclusive ? v < low->value : v <= low->value)) return false;
    if (high && (high->inclusive ? v > high->value : v >= high->value)) return false;
    return true;
}

// Markdown table cells hold no pipes or line breaks.
std::string cell(std::string text) {
    std::string out;
    for (char ch : text) {
        if (ch == '|')
            out += "\\|";
        else if (ch == '\n')
            out += ' ';
        else
            out += ch;
    }
    return out;
}

std::string oneOfText(const std::vector<std::string>& names) {
    std::string out = "one of ";
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + names[i];
    return out;
}

} // namespace

double shortestDouble(float value) {
    if (!std::isfinite(value)) return double(value);
    double out = 0;
    parseNumber(shortestText(value), out);
    return out;
}

std::string notOneOf(const std::string& given, const std::vector<std::string>& names) {
    return "'" + given + "' is not " + oneOfText(names);
}

std::string FieldTableBase::limitText(const std::optional<Bound>& low,
                                      const std::optional<Bound>& high) {
    if (low && high && low->inclusive && high->inclusive)
        return number(low->value) + ".." + number(high->value);
    std::string out;
    if (low) out = (low->inclusive ? ">= " : "> ") + number(low->value);
    if (high)
        out += (low ? " and " : "") + std::string(high->inclusive ? "<= " : "< ") +
               number(high->value);
    return out;
}

FieldTableBase::Entry& FieldTableBase::last() {
    return entries_.back();
}

void FieldTableBase::load(Component& component, FieldReader& fields) const {
    for (const Entry& e : entries_)
        if (e.inScene) e.read(component, fields);
    for (const Entry& e : entries_)
        if (e.inScene) checkLimits(e, component, fields);
    for (auto& rule : checks_)
        fields.afterReferences([&rule, &component, &fields] { rule(component, fields); });
}

void FieldTableBase::checkLimits(const Entry& e, const Component& c, FieldReader& fields) const {
    if ((e.low || e.high) && e.numbers) {
        std::vector<double> values = e.numbers(c);
        for (double v : values)
            if (!within(v, e.low, e.high)) {
                std::string limits = limitText(e.low, e.high);
                bool range = limits.find("..") != std::string::npos;
                fields.fail(e.name, std::string(values.size() == 1 ? "" : "each value ") +
                                        "must be " + (range ? "within " : "") + limits +
                                        (e.unit.empty() ? "" : " " + e.unit) + " (got " +
                                        number(v) + ")");
                break;
            }
    }
    if (e.checkChoices && e.text) {
        std::string v = e.text(c);
        if (std::find(e.choices.begin(), e.choices.end(), v) == e.choices.end())
            fields.fail(e.name, notOneOf(v, e.choices));
    }
}

nlohmann::json FieldTableBase::publicState(const Component& component) const {
    nlohmann::json state = nlohmann::json::object();
    for (const Entry& e : entries_)
        if (e.shown) state[e.name] = e.value(component);
    return state;
}

std::vector<FieldDoc> FieldTableBase::describe(const Component& defaults) const {
    std::vector<FieldDoc> docs;
    for (const Entry& e : entries_) {
        if (!e.inScene) continue;
        FieldDoc d;
        d.name = e.name;
        d.type = e.type;
        d.unit = e.unit;
        d.limits = e.choices.empty() ? limitText(e.low, e.high) : oneOfText(e.choices);
        if (!e.secret) d.defaultValue = e.value(defaults).dump();
        d.meaning = e.meaning;
        d.shown = e.shown;
        docs.push_back(std::move(d));
    }
    return docs;
}

std::vector<std::string> FieldTableBase::undocumentedNumbers() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        if (e.inScene && e.numbers && e.unit.empty() && !e.low && !e.high && e.choices.empty())
            names.push_back(e.name);
    return names;
}

void describeComponents(const ComponentRegistry& registry, std::ostream& out) {
    std::string undocumented;
    for (const std::string& type : registry.typeNames())
        if (const FieldTableBase* table = registry.fields(type))
            for (const std::string& field : table->undocumentedNumbers())
                undocumented += (undocumented.empty() ? "" : ", ") + type + "." + field;
    if (!undocumented.empty())
        throw std::invalid_argument("a number field states neither its unit nor its limits: " +
                                    undocumented);
    out << "# Scene format: the components\n\n"
           "Generated by `gyrix --describe-components`; do not edit by hand.\n\n"
           "A scene file is `{\"objects\": [...]}`. An object has a `name` and\n"
           "optionally `tag`, `active`, `position`, `rotation` (degrees), `scale`,\n"
           "`template` (a copy source, not in play), `instance` (the path of a\n"
           "template it copies, overriding components by type and children by\n"
           "name; see README, \"Instances\"), `dontDestroyOnLoad`, `components` and\n"
           "`children`. A component is `{\"type\": \"TypeName\", \"enabled\": true,\n"
           "field: value, ...}`; a field left out keeps its default. A value of the\n"
           "wrong type or outside its limits, a field the component does not have,\n"
           "or a broken scene rule stops the load with an error naming the file,\n"
           "the object and the field. Object paths run from a root of the scene\n"
           "(`Canvas/Controls/SpawnBtn`); `null` is no object; an array element is\n"
           "named `field:index`. Fields marked *state* also appear in the control\n"
           "script's `state` output.\n";
    for (const std::string& type : registry.typeNames()) {
        out << "\n## " << type << "\n\n";
        const FieldTableBase* table = registry.fields(type);
        if (!table) {
            out << "Declares no field table.\n";
            continue;
        }
        if (!table->meaning().empty()) out << table->meaning() << "\n\n";
        std::unique_ptr<Component> defaults = registry.make(type);
        std::vector<FieldDoc> docs = table->describe(*defaults);
        if (docs.empty()) {
            out << "No fields.\n";
            continue;
        }
        out << "| Field | Type | Unit | Limits | Default | Meaning |\n"
               "|---|---|---|---|---|---|\n";
        for (const FieldDoc& d : docs)
            out << "| `" << d.name << "` | " << cell(d.type) << " | " << cell(d.unit) << " | "
                << cell(d.limits) << " | "
                << (d.defaultValue.empty() ? "(secret)" : "`" + cell(d.defaultValue) + "`") << " | "
                << cell(d.meaning) << (d.shown ? " *state*" : "") << " |\n";
        if (!table->rules().empty()) {
            out << "\nChecked when the scene loads:\n\n";
            for (const std::string& rule : table->rules())
                out << "- " << rule << "\n";
        }
    }
}

} // namespace gyrix
