// A goods basket on the stall and the marker on each of its goods pictures.
// The basket template holds a few basket pictures and one picture for every
// good; Initialize shows one basket picture at random and the picture of
// its good one draw order above it, and mirrors the basket for the right
// half of the row. The basket carries its hit area on the layer
// "SabadeMive"; the shop copies its good from there.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "kit/enums.h"

namespace kudak {

class FruitType : public Component {
  KUDAK_COMPONENT(FruitType)

  Enums::Mive fruitType = Enums::Mive::Anar;

  void Fields(FieldVisitor& v) override { v("fruitType", fruitType); }
};

class SabadeMive : public Component {
  KUDAK_COMPONENT(SabadeMive)

  // --- scene configuration
  std::vector<Ref<Object>> sabadha;   // alternative basket pictures
  std::vector<Ref<FruitType>> mives;  // one goods picture per good

  // --- run time
  Enums::Mive currentFruitType = Enums::Mive::Anar;

  void Fields(FieldVisitor& v) override;

  void Initialize(Enums::Mive miveType, int sortingOrder, int scaleCoefficient);
  // The goods picture of `miveType`; null when the basket has none.
  FruitType* FindPicture(Enums::Mive miveType) const;
};

}  // namespace kudak
