/*
 * Turns the JSON fields of one component into typed C++ values. A read marks the field as used and
 * converts it at once; a value of the wrong type adds a message to the shared load context instead
 * of throwing, so one load can report several problems. Object references can't be converted at
 * once, because their targets may not exist yet, so they are queued in the context and finished
 * later, before the queued checks run.
 */
#include "engine/scene_format/FieldReader.h"

#include <climits>

namespace gyrix {

// The name is marked as read before any conversion, so a field with a bad value gets its type
// error but is not listed again by unread(). The pointer refers into fields_; null means the
// description lacks the field.
const nlohmann::json* FieldReader::take(std::string_view name) {
    auto it = fields_.find(std::string(name));
    if (it == fields_.end()) return nullptr;
    read_.insert(std::string(name));
    return &*it;
}

bool FieldReader::readJson(std::string_view name, nlohmann::json& out) {
    const nlohmann::json* v = take(name);
    if (v) out = *v;
    return v != nullptr;
}

void FieldReader::fail(std::string_view field, std::string_view why) {
    context_.errors.push_back(where_ + ", field '" + std::string(field) + "': " + std::string(why));
}

void FieldReader::warn(std::string_view field, std::string_view why) {
    context_.warnings.push_back(where_ + ", field '" + std::string(field) +
                                "': " + std::string(why));
}

void FieldReader::afterReferences(std::function<void()> check) {
    context_.pendingChecks.push_back(std::move(check));
}

std::vector<std::string> FieldReader::unread() const {
    std::vector<std::string> out;
    for (auto& [key, value] : fields_.items())
        if (key != "type" && key != "enabled" && !read_.contains(key)) out.push_back(key);
    return out;
}

std::string FieldReader::typeError(const std::string& field, const char* expected) const {
    return where_ + ", field '" + field + "': expected " + expected;
}

void FieldReader::convert(const nlohmann::json& v, bool& out, const std::string& field) {
    if (v.is_boolean())
        out = v.get<bool>();
    else
        context_.errors.push_back(typeError(field, "true or false"));
}

void FieldReader::convert(const nlohmann::json& v, int& out, const std::string& field) {
    // A JSON number written 3.0 is stored as floating point and is refused here. The comparison is
    // done in 64 bits, so 2147483648 gives an error rather than wrapping to a negative int.
    if (v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX)
        out = int(v.get<int64_t>());
    else
        context_.errors.push_back(typeError(field, "a 32-bit integer"));
}

void FieldReader::convert(const nlohmann::json& v, float& out, const std::string& field) {
    if (v.is_number())
        out = v.get<float>();
    else
        context_.errors.push_back(typeError(field, "a number"));
}

void FieldReader::convert(const nlohmann::json& v, double& out, const std::string& field) {
    if (v.is_number())
        out = v.get<double>();
    else
        context_.errors.push_back(typeError(field, "a number"));
}

void FieldReader::convert(const nlohmann::json& v, std::string& out, const std::string& field) {
    if (v.is_string())
        out = v.get<std::string>();
    else
        context_.errors.push_back(typeError(field, "a string"));
}

template <int N>
void FieldReader::readVec(const nlohmann::json& v, float* out, const std::string& field) {
    // Indexed by N, so the first two entries only fill the unused places 0 and 1.
    static const char* expected[] = {"", "", "an array of 2 numbers", "an array of 3 numbers",
                                     "an array of 4 numbers"};
    if (!v.is_array() || v.size() != N) {
        context_.errors.push_back(typeError(field, expected[N]));
        return;
    }
    for (int i = 0; i < N; ++i) {
        if (!v[size_t(i)].is_number()) {
            context_.errors.push_back(typeError(field, expected[N]));
            return;
        }
        out[i] = v[size_t(i)].get<float>();
    }
}

void FieldReader::convert(const nlohmann::json& v, glm::vec2& out, const std::string& field) {
    readVec<2>(v, &out.x, field);
}
void FieldReader::convert(const nlohmann::json& v, glm::vec3& out, const std::string& field) {
    readVec<3>(v, &out.x, field);
}
void FieldReader::convert(const nlohmann::json& v, glm::vec4& out, const std::string& field) {
    readVec<4>(v, &out.x, field);
}

// The queued function holds `out` by reference, so the component's member must stay at the same
// address until the pending references have run.
void FieldReader::convert(const nlohmann::json& v, Ref<GameObject>& out, const std::string& field) {
    resolveLater(v, field, [&out](GameObject& o) {
        out = Ref<GameObject>(o);
        return true;
    });
}

void FieldReader::resolveLater(const nlohmann::json& v, const std::string& field,
                               std::function<bool(GameObject&)> assign) {
    // Null returns without queuing anything, so the member keeps the value it had.
    if (v.is_null()) return; // an unset reference
    if (!v.is_string()) {
        context_.errors.push_back(typeError(field, "an object path"));
        return;
    }
    std::string path = v.get<std::string>();
    // The first matching rebase wins, hence the nearest template comes first. The '/' test keeps
    // matches to whole names: with from "Enemy" and to "Level/Enemy1", "Enemy/Gun" becomes
    // "Level/Enemy1/Gun", while "EnemyBoss" stays as it is.
    for (const PathRebase& r : rebases_)
        if (path.starts_with(r.from) &&
            (path.size() == r.from.size() || path[r.from.size()] == '/')) {
            path = r.to + path.substr(r.from.size());
            break;
        }
    // Copied now because the flag describes the object being read at this moment and may differ
    // when the queue runs.
    bool record = context_.recordNames;
    // Captures `this` for where_ and context_, so the reader must outlive the queue; path and
    // field are copied.
    context_.pendingRefs.push_back([this, path, field, record, assign = std::move(assign)] {
        GameObject* target = context_.findPath(path);
        if (!target) {
            context_.errors.push_back(where_ + ", field '" + field + "': no object '" + path + "'");
            return;
        }
        if (!assign(*target)) {
            context_.errors.push_back(where_ + ", field '" + field + "': object '" + path +
                                      "' lacks the component the field needs");
            return;
        }
        if (record && context_.recordName) context_.recordName(field, target);
    });
}

} // namespace gyrix
