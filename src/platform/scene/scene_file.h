// Scene files: JSON documents listing objects, their components and field
// values (docs/architecture.md, "Content, scenes and packs"). Loading is
// strict: an unknown component type, unknown field, wrong value type,
// dangling reference or a required reference left unset (fields.h) is an
// error naming the file, the object and the field, and nothing of the scene
// is created.
//
//   {"objects": [
//     {"name": "Menu", "active": true, "position": [0, 1], "layer": "UI",
//      "components": [{"type": "MainMenuController", "button_2": "/Menu/Animals"}],
//      "children": [ ... ]}]}
//
// References are paths within the scene ("/Root/Child", or "./Child"
// relative to the component's own object); a component reference names the
// object that carries the component. Asset fields are paths within the
// scene's asset source. A field whose name a component's own keys take
// ("type", "enabled") is written inside "fields": {"fields": {"type": 3}}.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/settings.h"

namespace kudak {

class World;
class Object;
class AssetSource;
struct SceneDocument;  // a parsed file; opaque outside the loader

// Parses `text`; nullptr with `error` set when it is not a scene document
// or is over the limits (larger, or nested deeper; checked before parsing).
std::shared_ptr<const SceneDocument> ParseScene(std::string_view text, std::string fileName, std::string* error,
                                                const SceneLimits& limits = {});

// Creates the document's objects inside an open batch of the world (the
// caller ends the batch, which runs Awake). On error nothing is created.
bool InstantiateScene(World& world, const SceneDocument& doc, const std::shared_ptr<const AssetSource>& assets,
                      std::string* error, std::vector<Object*>* roots = nullptr);

const std::string& SceneFileName(const SceneDocument& doc);

// The files of the given kinds a document names (field values ending in
// one of `extensions`, such as ".png"), each once, in the order they first
// appear.
std::vector<std::string> SceneAssetPaths(const SceneDocument& doc, const std::vector<std::string_view>& extensions);

}  // namespace kudak
