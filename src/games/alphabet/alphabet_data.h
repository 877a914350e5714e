// One letter of the letter menu and of play: its card picture, the name the
// menu says, and the letter to build. The game's list of them is the
// carousel's order and the playing order; an entry's index is the letter's
// index everywhere in the game.
#pragma once

#include <vector>

#include "games/alphabet/alphabet_in_tarkib.h"
#include "platform/scene/asset.h"

namespace kudak {

struct AlphabetData {
  Sprite sprite;
  AudioClip audio;
  Ref<AlphabetInTarkib> alphabetStructure;

  void Fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("audio", audio);
    v("alphabetStructure", alphabetStructure);
  }
  bool Empty() const { return !sprite && !alphabetStructure.IsSet(); }
};

using AlphabetDataList = std::vector<AlphabetData>;

}  // namespace kudak
