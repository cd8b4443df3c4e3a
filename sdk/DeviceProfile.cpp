#include "sdk/DeviceProfile.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "sdk/StoreError.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace gyrix {

namespace {

using nlohmann::json;

// The names must stay in step with the "orientation" row of kChoices: a word accepted there but
// absent here would be read as Unknown.
const std::array<std::pair<std::string_view, DeviceOrientation>, 5> kOrientations{{
    {"portrait", DeviceOrientation::Portrait},
    {"portraitUpsideDown", DeviceOrientation::PortraitUpsideDown},
    {"landscapeLeft", DeviceOrientation::LandscapeLeft},
    {"landscapeRight", DeviceOrientation::LandscapeRight},
    {"unknown", DeviceOrientation::Unknown},
}};

// A network's members, with one member per ad format: each format's fill and
// load time (-1: the network's), the message of an unfilled load, a display
// failure (empty: none), and for rewarded formats when the reward arrives.
json networkDefaults(json network, std::initializer_list<const char*> fullScreen, bool admob) {
    auto format = [admob](bool isFullScreen, bool rewarded) {
        // The -1.0 is written as a decimal on purpose: sameKind takes a whole-number default to
        // mean whole numbers only, and a fill of 0.5 would then be refused.
        json f = {{"fill", -1.0}, {"loadSeconds", -1.0}, {"loadError", "No fill."}};
        // Banner and mrec stop here with three members, so a profile that sets
        // "admob.banner.displayError" is refused as an unknown member.
        if (!isFullScreen) return f;
        // The Admob SDK may complete a load with neither an ad nor an error.
        if (admob) f["noFill"] = "error";
        f["displayError"] = "";
        if (rewarded) f["rewardOrder"] = "beforeClose";
        return f;
    };
    // The prefix test also catches "rewardedInterstitial", which therefore gets a rewardOrder like
    // "rewarded" does.
    for (const char* name : fullScreen)
        network[name] = format(true, std::string_view(name).starts_with("rewarded"));
    network["banner"] = format(false, false);
    network["mrec"] = format(false, false);
    return network;
}

// Adding a member here is what makes a profile accept it, and the literal fixes its kind: 1500
// admits whole numbers, 0.0015 admits whole and decimal ones. Limits on the value need a row in
// the tables below as well; without one, a value of the right kind passes.
json builtInDefaults() {
    return {
        {"reachable", true},
        {"orientation", "portrait"},
        {"consent",
         {{"required", false},
          {"updateError", ""},
          {"formError", ""},
          {"canRequestAds", true},
          {"seconds", 0.2}}},
        {"remoteConfig",
         {{"dependencies", "Available"},
          {"online", true},
          {"values", json::object()},
          {"seconds", 0.3}}},
        {"admob",
         networkDefaults({{"initSeconds", 0.4},
                          {"initCompletes", true},
                          {"fill", 1.0},
                          {"loadSeconds", 1.0},
                          {"revenueMicros", 1500},
                          {"currency", "USD"},
                          {"paidOrder", "beforeClose"}},
                         {"interstitial", "rewarded", "rewardedInterstitial", "appOpen"}, true)},
        {"max", networkDefaults({{"initSeconds", 0.4},
                                 {"initCompletes", true},
                                 {"fill", 1.0},
                                 {"loadSeconds", 1.0},
                                 {"revenue", 0.0015},
                                 {"network", "AppLovin"},
                                 {"paidOrder", "beforeClose"}},
                                {"interstitial", "rewarded", "appOpen"}, false)},
        {"viewer",
         {{"acts", "headless"},
          {"watchSeconds", 5.0},
          {"watchesToEnd", true},
          {"closeSeconds", 2.0},
          {"clicks", false},
          {"clickSeconds", 1.0},
          {"clickLeavesApp", false},
          {"awaySeconds", 3.0}}},
        {"notifications", {{"permission", "granted"}, {"cancelError", ""}, {"sendError", ""}}},
        // The store's update service: what a check finds (staleness -1: not
        // given), how the download ends, and how completing it ends.
        {"appUpdate",
         {{"checkError", ""},
          {"available", false},
          {"stalenessDays", -1},
          {"priority", 0},
          {"checkSeconds", 0.3},
          {"startError", ""},
          {"startCompletes", true},
          {"startSeconds", 2.0},
          {"completeError", ""},
          {"completeSeconds", 0.5}}},
        {"review",
         {{"requestError", ""},
          {"requestSeconds", 0.3},
          {"launchError", ""},
          {"launchSeconds", 0.5},
          {"sheetSeconds", 3.0}}},
    };
}

// The numbers a member may take; the README lists them. Latencies stay within
// ten minutes: a stand-in that answers later is indistinguishable from one
// that never does, and a run should say so rather than wait.
struct NumberRange {
    // A dotted pattern as matches reads it, compared part by part with the full member name.
    std::string_view member;
    // Both ends are allowed values.
    double min, max;
    // Used just for the error message, in brackets after the limits.
    std::string_view unit;
};
constexpr double kMaxSeconds = 600;
// "*" stands for any one member name (the ad formats).
const std::array<NumberRange, 26> kRanges{{
    {"consent.seconds", 0, kMaxSeconds, "seconds"},
    {"remoteConfig.seconds", 0, kMaxSeconds, "seconds"},
    {"admob.initSeconds", 0, kMaxSeconds, "seconds"},
    {"admob.loadSeconds", 0, kMaxSeconds, "seconds"},
    {"admob.fill", 0, 1, "of requests"},
    {"admob.revenueMicros", 0, 1e9, "millionths"},
    {"admob.*.loadSeconds", -1, kMaxSeconds, "seconds, -1: the network's"},
    {"admob.*.fill", -1, 1, "of requests, -1: the network's"},
    {"max.initSeconds", 0, kMaxSeconds, "seconds"},
    {"max.loadSeconds", 0, kMaxSeconds, "seconds"},
    {"max.fill", 0, 1, "of requests"},
    {"max.revenue", 0, 1000, "per impression"},
    {"max.*.loadSeconds", -1, kMaxSeconds, "seconds, -1: the network's"},
    {"max.*.fill", -1, 1, "of requests, -1: the network's"},
    {"viewer.watchSeconds", 0, kMaxSeconds, "seconds"},
    {"viewer.closeSeconds", 0, kMaxSeconds, "seconds"},
    {"viewer.clickSeconds", 0, kMaxSeconds, "seconds"},
    {"viewer.awaySeconds", 0, kMaxSeconds, "seconds"},
    {"appUpdate.stalenessDays", -1, 36500, "days, -1: not given"},
    {"appUpdate.priority", 0, 5, "the update's priority"},
    {"appUpdate.checkSeconds", 0, kMaxSeconds, "seconds"},
    {"appUpdate.startSeconds", 0, kMaxSeconds, "seconds"},
    {"appUpdate.completeSeconds", 0, kMaxSeconds, "seconds"},
    {"review.requestSeconds", 0, kMaxSeconds, "seconds"},
    {"review.launchSeconds", 0, kMaxSeconds, "seconds"},
    {"review.sheetSeconds", 0, kMaxSeconds, "seconds"},
}};

// Texts that name a store error, or are empty for none.
const std::array<std::string_view, 5> kStoreErrorMembers{
    "appUpdate.checkError", "appUpdate.startError", "appUpdate.completeError",
    "review.requestError", "review.launchError"};

// Texts that take one of a few words.
struct Choice {
    // The member must have a text default, because the checker reads its value as a string once a
    // row matches.
    std::string_view member;
    std::string_view words; // comma-separated
};
// Words must be separated by exactly a comma and one space, the separator isOneOf looks for; the
// same string is shown to the user in the error message.
const std::array<Choice, 8> kChoices{{
    {"orientation", "portrait, portraitUpsideDown, landscapeLeft, landscapeRight, unknown"},
    {"admob.paidOrder", "beforeClose, afterClose"},
    {"max.paidOrder", "beforeClose, afterClose"},
    {"admob.*.rewardOrder", "beforeClose, afterClose, afterCloseHandled, afterNextShow"},
    {"max.*.rewardOrder", "beforeClose, afterClose, afterCloseHandled, afterNextShow"},
    {"admob.*.noFill", "error, empty"},
    {"viewer.acts", "headless, always, never"},
    {"notifications.permission", "granted, denied"},
}};

// Texts that name a currency: an ISO 4217 code, as the networks report it.
const std::array<std::string_view, 1> kCurrencyMembers{"admob.currency"};

// The spaces around the text make it match a whole code and not letters inside one, and the length
// test rules out a run of several codes such as "AED AFN". The search is case-sensitive.
bool isCurrencyCode(std::string_view text) {
    constexpr std::string_view codes = GYRIX_ISO_4217_CODES; // " AED AFN ... ZWL "
    return text.size() == 3 && codes.find(" " + std::string(text) + " ") != std::string_view::npos;
}

// Formats the limits for messages without trailing zeros: 600 gives "600" and 1e9 gives "1e+09".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Whether a dotted member name matches a pattern of the tables above.
bool matches(std::string_view pattern, std::string_view member) {
    // Compares one dotted part per round, and both names must run out together. "admob.*.fill"
    // matches "admob.banner.fill", but not "admob.fill": there "*" takes "fill" and the pattern
    // still has a part left.
    for (;;) {
        size_t p = pattern.find('.'), m = member.find('.');
        std::string_view head = pattern.substr(0, p), name = member.substr(0, m);
        if (head != "*" && head != name) return false;
        if (p == std::string_view::npos || m == std::string_view::npos)
            return p == std::string_view::npos && m == std::string_view::npos;
        pattern.remove_prefix(p + 1);
        member.remove_prefix(m + 1);
    }
}

// The first matching row wins, and null means the member has no numeric limits.
const NumberRange* rangeOf(std::string_view member) {
    for (const NumberRange& r : kRanges)
        if (matches(r.member, member)) return &r;
    return nullptr;
}

const Choice* choiceOf(std::string_view member) {
    for (const Choice& c : kChoices)
        if (matches(c.member, member)) return &c;
    return nullptr;
}

// Compares whole words, so "portrait" does not match merely because "portraitUpsideDown" begins
// with it.
bool isOneOf(std::string_view words, std::string_view word) {
    for (;;) {
        size_t comma = words.find(", ");
        if (words.substr(0, comma) == word) return true;
        if (comma == std::string_view::npos) return false;
        words.remove_prefix(comma + 2);
    }
}

// Keeps empty parts, so "a..b" gives "a", "" and "b", and an empty name gives one empty part. set
// relies on that to refuse malformed names.
std::vector<std::string> splitKey(std::string_view dotted) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = dotted.find('.', start);
        // Without a further dot the length is a huge number, which substr cuts to the rest of the
        // text.
        parts.emplace_back(dotted.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Whole numbers are tested before numbers in general, because the JSON library counts an integer
// as a number too.
const char* typeName(const json& v) {
    if (v.is_boolean()) return "true or false";
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    return "an object";
}

// Asymmetric for numbers: a decimal default accepts 1 as well as 1.5, while a whole-number default
// refuses even 3.0, which the library parses as a decimal. Null fits no default in the tree, so it
// cannot be used to delete a member of the schema.
bool sameKind(const json& schema, const json& v) {
    if (schema.is_boolean()) return v.is_boolean();
    if (schema.is_number_integer()) return v.is_number_integer();
    if (schema.is_number()) return v.is_number();
    if (schema.is_string()) return v.is_string();
    return v.is_object();
}

// Walks a patch alongside the defaults and collects the errors instead of stopping at the first,
// so one attempt reports several mistakes.
class Checker {
public:
    Checker(const std::set<std::string, std::less<>>& openMaps) : openMaps_(openMaps) {}
    std::vector<std::string> errors;

    // The value must be an object: merge's callers pass one, and the recursion enters a member
    // only after sameKind has confirmed it.
    void check(const json& schema, const json& value, const std::string& path) {
        for (auto& [name, v] : value.items()) {
            std::string key = path.empty() ? name : path + "." + name;
            if (!schema.contains(name)) {
                errors.push_back("unknown member '" + key + "'");
                continue;
            }
            // Indexing a constant JSON object needs an existing key, which the contains test above
            // guarantees.
            const json& s = schema[name];
            if (!sameKind(s, v)) {
                errors.push_back("'" + key + "' must be " + typeName(s) + ", not " +
                                 abbreviated(v.dump()));
                // The table checks below convert the value to text or a number, which would throw
                // for the wrong kind, so a mismatch ends the work on this member.
                continue;
            }
            if (const Choice* c = choiceOf(key); c && !isOneOf(c->words, v.get<std::string>()))
                errors.push_back("'" + key + "' must be one of " + std::string(c->words) +
                                 "; not " + abbreviated(v.dump()));
            // For example, "admob.fill" at 1.5 breaks the range 0 to 1, while "admob.banner.fill"
            // at -1 fits its own row. Negating the in-range test also refuses a NaN, for which
            // both comparisons are false.
            if (const NumberRange* r = rangeOf(key);
                r && !(v.get<double>() >= r->min && v.get<double>() <= r->max))
                errors.push_back("'" + key + "' must be from " + number(r->min) + " to " +
                                 number(r->max) + " (" + std::string(r->unit) + "), not " +
                                 abbreviated(v.dump()));
            if (std::find(kCurrencyMembers.begin(), kCurrencyMembers.end(), key) !=
                    kCurrencyMembers.end() &&
                !isCurrencyCode(v.get<std::string>()))
                errors.push_back("'" + key +
                                 "' must be an ISO 4217 currency code, three capital letters "
                                 "such as USD or EUR; not " +
                                 abbreviated(v.dump()));
            if (std::find(kStoreErrorMembers.begin(), kStoreErrorMembers.end(), key) !=
                    kStoreErrorMembers.end() &&
                !v.get<std::string>().empty() && !storeErrorNamed(v.get<std::string>()))
                errors.push_back("'" + key + "' must be empty or one of " + storeErrorNameList() +
                                 "; not " + abbreviated(v.dump()));
            // Members of an open map have names the defaults cannot know, so the walk stops there
            // and their contents go unchecked.
            if (s.is_object() && !openMaps_.contains(key)) check(s, v, key);
        }
    }

private:
    // Borrowed from the profile; the checker lives just for the length of one merge.
    const std::set<std::string, std::less<>>& openMaps_;
};

} // namespace

DeviceProfile& DeviceProfile::of(Engine& engine) {
    return engine.context<DeviceProfile>();
}

DeviceProfile& DeviceProfile::get() {
    return of(Engine::running());
}

// The defaults must be in place before reset copies them, and apply follows so that a headless
// engine gets its reachability before a profile is loaded.
DeviceProfile::DeviceProfile(Engine& engine)
    : engine_(engine), defaults_(builtInDefaults()), openMaps_{"remoteConfig.values"} {
    reset();
    apply();
}

void DeviceProfile::reset() {
    root_ = defaults_;
    given_ = json::object();
}

// The reason is collected in a local string, so the message can name the file, whether reading or
// checking failed. The caller may pass null for error.
bool DeviceProfile::loadFile(const std::filesystem::path& file, std::string* error) {
    std::string why;
    std::optional<json> profile = readJsonFile(file, why);
    if (!profile || !loadJson(*profile, &why)) {
        if (error) *error = "device profile '" + file.string() + "': " + why;
        return false;
    }
    return true;
}

bool DeviceProfile::loadJson(const nlohmann::json& profile, std::string* error) {
    if (!profile.is_object()) {
        if (error) *error = "a device profile is a JSON object, not " + abbreviated(profile.dump());
        return false;
    }
    // Merging starts from the defaults and not from the current tree, so a loaded profile replaces
    // earlier loads and set changes. The old state is kept aside and put back if the merge is
    // refused.
    json previousRoot = std::exchange(root_, defaults_);
    json previousGiven = std::exchange(given_, json::object());
    if (merge(profile, error)) return true;
    root_ = std::move(previousRoot);
    given_ = std::move(previousGiven);
    return false;
}

bool DeviceProfile::set(std::string_view assignment, std::string* error) {
    // Everything the profile holds is written out as JSON later, which carries only UTF-8.
    if (!isUtf8(assignment)) {
        if (error) *error = "a profile change must be UTF-8 text";
        return false;
    }
    // The first "=" ends the key, so the value may contain further ones. An empty key is refused,
    // but an empty value is allowed: "consent.updateError=" clears that text.
    size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        if (error) *error = "'" + abbreviated(assignment) + "' is not KEY=VALUE";
        return false;
    }
    std::string_view key = assignment.substr(0, eq);
    std::string text(assignment.substr(eq + 1));
    std::vector<std::string> parts = splitKey(key);
    // The patch built below nests one object per part, so the number of parts is bounded.
    if (parts.size() > size_t(kMaxJsonDepth)) {
        if (error)
            *error = "'" + abbreviated(key) + "' has more than " + std::to_string(kMaxJsonDepth) +
                     " parts";
        return false;
    }

    // Walk the members to the key's place: its default tells how to read the text.
    const json* schema = &defaults_;
    // Set once the walk has passed into an open map, where the remaining parts are free names and
    // have no default to look up.
    bool inOpenMap = false;
    std::string path;
    for (const std::string& part : parts) {
        if (part.empty()) {
            if (error) *error = "'" + abbreviated(key) + "' is not a dotted member name";
            return false;
        }
        path += (path.empty() ? "" : ".") + part;
        if (inOpenMap) continue;
        if (!schema->is_object() || !schema->contains(part)) {
            if (error) *error = "unknown member '" + abbreviated(path) + "'";
            return false;
        }
        schema = &(*schema)[part];
        // Naming the map itself leaves the flag off, so "remoteConfig.values=..." must supply a
        // whole object, while "remoteConfig.values.x=..." may hold any JSON value or plain text.
        inOpenMap = openMaps_.contains(path) && path != key;
    }
    // A value nested past the limit is refused, not taken as text.
    if (auto nesting = jsonNestingError(text)) {
        if (error) *error = "'" + abbreviated(path) + "': " + *nesting;
        return false;
    }
    std::string why;
    std::optional<json> parsed = parseJson(text, why);
    json value = parsed ? std::move(*parsed) : json();
    bool wantsText = !inOpenMap && schema->is_string();
    // Falls back to the raw text where text is acceptable. For "max.network", 3 becomes the text
    // "3", and a quoted "3" gives the same. In an open map 3 stays a number and an unparsable
    // hello becomes text. A parsed value of the wrong kind for a number or true/false member is
    // left for merge to refuse.
    if (!parsed || (wantsText && !value.is_string())) {
        if (!inOpenMap && !wantsText) {
            if (error)
                *error =
                    "'" + path + "' must be " + typeName(*schema) + ", not " + abbreviated(text);
            return false;
        }
        value = text;
    }
    json patch = value;
    // Wraps the value from the last part outwards: "viewer.clicks=true" becomes {"clicks": true},
    // then {"viewer": {"clicks": true}}.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        patch = json{{*it, std::move(patch)}};
    return merge(patch, error);
}

// All or nothing: with a single error neither tree changes, and the errors are joined with "; ".
bool DeviceProfile::merge(const nlohmann::json& patch, std::string* error) {
    Checker checker(openMaps_);
    // Checked against the defaults, not the current tree: after "consent.seconds=1" the current
    // value is a whole number, and using it as the schema would refuse 0.5 next.
    checker.check(defaults_, patch, "");
    if (!checker.errors.empty()) {
        if (error) {
            *error = checker.errors.front();
            for (size_t i = 1; i < checker.errors.size(); ++i)
                *error += "; " + checker.errors[i];
        }
        return false;
    }
    // A merge patch replaces the members it names and leaves their siblings. A null deletes its
    // member, which can happen only inside an open map, as the checker refuses null elsewhere.
    root_.merge_patch(patch);
    given_.merge_patch(patch);
    // Must follow both merges, since apply reads the value from one tree and whether it was given
    // from the other.
    apply();
    return true;
}

// The reference points into the live tree, which set, loadJson and reset alter, so read the value
// at once and do not keep it. An unknown name yields none_ instead of an error.
const nlohmann::json& DeviceProfile::at(std::string_view dottedKey) const {
    const json* at = &root_;
    for (const std::string& part : splitKey(dottedKey)) {
        if (!at->is_object() || !at->contains(part)) return none_;
        at = &(*at)[part];
    }
    return *at;
}

DeviceOrientation DeviceProfile::orientation() const {
    // Present without a test, because it is in the defaults and merge cannot remove it.
    const std::string name = root_["orientation"].get<std::string>();
    for (auto& [n, o] : kOrientations)
        if (n == name) return o;
    return DeviceOrientation::Unknown;
}

// "headless" means the viewer acts just when the engine has no window; "never" falls through to
// false.
bool DeviceProfile::viewerActs() const {
    const std::string acts = root_["viewer"]["acts"].get<std::string>();
    return acts == "always" || (acts == "headless" && engine_.headless());
}

void DeviceProfile::apply() const {
    // In a window the default is not forced on the app; a profile must name "reachable" itself. A
    // headless run takes the default too.
    if (engine_.headless() || given_.contains("reachable"))
        engine_.app().setReachabilityOverride(root_["reachable"].get<bool>());
}

} // namespace gyrix
