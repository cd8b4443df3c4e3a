#pragma once

#include "engine/core/GameObject.h"
#include "engine/scene_format/FieldReader.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace gyrix {

class SceneBuilder;

// Builds a scene's objects from its JSON description:
//   {"objects": [{"name", "tag", "active", "position", "rotation" (degrees),
//                 "scale", "template", "dontDestroyOnLoad", "instance",
//                 "components": [{"type": "TypeName", "enabled": bool, field: value...}],
//                 "children": [...]}]}
// Component types come from the ComponentRegistry. An object with "instance"
// is a copy of that template of the same file with its own overrides (see
// InstanceExpander). Returns false, logging every problem with the file and
// the object and field it concerns (a fault in a template once, with the
// number of instances it reaches), and leaves no object of the failed load
// behind. Objects nest at most kMaxObjectDepth deep, so a hostile file
// cannot exhaust the stack, and a scene holds at most kMaxSceneObjects with
// every instance expanded; both are told before anything is built. Root
// objects of a scene have names of their own.
constexpr int kMaxObjectDepth = 32;
constexpr size_t kMaxSceneObjects = 200000;

// Warnings (what builds but may be a mistake) are logged, or left out by a
// caller that builds the same description again and told them the first time.
enum class SceneWarnings { Logged, Quiet };

bool buildSceneFromFile(SceneBuilder& builder, const std::filesystem::path& file);
bool buildSceneFromJson(SceneBuilder& builder, const nlohmann::json& description,
                        const std::string& fileName,
                        SceneWarnings warnings = SceneWarnings::Logged);

// Where the scene description files are: $GYRIX_SCENE_DIR, else the scenes
// folder of the shipped data (see ShippedData.h).
std::filesystem::path sceneDirectory();

} // namespace gyrix
