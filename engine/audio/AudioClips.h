#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene_format/FieldTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

// The clips by name, so scene descriptions can name the sound a field plays.
// It starts with the game's synthesised sounds:
//   "hit1", "hit2", "hit3"  short impacts
//   "merge", "spawn", "unlock", "battleStart", "win", "lose", "collect"
//   "button", "whoosh", "appear", "barCollision"  interface effects
//   "music"  a melody that loops seamlessly
// Clips added with add() belong to the engine of the calling thread.
class AudioClips {
public:
    static AudioClipPtr get(std::string_view name); // null when there is no such clip
    // Adds a clip under its name, replacing one of the same name.
    static void add(AudioClip clip);

    // Reads a scene field naming a clip, or a list of them: a missing field
    // leaves `out` as it is, null stands for no clip, and an unknown name is
    // reported on the field.
    static void read(FieldReader& fields, std::string_view field, AudioClipPtr& out);
    static void read(FieldReader& fields, std::string_view field, std::vector<AudioClipPtr>& out);
};

// A clip field names a clip of AudioClips; null is no clip.
template <> struct FieldType<AudioClipPtr> {
    static std::string name() { return "clip name"; }
    static void read(FieldReader& f, std::string_view name, AudioClipPtr& out) {
        AudioClips::read(f, name, out);
    }
    static nlohmann::json toJson(const AudioClipPtr& clip) {
        return clip ? nlohmann::json(clip->name()) : nlohmann::json();
    }
};
template <> struct FieldType<std::vector<AudioClipPtr>> {
    static std::string name() { return "array of clip names"; }
    static void read(FieldReader& f, std::string_view name, std::vector<AudioClipPtr>& out) {
        AudioClips::read(f, name, out);
    }
    static nlohmann::json toJson(const std::vector<AudioClipPtr>& clips) {
        nlohmann::json out = nlohmann::json::array();
        for (const AudioClipPtr& clip : clips)
            out.push_back(FieldType<AudioClipPtr>::toJson(clip));
        return out;
    }
};

} // namespace gyrix
