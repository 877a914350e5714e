/*
 * Turns queued input events into this frame's key, pointer and text state, gesture events and
 * button clicks. BeginFrame drains the queue in order: a pointer going down registers its button
 * press at once through PressUi, while releases are collected and reach ReleaseUi only after the
 * gesture events have fired. Both find their button with RaycastUi, which walks the list from
 * UiCandidates backwards, because that list runs from bottom to top. Presses wait in uiPresses_
 * between frames, where CancelUiPress can still drop them.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_graphic.h"

namespace kudak {

Key KeyFromName(std::string_view name) {
  std::string n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n == "escape" || n == "back" || n == "esc") return Key::Escape;
  if (n == "space") return Key::Space;
  if (n == "return" || n == "enter") return Key::Return;
  if (n == "backspace") return Key::Backspace;
  if (n == "tab") return Key::Tab;
  if (n == "left") return Key::Left;
  if (n == "right") return Key::Right;
  if (n == "up") return Key::Up;
  if (n == "down") return Key::Down;
  if (n == "f11") return Key::F11;
  // Letters and digits map by offset, so A to Z and Num0 to Num9 must stay contiguous and in order
  // in Key: "c" gives Key::A + 2, which is Key::C.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
  return Key::None;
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

// Climbs from the object to its root, and one enabled group that refuses is enough. A group that
// is merely not interactable refuses only when forInteraction is set, so its elements still cover
// what lies below them.
bool GroupsAllow(const Object& o, bool forInteraction) {
  for (const Object* a = &o; a; a = a->parent()) {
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
  // The parent takes its number before its children are visited, so children count as drawn above
  // it.
  if (takesTaps) out.push_back({canvasOrder, canvasSeq, seq++, &o});
  for (Object* ch : o.children())
    if (ch->activeInHierarchy()) Collect(*ch, canvasOrder, canvasSeq, seq, out, always);
}

// Every candidate of the active canvases, bottom first.
std::vector<UiCandidate> UiCandidates(World& world, const Object* always) {
  std::vector<UiCandidate> all;
  size_t seq = 0, canvasSeq = 0;
  for (Canvas* cv : world.FindComponents<Canvas>(false)) {
    // The outer canvas's recursion already reaches these elements, under its own sorting order;
    // collecting them here too would list them twice.
    if (cv->object().parent() && CanvasOf(*cv->object().parent())) continue;  // nested: part of its parent
    Collect(cv->object(), cv->sortingOrder, canvasSeq++, seq, all, always);
  }
  // Canvases found with sorting orders 0, 5, 0 end up as first, third, second: equal orders keep
  // the order in which they were found.
  std::stable_sort(all.begin(), all.end(), [](const UiCandidate& a, const UiCandidate& b) {
    if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
    if (a.canvasSeq != b.canvasSeq) return a.canvasSeq < b.canvasSeq;
    return a.seq < b.seq;
  });
  return all;
}

// Takes the point into the element's own space, so the rectangle test also holds for a scaled or
// rotated element.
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

Object* Input::RaycastUi(Vec2 screen) const {
  std::vector<UiCandidate> all = UiCandidates(world(), nullptr);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Object& o = *it->object;
    if (GroupsAllow(o, false) && Contains(o, screen)) return &o;
  }
  return nullptr;
}

// The target is forced into the candidates to mark its place in the order. Walking from the top,
// reaching it or anything inside it ends the search, since the rest lies below.
bool Input::BlockedAbove(Vec2 screen, const Object& target) const {
  std::vector<UiCandidate> all = UiCandidates(world(), &target);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Object& o = *it->object;
    if (Within(o, target)) return false;
    if (GroupsAllow(o, false) && Contains(o, screen)) return true;
  }
  return false;
}

void Input::PressUi(int pointer, Vec2 p) {
  Object* hit = RaycastUi(p);
  // A tap on a picture inside a button belongs to the button.
  for (Object* o = hit; o; o = o->parent()) {
    // The nearest enabled button settles the press even when it refuses it, so a disabled inner
    // button doesn't pass the tap to an outer one.
    if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
      if (b->interactable && GroupsAllow(*o, true)) uiPresses_.push_back({pointer, b});
      return;
    }
    if (CanvasOf(*o) == nullptr) break;
  }
}

void Input::CancelUiPress(int pointer) {
  std::erase_if(uiPresses_, [&](const Press& x) { return x.pointer == pointer; });
}

void Input::ReleaseUi(int pointer, Vec2 p) {
  auto it = std::find_if(uiPresses_.begin(), uiPresses_.end(), [&](const Press& x) { return x.pointer == pointer; });
  if (it == uiPresses_.end()) return;
  Ref<Button> pressed = it->button;
  // The press is used up whether or not the release hits, and it is gone before onClick runs, so a
  // handler may change uiPresses_. The Ref is copied first because erasing invalidates the
  // iterator.
  uiPresses_.erase(it);
  Button* b = pressed.Get();
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
  Object* hit = RaycastUi(p);
  for (Object* o = hit; o; o = o->parent()) {
    if (o == &b->object()) {
      b->onClick.Invoke();
      return;
    }
  }
}

void Input::BeginFrame() {
  std::fill(down_.begin(), down_.end(), false);
  std::fill(up_.begin(), up_.end(), false);
  // Set once a frame, so several moves add up: from 10 through 14 to 20 leaves previous at 10 and
  // position at 20.
  for (auto& p : pointers_) p.previous = p.position;
  // Events pushed by handlers during this frame land in the emptied queue and wait for the next
  // one.
  std::vector<InputEvent> events = std::move(queue_);
  queue_.clear();
  typed_.clear();

  std::vector<Pointer> pressed, moved, released;
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::KeyDown: {
        auto i = static_cast<size_t>(e.key);
        // A repeated KeyDown for a held key doesn't count as a new press. A press and release
        // within one frame set both down_ and up_ and leave held_ false.
        if (i < down_.size() && !held_[i]) down_[i] = true;
        if (i < held_.size()) held_[i] = true;
        break;
      }
      case InputEvent::Type::KeyUp: {
        auto i = static_cast<size_t>(e.key);
        if (i < up_.size()) up_[i] = true;
        if (i < held_.size()) held_[i] = false;
        break;
      }
      case InputEvent::Type::PointerDown: {
        std::erase_if(pointers_, [&](const Pointer& p) { return p.id == e.pointer; });
        Pointer p{e.pointer, e.position, e.position};
        pointers_.push_back(p);
        pressed.push_back(p);
        PressUi(e.pointer, e.position);
        break;
      }
      case InputEvent::Type::PointerMove: {
        for (auto& p : pointers_)
          if (p.id == e.pointer) {
            p.position = e.position;
            // Keeps one entry per pointer, holding its latest position.
            std::erase_if(moved, [&](const Pointer& m) { return m.id == p.id; });
            moved.push_back(p);
          }
        break;
      }
      case InputEvent::Type::PointerUp: {
        auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == e.pointer; });
        if (it == pointers_.end()) break;
        it->position = e.position;
        released.push_back(*it);
        pointers_.erase(it);
        // A lifted pointer is reported as released and not also as moved; its last position
        // travels with the release.
        std::erase_if(moved, [&](const Pointer& m) { return m.id == e.pointer; });
        break;
      }
      case InputEvent::Type::Focus:
        if (focused_ != e.focused) {
          focused_ = e.focused;
          for (Component* c : world().FindComponents<Component>(false)) c->OnApplicationFocus(focused_);
        }
        break;
      case InputEvent::Type::Quit: world().System<Application>().Quit(); break;
      case InputEvent::Type::Text: typed_ += e.text; break;
    }
  }
  // The whole queue has been applied by now, so these handlers see the frame's final state, and a
  // released pointer is already missing from pointers().
  if (!typed_.empty()) textTyped.Invoke(typed_);
  if (!pressed.empty()) pointersPressed.Invoke(pressed);
  if (!moved.empty()) pointersUpdated.Invoke(moved);
  if (!released.empty()) pointersReleased.Invoke(released);
  // Taps are judged after the gestures, so a drag seen in this frame's
  // moves can still cancel the tap it started with.
  for (const Pointer& p : released) ReleaseUi(p.id, p.position);
}

}  // namespace kudak
