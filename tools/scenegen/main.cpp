// scenegen: writes scenes that are computed from generated content.
//   scenegen animals RECIPE ASSET_DIR OUT
//   scenegen packs RECIPE ASSET_DIR STAGING_DIR PACK_TOOL SIGNING_KEY OUT_DIR
//   scenegen classic_levels OUT_DIR
//   scenegen classic OUT_DIR
#include <cstdio>
#include <exception>
#include <string>

#include "animals_scene.h"
#include "classic_hub_scene.h"
#include "classic_levels_scene.h"
#include "packs.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "animals" && argc == 5) || (mode == "packs" && argc == 8) || (mode == "classic_levels" && argc == 3) ||
        (mode == "classic" && argc == 3))) {
    std::fprintf(stderr, "usage: scenegen animals RECIPE ASSET_DIR OUT\n"
                         "       scenegen packs RECIPE ASSET_DIR STAGING_DIR PACK_TOOL SIGNING_KEY OUT_DIR\n"
                         "       scenegen classic_levels OUT_DIR\n"
                         "       scenegen classic OUT_DIR\n");
    return 2;
  }
  try {
    if (mode == "animals") scenegen::WriteAnimalsScene(argv[2], argv[3], argv[4]);
    else if (mode == "classic_levels") scenegen::WriteClassicLevelScenes(argv[2]);
    else if (mode == "classic") scenegen::WriteClassicHubScenes(argv[2]);
    else scenegen::WritePacks(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scenegen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
