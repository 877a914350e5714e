/*
 * Binds the piece's shape type and name clip, along with the flat piece's fields, to their scene
 * names.
 */
#include "games/shapes/shape_spiny_tarkib.h"

namespace kudak {

void Shape_Spiny_Tarkib::Fields(FieldVisitor& v) {
  v("shapeType", shapeType);
  v("segment", segment);
  v("skelAnim", skelAnim);
  v("shapeNameAudio", shapeNameAudio);
  v("myCollider", myCollider);
  v("positionIndex", positionIndex);
  v("correctShapeLocated", correctShapeLocated);
}

}  // namespace kudak
