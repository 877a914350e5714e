// scenegen: writes scenes that are computed from generated content.
//   scenegen animals RECIPE ASSET_DIR OUT
#include <cstdio>
#include <exception>
#include <string>

#include "animals_scene.h"

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "animals") {
    std::fprintf(stderr, "usage: scenegen animals RECIPE ASSET_DIR OUT\n");
    return 2;
  }
  try {
    scenegen::WriteAnimalsScene(argv[2], argv[3], argv[4]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scenegen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
