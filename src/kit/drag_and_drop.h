// The drag-and-drop core of the drag games (the jigsaw, shapes, letters):
// one finger at a time picks up the topmost hit area under it on the
// pick layers, the piece follows the finger keeping the offset it was
// picked with, and on release the game is told what lies under the finger
// on the drop layers; the game then places the piece or sends it home.
// While a piece is held further presses are ignored. A hit on a block
// layer picks nothing. Presses are taken only while the core is live; a
// game turns it off while pieces fly in, and turning it off lets go of a
// held piece where it is.
//
// The game hands the core its rules once (SetRules) and its touches as
// they come (OnPressed, OnMoved, OnReleased). The game keeps its documented field names by listing
// `held`, `startPosition` and `shift` under them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/anim/tween.h"
#include "platform/core/action.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kudak {

class Object;

struct DragRules {
  std::vector<std::string> pickLayers;   // blockers included, so they can hide pieces
  std::vector<std::string> blockLayers;
  std::vector<std::string> dropLayers;
  std::function<bool(Object& piece)> canPick;  // empty: every piece
  std::function<void(Object& piece)> onPick;   // once it is held, before it moves
  std::function<void(Object& piece, Object* under)> onDrop;  // `under`: on a drop layer, or null
  // Empty: `under` is the topmost drop area under the finger. Set: the
  // topmost one it accepts for the piece, else the topmost (where a letter's
  // dot lies inside its body's area, the body still lands).
  std::function<bool(Object& piece, Object& under)> preferUnder;
};

class DragAndDrop {
 public:
  DragAndDrop() = default;
  // A copy (a template copy of its game) starts idle and unsubscribed.
  DragAndDrop(const DragAndDrop&) {}
  DragAndDrop& operator=(const DragAndDrop&) { return *this; }

  Ref<Object> held;                  // the piece being dragged
  std::optional<Vec3> startPosition; // its world position when picked up
  std::optional<Vec2> shift;         // its position minus the finger's, at pick-up

  void SetRules(DragRules rules) { rules_ = std::move(rules); }
  void SetLive(bool live);
  bool live() const { return live_; }

  // Puts the held (or last held) piece back where it was picked up: at
  // once, or with a move tween. Clears `startPosition`.
  void PutBack(Object& piece);
  TweenHandle SendHome(Object& piece, float duration, Ease ease = Ease::OutQuad);

  void OnPressed(Vec2 screen);
  void OnMoved(Vec2 screen);
  void OnReleased(Vec2 screen);

 private:
  void LetGo();
  DragRules rules_;
  bool live_ = true;
};

}  // namespace kudak
