/*
 * Turns presses and releases into button clicks. Both hit-test through RaycastUi, which lists the
 * tap-taking objects bottom first in draw order and searches from the top. Pressed remembers the
 * button under a pointer in presses_, and Released invokes onClick if the same button is still
 * hit. CancelUiPress, called in between, removes that entry so the release does nothing.
 * BlockedAbove searches the same kind of list for widgets that read the pointer themselves.
 */
#include "platform/ui/ui_taps.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_graphic.h"

namespace kudak {

UiTaps::UiTaps(World& world) : WorldSystem(world) {
  Input& input = world.System<Input>();
  pressed_ = input.pointerDownApplied.Add([this](int pointer, Vec2 p) { Pressed(pointer, p); });
  released_ = input.pointerUpAfterGestures.Add([this](int pointer, Vec2 p) { Released(pointer, p); });
}

namespace {
// Hierarchy order within a canvas is draw order; collect candidates in that
// order so the last one that contains the point is the topmost.
struct UiCandidate {
  int canvasOrder;
  size_t canvasSeq;
  size_t seq;
  Object* object;
};

bool GroupsAllow(const Object& o, bool forInteraction) {
  for (const Object* a = &o; a; a = a->parent()) {
    // One enabled group among the object and its ancestors is enough to refuse; disabled groups
    // have no say.
    if (auto* g = a->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
      if (!g->blocksRaycasts) return false;
      if (forInteraction && !g->interactable) return false;
    }
  }
  return true;
}

// `always` joins the candidates whether or not it takes taps itself.
void Collect(Object& o, int canvasOrder, size_t canvasSeq, size_t& seq, std::vector<UiCandidate>& out,
             const Object* always) {
  bool takesTaps = &o == always;
  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (dynamic_cast<Button*>(c.get())) takesTaps = true;
    if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->TakesTaps()) takesTaps = true;
  }
  // A parent is numbered before its children, so they count as lying above it.
  if (takesTaps) out.push_back({canvasOrder, canvasSeq, seq++, &o});
  for (Object* ch : o.children())
    if (ch->activeInHierarchy()) Collect(*ch, canvasOrder, canvasSeq, seq, out, always);
}

// Every candidate of the active canvases, bottom first.
std::vector<UiCandidate> UiCandidates(World& world, const Object* always) {
  std::vector<UiCandidate> all;
  size_t seq = 0, canvasSeq = 0;
  for (Canvas* cv : world.FindComponents<Canvas>(false)) {
    // The walk from the outer canvas already reaches this one; collecting it again would list its
    // objects twice.
    if (cv->object().parent() && CanvasOf(*cv->object().parent())) continue;  // nested: part of its parent
    Collect(cv->object(), cv->sortingOrder, canvasSeq++, seq, all, always);
  }
  std::stable_sort(all.begin(), all.end(), [](const UiCandidate& a, const UiCandidate& b) {
    if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
    // Canvases with equal sorting order keep the order in which they were found, so their objects
    // do not interleave.
    if (a.canvasSeq != b.canvasSeq) return a.canvasSeq < b.canvasSeq;
    return a.seq < b.seq;
  });
  return all;
}

bool Contains(Object& o, Vec2 screen) {
  Vec2 local = LocalToScreenMatrix(o).Inverse().Apply(screen);
  return LocalRectOf(o).Contains(local);
}

bool Within(const Object& o, const Object& root) {
  for (const Object* a = &o; a; a = a->parent())
    if (a == &root) return true;
  return false;
}
}  // namespace

Object* UiTaps::RaycastUi(Vec2 screen) const {
  std::vector<UiCandidate> all = UiCandidates(world(), nullptr);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Object& o = *it->object;
    // An object that its groups exclude is passed over, and the search goes on to what lies
    // beneath it.
    if (GroupsAllow(o, false) && Contains(o, screen)) return &o;
  }
  return nullptr;
}

bool UiTaps::BlockedAbove(Vec2 screen, const Object& target) const {
  // The target is added even if it takes no taps itself, so the search has a place to stop.
  std::vector<UiCandidate> all = UiCandidates(world(), &target);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Object& o = *it->object;
    // Reaching the target or something inside it means that nothing above it contained the point.
    if (Within(o, target)) return false;
    if (GroupsAllow(o, false) && Contains(o, screen)) return true;
  }
  return false;
}

void UiTaps::Pressed(int pointer, Vec2 p) {
  Object* hit = RaycastUi(p);
  // A tap on a picture inside a button belongs to the button.
  for (Object* o = hit; o; o = o->parent()) {
    if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
      // A button that is not interactable still ends the search: the press is swallowed rather
      // than handed to a button further up the hierarchy.
      if (b->interactable && GroupsAllow(*o, true)) presses_.push_back({pointer, b});
      return;
    }
    if (CanvasOf(*o) == nullptr) break;
  }
}

void UiTaps::CancelUiPress(int pointer) {
  std::erase_if(presses_, [&](const Press& x) { return x.pointer == pointer; });
}

void UiTaps::Released(int pointer, Vec2 p) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& x) { return x.pointer == pointer; });
  if (it == presses_.end()) return;
  Ref<Button> pressed = it->button;
  // The entry goes before onClick runs, so handlers that change presses_ cannot disturb this
  // release. The copied reference yields null if the button was destroyed while held.
  presses_.erase(it);
  Button* b = pressed.Get();
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
  Object* hit = RaycastUi(p);
  // The release may land on a child of the button, such as its picture, but something else on top
  // prevents the click.
  for (Object* o = hit; o; o = o->parent()) {
    if (o == &b->object()) {
      b->onClick.Invoke();
      return;
    }
  }
}

}  // namespace kudak
