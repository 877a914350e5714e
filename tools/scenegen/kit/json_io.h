// Reading the recipes and content descriptions scenegen builds from, and
// writing the scenes it makes.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace scenegen {

// Ordered, so a scene file lists its keys in the order the generator set
// them and two builds of the same content write the same bytes.
using Json = nlohmann::ordered_json;

// Throws with the path when the file is missing or not JSON.
Json ReadJson(const std::string& path);

// Any document, written beside `path` first (its folder made) and renamed
// over it.
void WriteJsonFile(const std::string& path, const Json& document);

// The scene {"objects": objects}, written beside `path` first and renamed
// over it, so a failed build never leaves half a scene behind.
void WriteScene(const std::string& path, const Json& objects);

}  // namespace scenegen
