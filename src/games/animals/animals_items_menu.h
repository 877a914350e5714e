// The animal menu: an endless carousel of animal cells that snaps to the
// cell nearest its centre. The centre cell is drawn full size and highest;
// its neighbours shrink and sink. When the carousel rests, the centre
// animal plays and says its name; a drag sends every animal back to idle.
// A tap on a cell starts the puzzle at that animal.
#pragma once

#include <vector>

#include "games/animals/animal_data.h"
#include "platform/core/component.h"
#include "platform/ui/list_view.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/ui/text.h"
#include "platform/ui/button.h"

namespace kudak {

class AnimalMenuCell : public Component {
  KUDAK_COMPONENT(AnimalMenuCell)

  Ref<Object> mContentRootObj;
  Ref<SkeletalAnimation> skelGraph;
  Ref<Text> indexShower;
  Ref<Button> button;
  AnimalData cellData;
  int cellIndex = 0;
  float loadedTime = 0;

  void Fields(FieldVisitor& v) override {
    v("mContentRootObj", mContentRootObj);
    v("skelGraph", skelGraph);
    v("indexShower", indexShower);
    v("button", button);
    v("cellData", cellData);
    v("cellIndex", cellIndex);
    v("loadedTime", loadedTime);
  }
  void Update() override;

  void SetCellData(const AnimalData& data, int index);
  void SetCellToPlayAnimForMenu();
  void SetCellToIdleAnimForMenu();

 private:
  Sequence PlayForMenu_Co();
  SequenceHandle speaking_;
};

class AnimalsItemsMenu : public Component {
  KUDAK_COMPONENT(AnimalsItemsMenu)

  Ref<ListView> listView;  // the carousel
  Ref<Button> previousButton, nextButton;
  float snapFinn = 20;
  float yPosOffsetCoefficient = 6;
  int scaleOffsetCoefficient = 700;
  std::vector<AnimalData> data;
  bool initialized = false;

  void Fields(FieldVisitor& v) override {
    v("listView", listView);
    v("previousButton", previousButton);
    v("nextButton", nextButton);
    v("snapFinn", snapFinn);
    v("yPosOffsetCoefficient", yPosOffsetCoefficient);
    v("scaleOffsetCoefficient", scaleOffsetCoefficient);
    v("data", data);
    v("initialized", initialized);
  }
  void LateUpdate() override;

  void SetMenu(const std::vector<AnimalData>& animals);
  void ResetMenu();
  void Jump(int i);

 private:
  Object* ItemProvider(ListView& view, int index);
  AnimalMenuCell* CellOf(const ListView::Item& item) const;
  Subscriptions carousel_;
};

}  // namespace kudak
