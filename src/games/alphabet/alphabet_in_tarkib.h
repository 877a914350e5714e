// One letter to build: its outline map, its pieces lying on the map, and
// two final pictures: the finished letter, then a word that begins with it
// under its picture. Init puts the letter back to its unplaced state at
// scale 1, so a letter can be played again in the same visit; the
// completion swaps the map for the finished letter, says the letter, and
// then shows the word.
#pragma once

#include <vector>

#include "games/alphabet/spiny_alphabet.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace kudak {

class AlphabetInTarkib : public Component {
  KUDAK_COMPONENT(AlphabetInTarkib)

  static constexpr int kMapOrder = 5;

  Ref<Object> finalShape_1;  // the finished letter
  Ref<Object> finalShape_2;  // the word picture, shown after it
  Ref<Object> flatMap;
  AudioClip nameAudio;       // said once the finished letter is shown
  AudioClip wordAudio;       // optional: said once the word is shown
  std::vector<Ref<Spiny_Alphabet>> flatShapesList;

  void Fields(FieldVisitor& v) override {
    v.Required("finalShape_1", finalShape_1);
    v.Required("finalShape_2", finalShape_2);
    v.Required("flatMap", flatMap);
    v("nameAudio", nameAudio);
    v("wordAudio", wordAudio);
    v.Required("flatShapesList", flatShapesList);
  }

  void Init();
  // 0.8 s, the map and pieces hidden, the letter faded in over 0.4 s and
  // then said; 2 s later the word faded in in its place; 2 s more, then
  // `onComplete`. Returns the sequence (run on the letter) for its owner.
  SequenceHandle ShapeCompleted(Action onComplete);
  Sequence ShapeCompleted_Co();
  // Stops a completion in progress and its fades (a new game started).
  void StopCompletion();

 private:
  SequenceHandle completion_;
};

}  // namespace kudak
