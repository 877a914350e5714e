// A piece's rig for the build-from-pieces games' tests: the animations the
// pieces play ("idle", "play", "end-t", a second each) over a picture of
// their own, so pieces that name one picture look alike. The picture is a
// PNG head alone, which is all the headless front end reads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/io/files.h"

namespace kudak::test {

// Writes rigs/NAME.rig showing pictures/NAME.png; returns the rig's path.
inline std::string WritePieceRig(const std::string& assetDir, const std::string& name) {
  Files::MakeDirectories(assetDir + "/rigs");
  Files::MakeDirectories(assetDir + "/pictures");
  Files::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                      0,    0,   0,   64,  0,    0,    0,    64,  8, 6, 0, 0,  0,   0,   0,   0, 0};
  Files::WriteAtomic(assetDir + "/pictures/" + name + ".png", png);
  const std::string rig = "rigs/" + name + ".rig";
  const std::string text = R"({"picture": "pictures/)" + name + R"(.png", "size": [1.2, 1.2], "default": "idle",
      "animations": {"idle": {"duration": 1}, "play": {"duration": 1}, "end-t": {"duration": 1}}})";
  Files::WriteAtomic(assetDir + "/" + rig, std::string_view(text));
  return rig;
}

}  // namespace kudak::test
