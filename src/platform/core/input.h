// Input. Front ends (desktop, scenario runner, tests) push raw events; at
// the start of each frame the input system applies them in order:
//   keys     -> GetKeyDown/GetKey/GetKeyUp for this frame (Escape is the
//               device's back key);
//   pointers -> each press told as it is applied (the user interface's
//               taps, ui/ui_taps.h), then the gesture events:
//               pointersPressed, pointersUpdated, pointersReleased, each
//               fired at most once a frame with every pointer that took
//               part (two fingers down in one frame make one event);
//   text     -> typedText() for this frame and the textTyped event (UTF-8,
//               what the keyboard or input method composed: the desktop's
//               text input, a scenario's `type`);
//   focus    -> OnApplicationFocus on every active component;
//   quit     -> the application's quit request.
// Pointer positions are screen pixels, origin bottom-left, Y up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace kudak {

enum class Key : int32_t {
  None = 0, Escape, Space, Return, Backspace, Tab, Left, Right, Up, Down, F11,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Count
};
Key KeyFromName(std::string_view name);  // "escape", "space", "a", "1"...; None when unknown

struct Pointer {
  int id = 0;
  Vec2 position;
  Vec2 previous;
};

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Focus, Quit, Text } type;
  int pointer = 0;
  Vec2 position;
  Key key = Key::None;
  bool focused = true;
  std::string text;  // Text: UTF-8
};

class Input : public WorldSystem {
 public:
  explicit Input(World& world) : WorldSystem(world) {}
  int Priority() const override { return -100; }  // before physics and Update

  void Push(const InputEvent& e) { queue_.push_back(e); }
  void PointerDown(int id, Vec2 p) { Push({InputEvent::Type::PointerDown, id, p}); }
  void PointerMove(int id, Vec2 p) { Push({InputEvent::Type::PointerMove, id, p}); }
  void PointerUp(int id, Vec2 p) { Push({InputEvent::Type::PointerUp, id, p}); }
  void KeyDown(Key k) { Push({InputEvent::Type::KeyDown, 0, {}, k}); }
  void KeyUp(Key k) { Push({InputEvent::Type::KeyUp, 0, {}, k}); }
  void Focus(bool focused) { Push({InputEvent::Type::Focus, 0, {}, Key::None, focused}); }
  void Quit() { Push({InputEvent::Type::Quit}); }
  void TypeText(std::string_view utf8) {
    InputEvent e{InputEvent::Type::Text};
    e.text = std::string(utf8);
    Push(e);
  }

  bool GetKeyDown(Key k) const { return Bit(down_, k); }
  bool GetKey(Key k) const { return Bit(held_, k); }
  bool GetKeyUp(Key k) const { return Bit(up_, k); }
  // The development keys (a turn solved, a cover shown at once...): live
  // only in a world made with them on, so that no key a child strikes in
  // the released game skips or breaks anything.
  bool GetDevelopmentKeyDown(Key k) const { return developmentKeys() && GetKeyDown(k); }
  bool GetDevelopmentKeyUp(Key k) const { return developmentKeys() && GetKeyUp(k); }
  bool developmentKeys() const { return world().config().developmentKeys; }
  bool focused() const { return focused_; }
  const std::vector<Pointer>& pointers() const { return pointers_; }
  // The text typed since the previous frame, in order.
  const std::string& typedText() const { return typed_; }
  EventList<const std::string&> textTyped;
  // The component that takes typed text (a focused text field), so a front
  // end knows when to switch the keyboard's text input on without looking
  // through the world every frame. It counts while alive and active.
  void SetTypingInto(Ref<Component> c) { typingInto_ = c; }
  void StopTypingInto(const Component& c) {
    if (typingInto_.Get() == &c) typingInto_ = {};
  }
  bool TakesText() const {
    const Component* c = typingInto_.Get();
    return c && c->isActiveAndEnabled();
  }

  // The touch gesture events.
  EventList<const std::vector<Pointer>&> pointersPressed;
  EventList<const std::vector<Pointer>&> pointersUpdated;
  EventList<const std::vector<Pointer>&> pointersReleased;

  // Each press as it is applied, before the gesture events, and each
  // release after them: the user interface's taps (ui/ui_taps.h).
  EventList<int, Vec2> pointerDownApplied;
  EventList<int, Vec2> pointerUpAfterGestures;

  void BeginFrame() override;

 private:
  static bool Bit(const std::vector<bool>& v, Key k) {
    auto i = static_cast<size_t>(k);
    return i < v.size() && v[i];
  }

  std::vector<InputEvent> queue_;
  std::vector<bool> down_ = std::vector<bool>(static_cast<size_t>(Key::Count));
  std::vector<bool> up_ = std::vector<bool>(static_cast<size_t>(Key::Count));
  std::vector<bool> held_ = std::vector<bool>(static_cast<size_t>(Key::Count));
  std::vector<Pointer> pointers_;
  bool focused_ = true;
  std::string typed_;
  Ref<Component> typingInto_;
};

}  // namespace kudak
