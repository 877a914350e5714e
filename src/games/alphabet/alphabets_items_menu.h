// The letter menu: an endless carousel of letter cards that snaps to the
// card nearest its centre. The centre card is drawn full size and highest,
// the others smaller and lower; when the carousel rests, the centre card
// says its letter (a card younger than half a second stays silent). A tap
// on any card starts the game at that letter; the arrows step one card.
#pragma once

#include <vector>

#include "games/alphabet/alphabet_data.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"

namespace kudak {

class AlphabetMenuCell : public Component {
  KUDAK_COMPONENT(AlphabetMenuCell)

  Ref<Object> mContentRootObj;
  Ref<Image> image;
  Ref<Text> indexShower;
  Ref<Button> button;
  AlphabetData cellData;
  int cellIndex = 0;
  float loadedTime = 0;

  void Fields(FieldVisitor& v) override {
    v.Required("mContentRootObj", mContentRootObj);
    v("image", image);
    v("indexShower", indexShower);
    v.Required("button", button);
    v("cellData", cellData);
    v("cellIndex", cellIndex);
    v("loadedTime", loadedTime);
  }
  void Update() override;

  void SetCellData(const AlphabetData& data, int index);
  void SetCellNumber(int index);
  void InitializeButton();
  void SetCellToPlayAudioName();
};

class AlphabetsItemsMenu : public Component {
  KUDAK_COMPONENT(AlphabetsItemsMenu)

  Ref<ListView> listView;  // the carousel
  Ref<Button> previousButton, nextButton;
  float snapFinn = 20;
  std::vector<AlphabetData> data;
  bool initialized = false;
  float yPosOffsetCoefficient = 6;
  int scaleOffsetCoefficient = 700;

  void Fields(FieldVisitor& v) override {
    v.Required("listView", listView);
    v("previousButton", previousButton);
    v("nextButton", nextButton);
    v("snapFinn", snapFinn);
    v("data", data);
    v("initialized", initialized);
    v("yPosOffsetCoefficient", yPosOffsetCoefficient);
    v("scaleOffsetCoefficient", scaleOffsetCoefficient);
  }
  void Methods(MethodVisitor& m) override {
    m("ResetMenu", [this] { ResetMenu(); });
    m("JumpToCell", [this](int i) { JumpToCell(i); });
  }
  void LateUpdate() override;

  void SetMenu(const std::vector<AlphabetData>& letters);
  Object* OnGetItemByIndex(ListView& view, int index);
  void JumpToCell(int i);
  void ResetMenu();

 private:
  Subscriptions carousel_;
};

}  // namespace kudak
