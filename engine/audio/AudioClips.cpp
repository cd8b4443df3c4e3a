/*
 * Supplies audio clips by name from two maps: the synthesised set, built on first use and shared
 * by the whole process, and the clips added to the running engine. Scene fields go through the
 * same lookup, so a description can name a clip of either kind, provided it was added before the
 * field is read.
 */
#include "engine/audio/AudioClips.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"

#include <array>
#include <map>

namespace gyrix {

namespace {

using ClipMap = std::map<std::string, AudioClipPtr, std::less<>>;

// Plays the pitches in turn, each for noteSeconds, so the 16 notes of "music" at 0.25 s last about
// 4 s. The parts take copies of the name, which is moved only once they are all made.
AudioClip notes(std::string name, std::initializer_list<float> hz, float noteSeconds,
                float volume) {
    std::vector<AudioClip> parts;
    for (float f : hz)
        parts.push_back(AudioClip::tone(name, f, noteSeconds, volume));
    return AudioClip::sequence(std::move(name), parts);
}

ClipMap builtIn() {
    // Pitches of the C major scale around middle C, in Hz.
    constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.00f,
                    A4 = 440.00f, C5 = 523.25f, E5 = 659.25f, G5 = 783.99f, C6 = 1046.50f;
    std::array clips{
        AudioClip::noiseBurst("hit1", 0.08f, 1, 0.8f),
        AudioClip::noiseBurst("hit2", 0.10f, 2, 0.8f),
        AudioClip::noiseBurst("hit3", 0.13f, 3, 0.8f),
        AudioClip::sweep("merge", 300, 900, 0.25f, 0.6f),
        notes("spawn", {G4, C5}, 0.06f, 0.5f),
        notes("unlock", {C5, E5, G5, C6}, 0.09f, 0.6f),
        AudioClip::sweep("battleStart", 120, 480, 0.5f, 0.7f),
        notes("win", {C5, E5, G5, C6, G5, C6}, 0.12f, 0.6f),
        AudioClip::sweep("lose", 440, 110, 0.8f, 0.6f),
        notes("collect", {E5, G5, C6}, 0.07f, 0.6f),
        AudioClip::tone("button", 880, 0.04f, 0.4f),
        AudioClip::noiseBurst("whoosh", 0.3f, 4, 0.4f),
        AudioClip::sweep("appear", 600, 1200, 0.12f, 0.4f),
        AudioClip::tone("barCollision", 180, 0.1f, 0.5f),
        notes("music", {C4, E4, G4, E4, F4, A4, C5, A4, G4, E4, D4, G4, C4, E4, G4, C5}, 0.25f,
              0.25f),
    };
    ClipMap out;
    for (AudioClip& clip : clips) {
        // The key is copied out first because the clip, name included, is moved from in the next
        // statement.
        std::string name = clip.name();
        out[name] = std::make_shared<const AudioClip>(std::move(clip));
    }
    return out;
}

// The synthesised sounds are made once and never change, so every engine
// shares them; clips added at run time belong to their engine.
const ClipMap& builtInClips() {
    // A function-local static is initialised once even when several threads arrive together, so
    // engines on different threads can share the map, which is only read afterwards.
    static const ClipMap clips = builtIn();
    return clips;
}

struct AddedClips {
    ClipMap clips;
};

// A clip name, or null for no clip.
void resolve(FieldReader& fields, const std::string& field, const nlohmann::json& value,
             AudioClipPtr& out) {
    // Null clears the field, while the two failing branches leave `out` as it was.
    if (value.is_null()) {
        out = nullptr;
    } else if (!value.is_string()) {
        fields.fail(field, "expected the name of an audio clip");
    } else if (AudioClipPtr clip = AudioClips::get(value.get<std::string>())) {
        out = std::move(clip);
    } else {
        fields.fail(field, "no audio clip named '" + value.get<std::string>() + "'");
    }
}

} // namespace

AudioClipPtr AudioClips::get(std::string_view name) {
    // Added clips are searched first, so one named "hit1" hides the synthesised "hit1" for this
    // engine and leaves other engines' sound unchanged.
    const ClipMap& added = Engine::running().context<AddedClips>().clips;
    if (auto it = added.find(name); it != added.end()) return it->second;
    auto it = builtInClips().find(name);
    return it == builtInClips().end() ? nullptr : it->second;
}

void AudioClips::add(AudioClip clip) {
    std::string name = clip.name();
    Engine::running().context<AddedClips>().clips[name] =
        std::make_shared<const AudioClip>(std::move(clip));
}

void AudioClips::read(FieldReader& fields, std::string_view field, AudioClipPtr& out) {
    nlohmann::json value;
    if (fields.readJson(field, value)) resolve(fields, std::string(field), value, out);
}

void AudioClips::read(FieldReader& fields, std::string_view field, std::vector<AudioClipPtr>& out) {
    nlohmann::json value;
    if (!fields.readJson(field, value)) return;
    if (!value.is_array()) {
        fields.fail(field, "expected an array of audio clip names");
        return;
    }
    // Sizes the list up front with no clip in each place, so entries keep their index even when
    // one doesn't resolve, and nothing of the old list remains. An empty array empties the list.
    out.assign(value.size(), nullptr);
    // Each entry is reported under its own index: the third name in a field "sounds" is
    // "sounds:2".
    for (size_t i = 0; i < value.size(); ++i)
        resolve(fields, std::string(field) + ":" + std::to_string(i), value[i], out[i]);
}

} // namespace gyrix
