// The fruit stall (scene "3_Fruites_Buyers"). Every customer of the scene
// comes to the counter once, in an order shuffled afresh each visit; while
// it walks in, the old row of six baskets sinks and a new one rises, one of
// them holding the good the customer will ask for. Once the customer has
// said its order the child drags a copy of a basket's good onto it: the
// right good is thanked for, the customer says goodbye, walks off and the
// child earns 7 coins; a wrong good flies back and the customer looks sad.
// After the last customer the win panel plays and the game returns to the
// main menu.
//
// One copy at a time: a press while a copy is held (a second finger) is
// ignored. The back key opens and closes the pause panel (resume, home),
// which stops the stall while it is up; no copy is taken there.
//
// A row never shows a good that looks like the one asked for (lookAlikes:
// groups of goods a child may take for each other, set with the scene), so
// the right basket is found by knowing the good, not by a lucky guess.
//
// A customer that can ask for nothing the stall can serve (no abillities,
// or only goods without a voice line, a basket picture or a loose copy) is
// left out with a log line naming it; a stall with fewer than six basket
// slots or no basket pictures cannot be set out, and the game leaves.
#pragma once

#include <optional>
#include <vector>

#include "games/fruit_buyers/dragged_fruit.h"
#include "games/fruit_buyers/kharidar.h"
#include "games/fruit_buyers/sabade_mive.h"
#include "platform/core/action.h"
#include "kit/playable_scene.h"

namespace kudak {

class Dokkan_GamePlay : public PlayableScene {
  KUDAK_COMPONENT(Dokkan_GamePlay)

  static constexpr int kSabadCount = 6;
  static constexpr int kCoinsPerKharidar = 7;

  // --- scene configuration
  Vec2 draggedFruitShiftAmount{0, 0};
  Ref<Object> startPosition;
  Ref<Object> frontPosition;
  Ref<Object> endPosition;
  float inOutWalkDuration = 2;
  std::vector<Ref<Kharidar>> kharidarha;
  std::vector<Ref<DraggedFruit>> draggedFruits;
  Ref<SkeletalAnimation> winAnimPanel;  // optional
  AudioClip winSound;
  AudioClip entekhabeBad;
  Ref<SabadeMive> sabadeMiveTemplate;
  std::vector<Ref<Object>> sabadhaPosition;
  float duration2ShiftY = 0.3f;
  float durationBetweenSpawningSabads = 0.1f;
  float yShift4Sabad = 10;
  AudioClip chidehShodaneSabadhs;
  AudioClip penhanShodaneSabadhs;
  std::vector<std::vector<Enums::Mive>> lookAlikes;  // goods that look alike, a group each

  // --- run time
  Ref<Kharidar> currentKharidar;
  bool canDrag = false;
  bool purchaseCompleted = false;
  bool roundComplete = false;
  bool winned = false;
  Ref<DraggedFruit> draggedFruit;
  Ref<Object> selectedObject;
  std::optional<Vec2> selectedStartPosition;
  std::vector<Ref<SabadeMive>> currentSabads;
  std::vector<Enums::Mive> totalAvailableTypes;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;

  void WinSection();

  // The basket row.
  void SpawnNewSabads(Enums::Mive correctFruit, Action onComplete);
  Sequence SpawnNewSabads_Co(Enums::Mive correctFruit, Action onComplete);
  Sequence HideSabads(Action onComplete);
  static int GetSabadSortingOrder(int index);
  static int GetScaleCoefficient(int index);
  // The six goods of a row: `correctFruit` and five distinct others from
  // totalAvailableTypes that do not look like it, shuffled.
  std::vector<Enums::Mive> ChooseSabadGoods(Enums::Mive correctFruit);
  // Every good that shares a lookAlikes group with `mive`, never `mive`.
  std::vector<Enums::Mive> LookAlikesOf(Enums::Mive mive) const;

  void OnPressed(Vec2 position) override;
  void OnUpdated(Vec2 position) override;
  void OnReleased(Vec2 position) override;

  Sequence PlayAllPurchasrs_Co();
  Sequence PlayCurrentPurchaser_Co(Ref<Kharidar> kharidar);
  Sequence WinSection_Co();

 private:
  Sequence Start_Co();
  // Whether the stall can serve `mive` when a customer asks for it; logs
  // what is missing, naming the customer.
  bool CanServe(const Kharidar& kharidar, const Abillity& abillity) const;
  DraggedFruit* FindDraggedTemplate(Enums::Mive type) const;
  void FlyBack(Object& copy);
  void ForgetCopy();

};

}  // namespace kudak
