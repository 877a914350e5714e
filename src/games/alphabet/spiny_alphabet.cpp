/*
 * Exposes a letter piece's fields to a visitor, its placement state (positionIndex,
 * correctShapeLocated) along with its type and sounds.
 */
#include "games/alphabet/spiny_alphabet.h"

namespace kudak {

void Spiny_Alphabet::Fields(FieldVisitor& v) {
  v("alphabetType", alphabetType);
  v("segment", segment);
  v("skelAnim", skelAnim);
  v("nameAudio", nameAudio);
  v("fantasyAudio", fantasyAudio);
  v("myCollider", myCollider);
  v("positionIndex", positionIndex);
  v("correctShapeLocated", correctShapeLocated);
}

}  // namespace kudak
