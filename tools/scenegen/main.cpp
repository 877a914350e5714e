// scenegen: writes scenes that are computed from generated content.
//   scenegen scene SOURCE_DIR MANIFEST SCENE ASSET_DIR
//   scenegen packs SOURCE_DIR ASSET_DIR STAGING_DIR PACK_TOOL SIGNING_KEY OUT_DIR MANIFEST...
//   scenegen classic_levels OUT_DIR
//   scenegen classic OUT_DIR MANIFEST...
//   scenegen web ASSET_DIR STAGING_DIR PACK_TOOL SIGNING_KEY OUT_ASSETS OUT_PACKS MANIFEST...
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "classic_hub_scene.h"
#include "classic_levels_scene.h"
#include "packs.h"
#include "web_content.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "scene" && argc == 6) || (mode == "packs" && argc >= 8) || (mode == "classic_levels" && argc == 3) ||
        (mode == "classic" && argc >= 3) || (mode == "web" && argc >= 9))) {
    std::fprintf(stderr, "usage: scenegen scene SOURCE_DIR MANIFEST SCENE ASSET_DIR\n"
                         "       scenegen packs SOURCE_DIR ASSET_DIR STAGING_DIR PACK_TOOL SIGNING_KEY OUT_DIR MANIFEST...\n"
                         "       scenegen classic_levels OUT_DIR\n"
                         "       scenegen classic OUT_DIR MANIFEST...\n"
                         "       scenegen web ASSET_DIR STAGING_DIR PACK_TOOL SIGNING_KEY OUT_ASSETS OUT_PACKS MANIFEST...\n");
    return 2;
  }
  try {
    if (mode == "scene") {
      scenegen::WriteBuiltInScene(argv[2], argv[3], argv[4], argv[5]);
    } else if (mode == "classic_levels") {
      scenegen::WriteClassicLevelScenes(argv[2]);
    } else if (mode == "classic") {
      scenegen::WriteClassicHubScenes(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else if (mode == "web") {
      scenegen::WriteWebContent(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7],
                                std::vector<std::string>(argv + 8, argv + argc));
    } else {
      scenegen::WritePacks(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], std::vector<std::string>(argv + 8, argv + argc));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scenegen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
