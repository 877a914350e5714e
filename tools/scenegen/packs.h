// The game packs. The Shapes and Alphabet packs hold their games
// (shapes_scene.h, alphabet_scene.h); until a game's own scene exists,
// its pack holds a small stand-in scene of the right name: the game's card
// and spoken name, and a way back to the main menu (the back key or the
// home button). Each pack is staged as a folder and written with the pack
// tool, signed with `signingKey`, and the signed pack list names them all.
#pragma once

#include <string>

namespace scenegen {
void WritePacks(const std::string& recipe, const std::string& assetDir, const std::string& stagingDir,
                const std::string& packTool, const std::string& signingKey, const std::string& outDir);
}
