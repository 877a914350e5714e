/*
 * Turns the queue of raw events into one frame's input state and announces the changes. BeginFrame
 * clears the last frame's key edges and text, applies the queued events in order, then fires the
 * text and gesture events from the lists it gathered. Held keys and the pointers still down carry
 * over between frames; KeyFromName stands apart and only maps text to keys.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/application.h"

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
  // Relies on A to Z, and below on Num0 to Num9, being consecutive in Key: "c" gives Key::A + 2.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
  return Key::None;
}

void Input::BeginFrame() {
  std::fill(down_.begin(), down_.end(), false);
  std::fill(up_.begin(), up_.end(), false);
  for (auto& p : pointers_) p.previous = p.position;
  // The queue is taken whole, so an event pushed by a handler during this frame waits for the next
  // one.
  std::vector<InputEvent> events = std::move(queue_);
  queue_.clear();
  typed_.clear();

  std::vector<Pointer> pressed, moved, released;
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::KeyDown: {
        auto i = static_cast<size_t>(e.key);
        // A repeated KeyDown with no KeyUp between them sets no new edge, as the key is already
        // held. A press and release within one frame set both edges and leave held_ false.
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
        // An id is listed once at most: a second press without a release replaces the old entry.
        std::erase_if(pointers_, [&](const Pointer& p) { return p.id == e.pointer; });
        Pointer p{e.pointer, e.position, e.position};
        pointers_.push_back(p);
        pressed.push_back(p);
        pointerDownApplied.Invoke(e.pointer, e.position);
        break;
      }
      case InputEvent::Type::PointerMove: {
        for (auto& p : pointers_)
          if (p.id == e.pointer) {
            p.position = e.position;
            // Keeps one entry per pointer with its latest position. Moves from 10 to 12 to 15 in
            // one frame report previous 10, position 15.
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
        // A pointer lifted this frame is reported as released, not as moved too; its last position
        // goes out with the release.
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
  if (!typed_.empty()) textTyped.Invoke(typed_);
  if (!pressed.empty()) pointersPressed.Invoke(pressed);
  if (!moved.empty()) pointersUpdated.Invoke(moved);
  if (!released.empty()) pointersReleased.Invoke(released);
  // Taps are judged after the gestures, so a drag seen in this frame's
  // moves can still cancel the tap it started with.
  for (const Pointer& p : released) pointerUpAfterGestures.Invoke(p.id, p.position);
}

}  // namespace kudak
