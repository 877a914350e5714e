// The side tray of the build-from-pieces games (the shapes, the letters).
// A figure's pieces lie hidden on its outline map; the game clones each
// piece into a guide copy, and the tray offers the copies two at a time in
// its slots `LM_1` and `LM_2`. The child drags a copy onto the map: onto
// its own piece (same type and segment), or onto any piece not yet placed
// that looks the same (same type and picture: the other wheel, the other
// dot), it is a right drop, that piece shows itself and the copy goes;
// anywhere else the copy travels home to its slot. A piece is placed once,
// so each right drop places one piece and spends one copy, and the last
// copy places the last piece. A freed slot takes the next waiting copy,
// `LM_1` before `LM_2`; a figure is finished exactly when no copy waits
// and both slots are empty.
//
// The tray is generic over the piece component (Shape_Spiny_Tarkib,
// Spiny_Alphabet), which provides the piece operations named in TrayPiece.
// A game holds one Tray<Piece> and:
//   BuildSlots(lm1, lm2)        at scene start, from its two slot points;
//   SetRules(*this, rules)      once, before the first touch; the game hands
//                               its touches to `drag`;
//   CloneGuides(pieces)         per figure: copies at (-60, 0, 0) with the
//                               piece's rotation, on "Shape_Flat_Guide",
//                               hidden, waiting in list order;
//   UpdateLeftMenu()            refills the slots; calls rules.onShapeCompleted
//                               when the figure is finished;
//   ClearPreviousShapeData()    drops every waiting, resting and held copy;
//   Fields(v)                   lists the run-time fields under their names:
//                               temporaryFlatShapesList, myPosDic, selectedObject,
//                               selectedObjectStartPosition,
//                               selectedObjectIsInStartPosition, shiftAmount.
//
// Touches: one finger picks up a copy on "Shape_Flat_Guide" (a hit on
// "BlockTouch" picks nothing, so a tutorial's veils hold); a second finger
// is ignored while one is held. The copy stops moving (one caught while
// it slides in stays under the finger), runs SetDragOptions, its drag
// sound loops, and it follows the finger with the offset it was picked
// with. On release it is dropped on what lies under the finger on
// "Shape_Spiny_Tarkib"; after a wrong drop it travels home to its slot
// (where it was picked up, once it rests there). With heldAtPlacedSize
// a held copy takes its piece's size on the map and shrinks back on its
// way home. The drop sounds are one-shots.
// `selectedObjectIsInStartPosition` holds false from pick-up until the
// copy is gone (right drop) or home again (wrong drop), and is empty
// otherwise: a tutorial waits for it to be empty.
//
// Ownership: copies are root objects of the scene, destroyed by the tray
// after a right drop or by ClearPreviousShapeData; the rest go with the
// scene. The rules' callbacks belong to the game that subscribed; a copy
// of a Tray (a template copy of its game) starts without them.
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/scene/asset.h"
#include "kit/drag_and_drop.h"
#include "kit/enums.h"

namespace kudak {

// What a tray needs of its piece component.
template <class P>
concept TrayPiece = std::derived_from<P, Component> && requires(P& p, const P& q, PositionIndex i, Vec3 v, Action a) {
  { p.positionIndex } -> std::convertible_to<PositionIndex>;
  { q.correctShapeLocated } -> std::convertible_to<bool>;
  p.InitializeForLeftSizeMenu(i, v);
  p.SetDragOptions();
  p.GoBackToStartPosition(v, a);
  p.CorrectFlatShapeLocated();
  { q.Equals(q) } -> std::same_as<bool>;
  { q.LooksLike(q) } -> std::same_as<bool>;
};

// One tray slot: where it is, and the copy resting in it.
template <class Piece>
struct PosDic {
  PositionIndex positionIndex = PositionIndex::LM_1;
  bool isPositionEmpty = true;
  Vec3 myPosition{};
  Ref<Piece> inPosFlatShape;

  PosDic() = default;
  PosDic(PositionIndex index, Vec3 position) : positionIndex(index), myPosition(position) {}

  void SetInPosFlatShape(Piece& copy) {
    inPosFlatShape = &copy;
    isPositionEmpty = false;
  }
  Ref<Piece> GetInPosFlatShape() const { return inPosFlatShape; }
  void EmptyMyPosition() {
    inPosFlatShape.Reset();
    isPositionEmpty = true;
  }

  void Fields(FieldVisitor& v) {
    v("positionIndex", positionIndex);
    v("isPositionEmpty", isPositionEmpty);
    v("myPosition", myPosition);
    v("inPosFlatShape", inPosFlatShape);
  }
};

// What the game decides; everything else is the tray's.
template <class Piece>
struct TrayRules {
  // Where a copy entering a slot starts on X, from the slot: -20 slides it
  // in from the left (shapes), +20 from the right (letters).
  float entryOffsetX = -20;
  // Presses are ignored while this answers true (the game is won); a copy
  // already held can still be released.
  std::function<bool()> ignorePresses;
  // Looped while a copy is held; an empty clip is silence.
  std::function<AudioClip(Piece& copy)> dragSound;
  AudioClip correctPositionedSound;
  AudioClip incorrectPositionedSound;
  // UpdateLeftMenu found the figure finished (after "Shape Completed.").
  Action onShapeCompleted;
  // After every drop, right or wrong, once the copy has been let go.
  Action onReleased;
  // A held copy grows to the size its piece has on the map (and shrinks
  // back on its way home), so the child sees what fits where.
  bool heldAtPlacedSize = false;
  // A copy dropped where a piece it lands on lies under another piece's
  // area (a dot inside a letter's body, a tail inside a body's outline)
  // lands there; off: the topmost area alone decides.
  bool ownPieceUnderOthers = false;
};

namespace detail {
// A copy of the piece's object as a hidden guide copy (tray.cpp).
Object& CloneGuide(const Object& piece);
void StopMoving(Object& copy);
void Resize(Object& copy, Vec3 scale, float seconds);
Ref<AudioSource> StartDragSound(const AudioClip& clip);
void StopDragSound(Ref<AudioSource>& sound);
void PlayDropSound(const AudioClip& clip);
void LogNoMoreCopies();
void LogShapeCompleted();
void LogLostCopy();

// Held by a Tray, dropped by its copies: they belong to the game that made them.
template <class T>
struct OwnedByOriginal {
  T value;
  OwnedByOriginal() = default;
  OwnedByOriginal(const OwnedByOriginal&) {}
  OwnedByOriginal& operator=(const OwnedByOriginal&) { return *this; }
};
}  // namespace detail

template <TrayPiece Piece>
class Tray {
 public:
  std::vector<Ref<Piece>> temporaryFlatShapesList;  // copies waiting for a slot, in list order
  std::vector<PosDic<Piece>> myPosDic;              // LM_1, then LM_2
  std::optional<bool> selectedObjectIsInStartPosition;
  DragAndDrop drag;  // the held copy, its pick-up position, shiftAmount

  void BuildSlots(Vec3 lm1, Vec3 lm2) {
    myPosDic.clear();
    myPosDic.emplace_back(PositionIndex::LM_1, lm1);
    myPosDic.emplace_back(PositionIndex::LM_2, lm2);
  }

  void SetRules(Component& game, TrayRules<Piece> rules) {
    game_.value = game;
    rules_.value = std::move(rules);
    drag.SetRules({.pickLayers = {"Shape_Flat_Guide"},
                    .blockLayers = {"BlockTouch"},
                    .dropLayers = {"Shape_Spiny_Tarkib"},
                    .canPick = [this](Object& o) { return CanPick(o); },
                    .onPick = [this](Object& o) { OnPicked(o); },
                    .onDrop = [this](Object& o, Object* under) { OnDropped(o, under); },
                    .preferUnder = rules_.value.ownPieceUnderOthers ? std::function<bool(Object&, Object&)>(
                                                                          [](Object& copy, Object& under) {
                                                                            Piece* a = copy.GetComponent<Piece>();
                                                                            Piece* b = under.GetComponent<Piece>();
                                                                            return a && b && Takes(*b, *a);
                                                                          })
                                                                    : nullptr});
  }

  // Every piece, in list order, as a hidden guide copy waiting for a slot.
  void CloneGuides(const std::vector<Ref<Piece>>& pieces) {
    for (const Ref<Piece>& piece : pieces) {
      if (!piece) continue;
      if (Piece* copy = detail::CloneGuide(piece->object()).template GetComponent<Piece>()) {
        temporaryFlatShapesList.push_back(copy);
        origins_.push_back({copy, piece, copy->object().localScale()});
      }
    }
  }

  void UpdateLeftMenu() {
    bool outOfCopies = false;
    for (PosDic<Piece>& slot : myPosDic) {                                  // 1
      if (!slot.isPositionEmpty) continue;
      Piece* copy = TakeNextWaiting();
      if (!copy) {
        outOfCopies = true;
        break;
      }
      Object& o = copy->object();
      o.SetPosition(slot.myPosition + Vec3{rules_.value.entryOffsetX, 0, 0});
      if (!o.activeSelf()) o.SetActive(true);
      copy->InitializeForLeftSizeMenu(slot.positionIndex, slot.myPosition);
      slot.SetInPosFlatShape(*copy);
    }
    if (!outOfCopies) return;                                               // 2
    detail::LogNoMoreCopies();
    if (!std::ranges::all_of(myPosDic, [](const PosDic<Piece>& s) { return s.isPositionEmpty; })) return;
    detail::LogShapeCompleted();
    Invoke(rules_.value.onShapeCompleted);
  }

  // No copy left anywhere: waiting, resting or held (a new figure starts
  // with a clean tray).
  void ClearPreviousShapeData() {
    detail::StopDragSound(dragSound_);
    for (Ref<Piece>& copy : temporaryFlatShapesList) Destroy(copy);
    temporaryFlatShapesList.clear();
    for (PosDic<Piece>& slot : myPosDic) {
      Ref<Piece> copy = slot.GetInPosFlatShape();
      Destroy(copy);
      slot.EmptyMyPosition();
    }
    if (Object* held = drag.held.Get()) held->world().Destroy(*held);
    drag.held.Reset();
    drag.startPosition.reset();
    drag.shift.reset();
    selectedObjectIsInStartPosition.reset();
    origins_.clear();
  }

  Piece* HeldCopy() const {
    Object* o = drag.held.Get();
    return o ? o->GetComponent<Piece>() : nullptr;
  }

  void Fields(FieldVisitor& v) {
    v("temporaryFlatShapesList", temporaryFlatShapesList);
    v("myPosDic", myPosDic);
    v("selectedObject", drag.held);
    v("selectedObjectStartPosition", drag.startPosition);
    v("selectedObjectIsInStartPosition", selectedObjectIsInStartPosition);
    v("shiftAmount", drag.shift);
  }

 private:
  // Dead entries (a copy destroyed under the tray) are passed over.
  Piece* TakeNextWaiting() {
    while (!temporaryFlatShapesList.empty()) {
      Ref<Piece> next = temporaryFlatShapesList.front();
      temporaryFlatShapesList.erase(temporaryFlatShapesList.begin());
      if (Piece* p = next.Get()) return p;
      detail::LogLostCopy();
    }
    return nullptr;
  }

  // Whether `copy` lands on `piece`: a piece still to be placed that is
  // the copy's own or looks the same.
  static bool Takes(const Piece& piece, const Piece& copy) {
    return !piece.correctShapeLocated && (piece.Equals(copy) || piece.LooksLike(copy));
  }

  bool CanPick(Object& o) const {
    if (rules_.value.ignorePresses && rules_.value.ignorePresses()) return false;
    return o.GetComponent<Piece>() != nullptr;
  }

  void OnPicked(Object& o) {
    Piece& copy = *o.GetComponent<Piece>();
    detail::StopMoving(o);  // a copy caught while it slides in stops there
    if (const Origin* from = OriginOf(copy); from && rules_.value.heldAtPlacedSize && from->piece)
      detail::Resize(o, from->piece->object().lossyScale(), 0.2f);
    copy.SetDragOptions();
    selectedObjectIsInStartPosition = false;
    detail::StopDragSound(dragSound_);
    if (rules_.value.dragSound) dragSound_ = detail::StartDragSound(rules_.value.dragSound(copy));
  }

  void OnDropped(Object& o, Object* under) {
    detail::StopDragSound(dragSound_);                                      // 1
    Piece* copy = o.GetComponent<Piece>();
    if (!copy) return;                                                      // 2
    Piece* piece = under ? under->GetComponent<Piece>() : nullptr;          // 3
    if (piece && Takes(*piece, *copy)) {                                    // 4
      std::erase(temporaryFlatShapesList, Ref<Piece>(copy));
      std::erase_if(origins_, [copy](const Origin& x) { return x.copy == copy; });
      for (PosDic<Piece>& slot : myPosDic)
        if (slot.positionIndex == copy->positionIndex) slot.EmptyMyPosition();
      piece->CorrectFlatShapeLocated();
      o.world().Destroy(o);
      drag.held.Reset();  // the copy is gone before the slot is refilled
      UpdateLeftMenu();
      selectedObjectIsInStartPosition.reset();
      detail::PlayDropSound(rules_.value.correctPositionedSound);
    } else {                                                                // 5
      Ref<Component> game = game_.value;
      const Vec3 home = HomeOf(*copy).value_or(drag.startPosition.value_or(o.position()));
      copy->GoBackToStartPosition(home, [this, game] {
        if (game) selectedObjectIsInStartPosition.reset();
      });
      if (const Origin* from = OriginOf(*copy); from && rules_.value.heldAtPlacedSize)
        detail::Resize(o, from->restScale, 0.4f);
      detail::PlayDropSound(rules_.value.incorrectPositionedSound);
    }
    drag.held.Reset();                                                      // 6
    drag.startPosition.reset();
    drag.shift.reset();
    Invoke(rules_.value.onReleased);
  }

  // A copy's home is its slot: where it was picked up once it rests there,
  // and where it belongs if it was caught sliding in.
  std::optional<Vec3> HomeOf(const Piece& copy) const {
    for (const PosDic<Piece>& slot : myPosDic)
      if (slot.positionIndex == copy.positionIndex && slot.inPosFlatShape == &copy) return slot.myPosition;
    return std::nullopt;
  }

  static void Destroy(Ref<Piece>& copy) {
    if (Piece* p = copy.Get()) p->object().world().Destroy(p->object());
    copy.Reset();
  }

  // Which piece each copy was made from, and the copy's own size.
  struct Origin {
    Ref<Piece> copy;
    Ref<Piece> piece;
    Vec3 restScale;
  };
  const Origin* OriginOf(const Piece& copy) const {
    for (const Origin& x : origins_)
      if (x.copy == &copy) return &x;
    return nullptr;
  }

  std::vector<Origin> origins_;
  detail::OwnedByOriginal<Ref<Component>> game_;
  detail::OwnedByOriginal<TrayRules<Piece>> rules_;
  Ref<AudioSource> dragSound_;
};

}  // namespace kudak
