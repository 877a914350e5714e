// kudak-pack: builds and checks game packs.
//   kudak-pack build DIR OUT.pack [--name NAME]
//   kudak-pack check FILE.pack
#include <cstdio>
#include <string>

#include "pack_writer.h"
#include "platform/core/log.h"
#include "platform/pack/pack.h"
#include "platform/core/world.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kudak-pack build DIR OUT.pack [--name NAME]\n       kudak-pack check FILE.pack\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  if (command == "build") {
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--name")) return Usage();
    std::string error;
    if (!kudak::packtool::BuildPackFromDirectory(argv[2], argv[3], argc == 6 ? argv[5] : "", &error)) {
      std::fprintf(stderr, "kudak-pack: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (command == "check" && argc == 3) {
    kudak::World world;
    kudak::PackHandle pack = world.System<kudak::Packs>().OpenFile(argv[2]);
    if (!pack) return 1;  // the reason is already logged
    std::printf("%s: %zu scenes\n", pack.name().c_str(), pack.ScenePaths().size());
    for (const std::string& s : pack.ScenePaths()) std::printf("  %s\n", s.c_str());
    return 0;
  }
  return Usage();
}
