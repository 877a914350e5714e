// The world's asset library: the built-in asset directory (the config's
// asset root), the cache shared with pack sources, and the parents' own
// recordings of the voices, which stand in for the clips they replace.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/asset.h"
#include "platform/core/world.h"

namespace kudak {

class AssetLibrary : public WorldSystem {
 public:
  explicit AssetLibrary(World& world)
      : WorldSystem(world), builtin_(std::make_shared<DirectorySource>(world.config().assetRoot)) {
    // A parent's own recording of a voice line, kept in the data directory
    // under the clip's own path, is played in its place.
    if (!world.config().dataDir.empty())
      cache_.SetStandIns(std::make_shared<DirectorySource>(world.config().dataDir), kRecordedPrefix);
  }

  static constexpr const char* kRecordedPrefix = "voices/";

  const std::shared_ptr<const AssetSource>& builtin() const { return builtin_; }
  AssetCache& cache() { return cache_; }

  template <class T> AssetRef<T> Load(std::string_view path) { return LoadAsset<T>(cache_, builtin_, path); }
  template <class T> AssetRef<T> Load(const std::shared_ptr<const AssetSource>& source, std::string_view path) {
    return LoadAsset<T>(cache_, source, path);
  }

 private:
  std::shared_ptr<const AssetSource> builtin_;
  AssetCache cache_;
};

}  // namespace kudak
