#pragma once
// Builds scene objects from scene and prefab files. Everything is built
// into a staging list first; on any error nothing is kept and the message
// names the file, the object, the component and the field.
//
// Scene file:   { "name": "...", "settings": {...}, "objects": [ <object>... ] }
// Prefab file:  <object>
// <object>:     { "name", "tag", "active", "position", "rotation" (Euler degrees),
//                 "scale", "components": [ {"type": "Road", "enabled": true, <field>: <value>...} ],
//                 "children": [ <object>... ] }
//               or { "prefab": "RoadSegment", "name", "tag", "active", "position", "rotation",
//                    "scale", "components": [ field overrides or additions on the root ] }
// References to objects are "/"-separated name paths from the file's root
// ("." is a prefab's own root); prefabs are named by file name.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"

namespace zv {

class SceneLoader {
public:
    using Staged = std::vector<std::unique_ptr<GameObject>>;

    // Reads a JSON file (comments allowed); errors give line and column.
    static bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
    static bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out,
                              std::string& error);

    static bool BuildScene(const nlohmann::json& doc, const std::string& file, Staged& out, std::string& error);
    static bool BuildPrefab(const PrefabAsset& prefab, Staged& out, std::string& error);
    // Builds the prefab into the objects of a tree of it that have been made
    // anew (they have its objects in its order, each with its components),
    // moving them to out; false when the tree does not fit the prefab.
    static bool BuildPrefabInto(const PrefabAsset& prefab, Staged& tree, Staged& out, std::string& error);
};

}  // namespace zv
