// What the game's benches open alike: the game with a fixed seed on a data
// folder of its own, and a 1280 x 720 window without vsync.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/io/files.h"
#include "platform/sdl/desktop_front_end.h"

namespace kudak::bench {

inline AppOptions GameOptions(const char* bench, const char* argv0, const std::string& assets) {
  AppOptions o;
  o.dataDir = (std::filesystem::temp_directory_path() /
               ("kudak-" + std::string(bench) + "-" + std::to_string(::getpid())))
                  .string();
  o.assetRoot = assets.empty() ? DefaultAssetRoot(argv0) : assets;
  o.seed = 1;
  o.seedSet = true;
  o.script = "bench";
  return o;
}

// The window; with ASSET_ROOT, the game's fonts too. Null, said why, when it
// cannot open.
inline std::unique_ptr<DesktopFrontEnd> OpenWindow(const char* bench, DesktopFrontEnd::Options fo = {},
                                                   const std::string& assetRoot = "") {
  fo.width = 1280;
  fo.height = 720;
  fo.vsync = false;
  if (!assetRoot.empty()) fo.fontDirs = {Files::Join(assetRoot, "fonts"), "/usr/share/fonts/truetype/noto"};
  std::string error;
  auto fe = DesktopFrontEnd::Open(fo, error);
  if (!fe) std::fprintf(stderr, "%s: %s\n", bench, error.c_str());
  return fe;
}

}  // namespace kudak::bench
