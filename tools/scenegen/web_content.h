// The browser build's content. The page preloads only what the app shell
// needs: the scenes reached from the intro without entering a game, every
// scene no game reaches, everything those scenes name, and whatever no
// game's scene names (the fonts among it). Every game, a built-in one too,
// comes as a signed pack the page fetches when the child first opens it:
//
// - a game with packs: each pack as the content build staged it, with the
//   files its scenes name that the page does not preload;
// - a built-in game: one pack "<scene>.pack" named after its manifest's
//   scene, holding every scene it reaches and the files they name that the
//   page does not preload.
//
// What a game's scenes reach is read from the scenes themselves: a string
// that is the path of a built file is a file they name (a rig's or a
// table's own names are followed too), a string that is the name of a
// built-in scene is a scene they reach. A game's reach stops at the scenes
// of the other games' manifests and at the shell's scenes. A file a pack
// cannot carry (pack.h's data kinds) stays in the preload.
#pragma once

#include <string>
#include <vector>

namespace scenegen {

// assetDir: the built content; stagingDir: the content build's staged
// packs (one folder per pack scene); outAssets: the preloaded content;
// outPacks: the packs and their signed list.
void WriteWebContent(const std::string& assetDir, const std::string& stagingDir, const std::string& packTool,
                     const std::string& signingKey, const std::string& outAssets, const std::string& outPacks,
                     const std::vector<std::string>& manifests);

}  // namespace scenegen
