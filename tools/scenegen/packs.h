// The game packs, as the games' manifests (src/games/<game>/game.json)
// list them: each pack's scene is written by the generator the manifest
// names (games.h); a pack without one holds a small stand-in scene of the
// right name: the game's card and spoken name, and a way back to the main
// menu (the back key or the home button). Each pack is staged as a folder
// and written with the pack tool. Built-in scenes a manifest lists go to
// the built assets' scenes/ folder.
// Each pack is signed with `signingKey`, and the signed pack list names
// them all.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
void WritePacks(const std::string& sourceDir, const std::string& assetDir, const std::string& stagingDir,
                const std::string& packTool, const std::string& signingKey, const std::string& outDir,
                const std::vector<std::string>& manifests);
// Runs a tool (the pack tool) and waits for it; throws when it fails.
void RunTool(const std::vector<std::string>& args);
void WriteBuiltInScene(const std::string& sourceDir, const std::string& manifest, const std::string& scene,
                       const std::string& assetDir);
}
