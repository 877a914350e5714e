// A scene source in memory, standing in for the scenes folder or a pack:
// scene texts by name, with an optional asset source for what they name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/scene_manager.h"

namespace kudak::test {

class MemoryScenes : public SceneSource {
 public:
  std::map<std::string, std::string> scenes;
  std::shared_ptr<const AssetSource> assets;
  std::optional<FoundScene> Find(std::string_view n) const override {
    auto it = scenes.find(std::string(n));
    if (it == scenes.end()) return std::nullopt;
    return FoundScene{it->first, it->first + ".scene", it->second, assets};
  }
};

}  // namespace kudak::test
