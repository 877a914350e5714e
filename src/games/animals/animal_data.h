// One animal of the menu and of play: its animated picture for the menu
// cell, its spoken name and its puzzle. The game's list of them is its
// menu order and its play order.
#pragma once

#include <string>
#include <vector>

#include "games/animals/animal_puzzle_structure.h"
#include "platform/anim/rig.h"

namespace kudak {

struct AnimalData {
  Rig skelData;
  std::string skelMaterial;  // carried for the scene; nothing reads it
  AudioClip audio;           // optional
  Ref<AnimalPuzzleStructure> animalStructure;

  void Fields(FieldVisitor& v) {
    v("skelData", skelData);
    v("skelMaterial", skelMaterial);
    v("audio", audio);
    v("animalStructure", animalStructure);
  }
  bool Empty() const { return !skelData && !animalStructure.IsSet(); }
};

using AnimalDataList = std::vector<AnimalData>;

}  // namespace kudak
