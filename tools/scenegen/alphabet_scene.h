// The Alphabet game's scene "7_Alphabet", staged for its pack: every letter
// of the recipe (in the games' letter order) with its outline map, its
// pieces on the map (from its pieces.json), the finished letter and its
// word picture; the side tray with its two slots; the letter carousel of
// cards; the pause panel with resume, menu and home; the coin counter.
// Each piece gets a small rig of its own (its picture, "idle" and "play"),
// written beside the scene. Writes into the pack's staging folder and
// returns the built assets of the letters the scene names, which the pack
// must carry; shell pictures, shared sounds and fonts come from the app.
#pragma once

#include <string>
#include <vector>

namespace scenegen {
std::vector<std::string> WriteAlphabetScene(const std::string& recipe, const std::string& assetDir,
                                            const std::string& stageDir);
}
