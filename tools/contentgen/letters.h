// The alphabet game's content. A letter entry names one Persian letter; the
// tool draws its isolated form from the Naskh font and splits it into its
// connected parts (the body, each dot, the stroke of گ), so pieces put back
// in place give the true glyph. Beside the letter and its pieces it makes
// the outline map, the letter menu's card and, for a letter with a word,
// the word's picture: an emoji with the word written under it.
#pragma once

#include <string>
#include <vector>

#include "node.h"

namespace contentgen {

// The letters as the games number them: the games' name, value and the
// letter itself.
struct LetterKind {
  const char* name;  // "Che"
  int value;         // 6
  char32_t letter;   // U+0686
};
const std::vector<LetterKind>& LetterKinds();

// The main files a letter entry makes under `rel` ("pictures/alphabet/be").
std::vector<std::string> LetterOutputs(const Node& entry, const std::string& rel);

// Renders and writes them: rel.png (the letter), rel/piece_<i>.png and
// rel/outline_<i>.png (body first, then dots right to left), rel/map.png,
// rel/card.png, rel/word.png when the entry has a word, and rel/pieces.json
// naming the letter, its pieces' segments and its voices (under
// `voiceDir`). Returns the files written, relative to outDir.
std::vector<std::string> MakeLetter(const Node& entry, const std::string& outDir, const std::string& rel,
                                    const std::string& voiceDir);

}  // namespace contentgen
