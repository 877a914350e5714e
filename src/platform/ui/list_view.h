// The recycling list view: an endless (or counted) horizontal list on a
// canvas. Cells are made on demand by an item provider, from a template,
// and recycled when they leave the view. A finger drags the list; on
// release the cell nearest the snap centre (the view's middle) glides
// there, and the snap finishes once it is closer than the threshold. The
// view reports the start of a drag, the end of a snap, and each shown
// cell's distance from the snap centre. A press is the list's only where
// nothing else that takes taps lies above it; a list hidden mid-drag
// settles on the nearest cell when it is shown again.
//
// Positions are canvas units along X; item i's centre sits at
// i * itemSpacing - scroll relative to the view's own origin.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/input.h"

namespace kudak {

class ListView : public Component {
  KUDAK_COMPONENT(ListView)

  struct Item {
    int index = 0;            // the item index, negative included when endless
    Ref<Object> cell;
    float distanceWithViewPortSnapCenter = 0;  // signed, canvas units
    void Fields(FieldVisitor& v) {
      v("index", index);
      v("cell", cell);
      v("distanceWithViewPortSnapCenter", distanceWithViewPortSnapCenter);
    }
  };

  // --- scene configuration
  Ref<Object> cellTemplate;   // hidden; copies become cells
  float itemSpacing = 560;    // centre to centre
  float viewportWidth = 1680; // cells beyond it (plus one spacing) are recycled
  float snapSpeed = 12;       // 1/s: how quickly a snap closes the gap
  float snapFinishThreshold = 20;
  float dragThreshold = 12;   // canvas units before a press counts as a drag

  void Fields(FieldVisitor& v) override;

  // Sets the list up; itemCount < 0 is endless. The provider makes (or
  // reuses, through NewListViewItem) the cell of an index, or returns null.
  using ItemProvider = std::function<Object*(ListView&, int index)>;
  void InitListView(int itemCount, ItemProvider provider);
  // Empties the list: item count 0, every cell destroyed, position at the
  // start, snap data cleared.
  void ResetListView();
  // A cell for the provider: a recycled one, or a copy of the template.
  Object* NewListViewItem();

  // Places item `index` at the view's leading edge plus `offset`, then
  // finishes the snap at once.
  void MovePanelToItemIndex(int index, float offset);
  // Recomputes the shown cells' distances from the snap centre.
  void UpdateAllShownItemSnapData();
  const std::vector<Item>& ItemList() const { return shown_; }
  // The shown item nearest the snap centre (nullptr when none is shown).
  const Item* NearestItem() const;
  int CurrentSnapIndex() const;

  EventList<> onBeginDrag;
  EventList<> onSnapFinished;

  bool isDragging() const { return dragging_; }
  bool isSnapping() const { return snapping_; }
  float scroll() const { return scroll_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Refresh();  // make and recycle cells for the current scroll
  void StartSnap();
  void FinishSnap();
  int NearestIndex(float position) const;
  bool InsideView(Vec2 screen) const;
  bool BlockedAbove(Vec2 screen) const;

  int itemCount_ = 0;
  ItemProvider provider_;
  std::vector<Item> shown_;
  std::vector<Ref<Object>> pool_;
  float scroll_ = 0;
  float snapTarget_ = 0;
  bool snapping_ = false;
  bool pressed_ = false;
  bool dragging_ = false;
  int pointer_ = -1;
  Vec2 pressAt_, lastAt_;
  float velocity_ = 0;
  Subscriptions pointers_;
};

}  // namespace kudak
