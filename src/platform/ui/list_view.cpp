/*
 * Keeps a window of cells around scroll_, the position along the items that sits at the view's
 * middle. Refresh does the main work: it hides cells that left the window and pools them, asks the
 * provider for the missing ones and places them relative to scroll_. Dragging moves scroll_
 * directly, and after release Update glides it to snapTarget_; both then call Refresh.
 * InitListView has to come first, since Refresh does nothing without a provider.
 */
#include "platform/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_taps.h"

namespace kudak {

void ListView::Fields(FieldVisitor& v) {
  v("cellTemplate", cellTemplate);
  v("itemSpacing", itemSpacing);
  v("viewportWidth", viewportWidth);
  v("snapSpeed", snapSpeed);
  v("snapFinishThreshold", snapFinishThreshold);
  v("dragThreshold", dragThreshold);
  v("ItemList", shown_);
}

// Neither scroll_ nor the cells already shown are cleared here, so call ResetListView first to
// start over with a new provider. The snap begun at the end makes a later Update invoke
// onSnapFinished, even when the list is already in place.
void ListView::InitListView(int itemCount, ItemProvider provider) {
  itemCount_ = itemCount;
  provider_ = std::move(provider);
  if (Object* t = cellTemplate.Get()) t->SetActive(false);
  Refresh();
  StartSnap();
}

void ListView::ResetListView() {
  for (auto& item : shown_)
    if (Object* c = item.cell.Get()) world().Destroy(*c);
  for (auto& r : pool_)
    if (Object* c = r.Get()) world().Destroy(*c);
  shown_.clear();
  pool_.clear();
  itemCount_ = 0;
  provider_ = nullptr;
  scroll_ = snapTarget_ = velocity_ = 0;
  snapping_ = dragging_ = pressed_ = false;
}

Object* ListView::NewListViewItem() {
  // Pooled references may point to objects destroyed meanwhile; those are dropped until a live one
  // turns up. A recycled cell is just reactivated, so the provider has to set its content for the
  // new index.
  while (!pool_.empty()) {
    Ref<Object> r = pool_.back();
    pool_.pop_back();
    if (Object* c = r.Get()) {
      c->SetActive(true);
      return c;
    }
  }
  Object* t = cellTemplate.Get();
  if (!t) {
    Log::Error("list view " + object().name + " has no cell template");
    return nullptr;
  }
  Object& copy = world().Instantiate(*t, &object());
  copy.SetActive(true);
  return &copy;
}

int ListView::NearestIndex(float position) const {
  int i = static_cast<int>(std::lround(position / itemSpacing));
  // A negative count skips the clamp, so endless lists reach negative indices. A count of 0 gives
  // index 0.
  if (itemCount_ >= 0) i = std::clamp(i, 0, std::max(0, itemCount_ - 1));
  return i;
}

void ListView::Refresh() {
  if (!provider_ || itemSpacing <= 0) return;
  // With the default sizes reach is 840 + 560 = 1400, so at scroll 0 an endless list spans -3 to
  // 3, and a list of three items 0 to 2.
  const float reach = viewportWidth / 2 + itemSpacing;
  int first = static_cast<int>(std::floor((scroll_ - reach) / itemSpacing));
  int last = static_cast<int>(std::ceil((scroll_ + reach) / itemSpacing));
  if (itemCount_ >= 0) {
    first = std::max(first, 0);
    last = std::min(last, itemCount_ - 1);
  }
  // Recycle what left the view.
  std::erase_if(shown_, [&](Item& item) {
    // Entries whose object is gone are dropped too, so the loop below asks for them again.
    // Recycling runs before that loop so that it can reuse these cells at once.
    bool out = item.index < first || item.index > last || !item.cell;
    if (out)
      if (Object* c = item.cell.Get()) {
        c->SetActive(false);
        pool_.emplace_back(c);
      }
    return out;
  });
  for (int i = first; i <= last; ++i) {
    bool have = std::any_of(shown_.begin(), shown_.end(), [&](const Item& it) { return it.index == i; });
    if (have) continue;
    Object* cell = provider_(*this, i);
    // An index the provider declines stays empty and is asked for again at the next Refresh.
    if (!cell) continue;
    // The distance starts at 0 and is not kept current here; call UpdateAllShownItemSnapData
    // before reading it.
    shown_.push_back({i, cell, 0});
  }
  // New cells are appended, so scrolling back would leave low indices last without this.
  std::sort(shown_.begin(), shown_.end(), [](const Item& a, const Item& b) { return a.index < b.index; });
  for (auto& item : shown_) {
    if (Object* c = item.cell.Get()) {
      Vec3 p = c->localPosition();
      c->SetLocalPosition({static_cast<float>(item.index) * itemSpacing - scroll_, p.y, p.z});
    }
  }
}

void ListView::UpdateAllShownItemSnapData() {
  for (auto& item : shown_) item.distanceWithViewPortSnapCenter = static_cast<float>(item.index) * itemSpacing - scroll_;
}

const ListView::Item* ListView::NearestItem() const {
  const Item* best = nullptr;
  for (auto& item : shown_) {
    // Measured from scroll_ rather than the stored distance, so it holds without
    // UpdateAllShownItemSnapData. The result points into shown_, which the next Refresh may
    // change.
    float d = std::fabs(static_cast<float>(item.index) * itemSpacing - scroll_);
    if (!best || d < std::fabs(static_cast<float>(best->index) * itemSpacing - scroll_)) best = &item;
  }
  return best;
}

int ListView::CurrentSnapIndex() const { return NearestIndex(scroll_); }

void ListView::MovePanelToItemIndex(int index, float offset) {
  // The item's left edge at the view's leading edge, plus the offset.
  scroll_ = static_cast<float>(index) * itemSpacing - itemSpacing / 2 + viewportWidth / 2 - offset;
  velocity_ = 0;
  Refresh();
  // The snap rounds the position to a whole item. With the defaults, index 2 and offset 0 give
  // 1120 - 280 + 840 = 1680, which centres item 3 and puts item 2 at the left edge.
  StartSnap();
  FinishSnap();
}

void ListView::StartSnap() {
  snapTarget_ = static_cast<float>(NearestIndex(scroll_)) * itemSpacing;
  snapping_ = true;
}

void ListView::FinishSnap() {
  scroll_ = snapTarget_;
  // State and cells are settled before the event, so a handler sees the final position and can
  // start another move.
  snapping_ = false;
  Refresh();
  onSnapFinished.Invoke();
}

bool ListView::InsideView(Vec2 screen) const {
  Affine2 m = LocalToScreenMatrix(object()).Inverse();
  Vec2 local = m.Apply(screen);
  Rect r = LocalRectOf(object());
  if (!object().GetComponent<RectTransform>()) r = {-viewportWidth / 2, -itemSpacing / 2, viewportWidth, itemSpacing};
  return r.Contains(local);
}

// Another element that takes taps over this point (a panel's dim, a
// button above the list) keeps the press from the list, as it keeps it
// from the buttons below it; the list's own cells do not.
bool ListView::BlockedAbove(Vec2 screen) const { return world().System<UiTaps>().BlockedAbove(screen, object()); }

void ListView::OnEnable() {
  auto& in = world().System<Input>();
  pointers_ += in.pointersPressed.Add([this](const std::vector<Pointer>& ps) {
    if (pressed_ || ps.empty() || !InsideView(ps.front().position) || BlockedAbove(ps.front().position)) return;
    pressed_ = true;
    dragging_ = false;
    pointer_ = ps.front().id;
    pressAt_ = lastAt_ = ps.front().position;
    velocity_ = 0;
  });
  pointers_ += in.pointersUpdated.Add([this](const std::vector<Pointer>& ps) {
    if (!pressed_) return;
    for (const Pointer& p : ps) {
      if (p.id != pointer_) continue;
      float k = 1;
      if (Canvas* cv = CanvasOf(object())) k = cv->ScaleFactor();
      // Screen distance becomes canvas units: at scale 2, a 30-pixel move counts as 15 and passes
      // the default threshold of 12.
      float dx = (p.position.x - lastAt_.x) / k;
      if (!dragging_ && std::fabs(p.position.x - pressAt_.x) / k >= dragThreshold) {
        dragging_ = true;
        snapping_ = false;
        world().System<UiTaps>().CancelUiPress(pointer_);  // a drag is not a tap
        onBeginDrag.Invoke();
      }
      if (dragging_) {
        scroll_ -= dx;
        // The floor keeps the division finite in a frame with no elapsed time.
        float dt = std::max(world().deltaTime(), 1e-4f);
        velocity_ = -dx / dt;
        Refresh();
      }
      lastAt_ = p.position;
    }
  });
  pointers_ += in.pointersReleased.Add([this](const std::vector<Pointer>& ps) {
    if (!pressed_) return;
    for (const Pointer& p : ps) {
      if (p.id != pointer_) continue;
      pressed_ = false;
      // A press that never became a drag leaves a running snap alone.
      if (dragging_) {
        dragging_ = false;
        // A flick carries on a little before the snap picks its cell.
        float projected = scroll_ + std::clamp(velocity_ * 0.12f, -itemSpacing * 2, itemSpacing * 2);
        // From scroll 700 at velocity 2000, the flick adds 240 and 940 / 560 rounds to item 2;
        // without it, item 1 would win.
        snapTarget_ = static_cast<float>(NearestIndex(projected)) * itemSpacing;
        snapping_ = true;
      }
    }
  });
}

void ListView::OnDisable() {
  pointers_.Clear();
  pressed_ = false;
  if (dragging_) {
    // Let go where it is: it settles on the nearest cell once shown again.
    dragging_ = false;
    velocity_ = 0;
    StartSnap();
  }
}

void ListView::Update() {
  if (!snapping_ || dragging_) return;
  float gap = snapTarget_ - scroll_;
  if (std::fabs(gap) < snapFinishThreshold) {
    FinishSnap();
    return;
  }
  // Closes a share of the gap per frame: 0.2 at 60 frames a second with the default speed. The cap
  // at 1 stops a long frame from overshooting.
  float step = gap * std::min(1.0f, snapSpeed * world().deltaTime());
  scroll_ += step;
  Refresh();
}

}  // namespace kudak
