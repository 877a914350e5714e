/*
 * Runs composites one after another as nested sequences that report back through completion
 * callbacks. Start builds the tray's slots, then chooses between one tutorial composite and the
 * shuffled list. PlayAllShapes_Co waits on PerShape_Co, which opens a composite, fills the tray
 * and sleeps until canGoToNextShape is raised by the tray or by V. PerShape_Co then pays the coins
 * and waits for ShapeCompleted_Co to show the drawing and fold it away. Once the list is through,
 * WinSection starts the win.
 */
#include "games/shapes/tarkib_gameplay.h"

#include <string>

#include "platform/core/await.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/game_controller.h"
#include "kit/game_sounds.h"
#include "kit/my_utilities.h"
#include "kit/tutorial_hand.h"

namespace kudak {

void TutorialData_3::Fields(FieldVisitor& v) {
  v("spinyShapeInTarkib", spinyShapeInTarkib);
  v("blockScreen", blockScreen);
}

void Tarkib_GamePlay::Fields(FieldVisitor& v) {
  v("isTutorialScene", isTutorialScene);
  v("tutorials", tutorials);
  v("handHandler", handHandler);
  v("objectsToHide", objectsToHide);
  v.Required("transformPos_1", transformPos_1);
  v.Required("transformPos_2", transformPos_2);
  v("background", background);
  v("winAnimPanel", winAnimPanel);
  v("shapesStructList", shapesStructList);
  v("draggedShapeSound", draggedShapeSound);
  v("shapeCompletedSound", shapeCompletedSound);
  v("winSound", winSound);
  v("correctPositionedSound", correctPositionedSound);
  v("incorrectPositionedSound", incorrectPositionedSound);
  v("currentShape", currentShape);
  v("canGoToNextShape", canGoToNextShape);
  v("winned", winned);
  tray.Fields(v);
  PlayableFields(v);
}

void Tarkib_GamePlay::Methods(MethodVisitor& m) {
  PlayableMethods(m);
  m("WinSection", [this] { WinSection(); });
}

// ---------------------------------------------------------------- lifecycle

void Tarkib_GamePlay::Awake() {
  PlayableScene::Awake();
  // The tray reports back through these callbacks. onShapeCompleted merely raises a flag, and
  // PerShape_Co, which is waiting for it, does the rest of the work.
  tray.SetRules(*this, {.entryOffsetX = -20,  // copies slide in from the left
                         // Nothing is picked up under the pause panel; a copy
                         // held when it opened can still be let go.
                         .ignorePresses = [this] { return winned || pause.isActivePausePanel; },
                         .dragSound = [this](Shape_Spiny_Tarkib&) { return draggedShapeSound; },
                         .correctPositionedSound = correctPositionedSound,
                         .incorrectPositionedSound = incorrectPositionedSound,
                         .onShapeCompleted = [this] { canGoToNextShape = true; },
                         .onReleased = [this] {
                           // A release may have placed the piece the hand was pointing at, so the
                           // tutorial step is chosen again.
                           if (isTutorialScene) CheckTutorial();
                         },
                         .heldAtPlacedSize = true,
                         // A piece may lie inside a larger one's outline
                         // (the airplane's tail in its body's).
                         .ownPieceUnderOthers = true});
}

void Tarkib_GamePlay::Start() {
  HideCelebration(winAnimPanel);                                            // 1
  for (auto& shape : shapesStructList)
    if (ShapeInTarkib* s = shape.Get()) s->object().SetActive(false);
  tray.BuildSlots(transformPos_1->position(), transformPos_2->position());  // 2
  if (isTutorialScene) HideTutorialTools();                                 // 3
  if (Object* bg = background.Get(); bg && !bg->activeSelf()) bg->SetActive(true);
  GameController* settings = GameController::Instance.Get();
  const bool tutorialMode = settings && settings->tutorialIsPlaying;
  // The index must exist: with kTutorialShape at 1 the list needs at least two composites. A
  // shorter list falls through to the error below and is played in full.
  if (tutorialMode && shapesStructList.size() > static_cast<size_t>(kTutorialShape)) {  // 5
    for (auto& o : objectsToHide)
      if (Object* x = o.Get()) x->SetActive(false);
    // PerShape_Co and the tray's release callback test this flag, so it must be set before the
    // composite starts or the hand would not appear.
    isTutorialScene = true;
    HideTutorialTools();  // the scene may leave them shown when it is not a tutorial scene itself
    // The tutorial composite goes through PerShape_Co like the others and so earns its coins, but
    // it ends in the fade without the win.
    PlayCurrentShape(kTutorialShape, [this] { ExitLevel_ViaFading(); });
    return;
  }
  if (tutorialMode)
    Log::Error("tutorial mode plays the second composite, and the scene has " +
               std::to_string(shapesStructList.size()) + "; playing every composite instead");
  // Shuffled after the tutorial branch, because kTutorialShape counts in the scene's own order.
  shapesStructList = MyUtilities::MixMe(shapesStructList, 100);             // 4
  PlayAllShapes();
}

void Tarkib_GamePlay::Update() {
  Input& in = world().System<Input>();
  // Raises the same flag as the tray. Pressed between composites it has no lasting effect, since
  // PerShape_Co clears the flag before it fills the tray.
  if (in.GetDevelopmentKeyDown(Key::V)) canGoToNextShape = true;
  if (in.GetDevelopmentKeyDown(Key::W)) WinSection();
}

// ---------------------------------------------------------------- play

void Tarkib_GamePlay::PlayAllShapes() { playSequence_ = StartSequence(PlayAllShapes_Co()); }

Sequence Tarkib_GamePlay::PlayAllShapes_Co() {
  co_await Wait(1);                                                         // 1
  for (size_t i = 0; i < shapesStructList.size(); ++i) {                    // 2
    // Completion gives false when its callback was dropped uncalled, which means the composite was
    // stopped. The loop then ends without a win.
    const bool finished = co_await Completion(
        [this, i](Action done) { PlayCurrentShape(static_cast<int>(i), std::move(done)); });
    if (!finished) co_return;
  }
  // Set before the win starts, as the tray's ignorePresses rule reads it to refuse new pick-ups.
  winned = true;                                                            // 3
  WinSection();
}

void Tarkib_GamePlay::PlayCurrentShape(int index, Action onComplete) {
  if (index < 0 || static_cast<size_t>(index) >= shapesStructList.size()) {
    Log::Error("no composite " + std::to_string(index) + " to play; the scene has " +
               std::to_string(shapesStructList.size()));
    // The callback runs even for a bad index, so a caller waiting on it is not left hanging.
    Invoke(onComplete);
    return;
  }
  PlayCurrentShape(shapesStructList[static_cast<size_t>(index)], std::move(onComplete));
}

void Tarkib_GamePlay::PlayCurrentShape(Ref<ShapeInTarkib> shape, Action onComplete) {
  perShapeSequence_ = StartSequence(PerShape_Co(std::move(shape), std::move(onComplete)));
}

Sequence Tarkib_GamePlay::PerShape_Co(Ref<ShapeInTarkib> shapeRef, Action onComplete) {
  if (!shapeRef) {
    Log::Error("a composite of the list is not in the scene; going on with the next");
    // A missing entry counts as played, without coins, and the loop in PlayAllShapes_Co moves on.
    Invoke(onComplete);
    co_return;
  }
  // This plain reference is used up to the wait below. What follows the wait takes shapeRef, which
  // can tell whether the composite still exists.
  ShapeInTarkib& shape = *shapeRef;
  currentShape = shapeRef;
  // Cleared before the tray is filled: a composite without pieces is found
  // finished at once, and must not wait for ever.
  canGoToNextShape = false;

  Object& root = shape.object();                                            // 1
  // The scene's scale is kept as the tween's goal, and only the width is flattened: a scale of (1,
  // 1, 1) starts at (0, 1, 1) and opens sideways. It is flattened before the object is shown, so
  // the full size is not seen first.
  const Vec3 scale = root.localScale();
  root.SetLocalScale({0, scale.y, scale.z});
  root.SetActive(true);
  TweenScale(root, scale, 0.7f).SetEase(Ease::OutBack);
  for (auto& piece : shape.flatShapesList)                                  // 2
    if (!piece) Log::Error("composite '" + root.name + "' lists a piece that is not in the scene; it is left out");
  // The copies are taken from the pieces before Init hides the originals on the map.
  tray.CloneGuides(shape.flatShapesList);
  shape.Init();                                                             // 3
  UpdateLeftMenu();                                                         // 4
  if (isTutorialScene) CheckTutorial();                                     // 5
  co_await Until([this] { return canGoToNextShape; });                      // 6
  // Paid before the closing show, so the coins do not depend on the child staying to its end.
  CreditCoins(5);                                                           // 7
  tray.ClearPreviousShapeData();  // copies left over when V skipped the composite
  // The show runs as a sequence of its own. If it is stopped, this one ends too and onComplete is
  // not called.
  if (!co_await Completion([this, shapeRef](Action done) {                  // 8
        StartSequence(ShapeCompleted_Co(shapeRef, std::move(done)));
      }))
    co_return;
  Invoke(onComplete);                                                       // 9
}

void Tarkib_GamePlay::ShapeCompleted(Action onComplete) {
  StartSequence(ShapeCompleted_Co(currentShape, std::move(onComplete)));
}

// From the finish to onComplete takes about 3.5 s: 0.8 s before the drawing appears, 2 s of
// showing it and 0.7 s of folding.
Sequence Tarkib_GamePlay::ShapeCompleted_Co(Ref<ShapeInTarkib> shape, Action onComplete) {
  Sounds::OneShot(shapeCompletedSound);
  if (!shape) {
    Invoke(onComplete);
    co_return;
  }
  co_await Completion([shape](Action done) { shape->ShapeCompleted(std::move(done)); });
  // The composite may have gone during the wait, so the reference is tested again before use, and
  // once more after the fold.
  if (!shape) co_return;
  Object& root = shape->object();
  const Vec3 s = root.localScale();
  TweenHandle fold = TweenScale(root, {0, s.y, s.z}, 0.7f).SetEase(Ease::InBack);
  if (auto* picture = shape->finalShape->GetComponent<SpriteRenderer>())
    TweenFade(*picture, 0, 0.7f).SetEase(Ease::InBack);
  // The fade has the same length and ease as the fold, so waiting for the fold covers both.
  co_await fold;
  if (shape) shape->object().SetActive(false);
  Invoke(onComplete);
}

// ---------------------------------------------------------------- win

void Tarkib_GamePlay::WinSection() { Win(WinSection_Co()); }

Sequence Tarkib_GamePlay::WinSection_Co() {
  Log::Info("Tarkib Winned.");                                              // 1
  co_await WinPanel_Co(winAnimPanel, winSound);                             // 2, 3
  co_await Wait(1);                                                         // 4
  LeaveAfterWin();                                                          // 5
}

// ---------------------------------------------------------------- tutorial

void Tarkib_GamePlay::HideTutorialTools() {
  for (auto& step : tutorials)
    if (Object* b = step.blockScreen.blockScreen.Get()) b->SetActive(false);
  if (SkeletalAnimation* hand = handHandler.Get()) hand->object().SetActive(false);
}

void Tarkib_GamePlay::CheckTutorial() { StartSequence(CheckTutorial_Co()); }

// Picks the first step whose piece is not yet placed: with step 0 placed and step 1 open, the hand
// shows step 1. Steps whose piece is missing are passed over.
Sequence Tarkib_GamePlay::CheckTutorial_Co() {
  co_await NextFrame();
  // The step is not chosen while the tray still has a value here, so the hand does not start too
  // early.
  co_await Until([this] { return !tray.selectedObjectIsInStartPosition.has_value(); });
  for (size_t i = 0; i < tutorials.size(); ++i) {
    Shape_Spiny_Tarkib* piece = tutorials[i].spinyShapeInTarkib.Get();
    if (!piece || piece->correctShapeLocated) continue;
    // The earlier pointing is stopped first, otherwise two sequences would move the same hand.
    progressingTutorial.Stop();
    progressingTutorial = StartSequence(ShowIndicatorAnimation(i));
    co_return;
  }
}

// Hands back the kit's sequence instead of being a coroutine itself. stepIndex must lie within
// tutorials, which the loop in CheckTutorial_Co ensures; the callback tells whether a copy is
// being held.
Sequence Tarkib_GamePlay::ShowIndicatorAnimation(size_t stepIndex) {
  return PointingHand_Co(handHandler, tutorials[stepIndex].blockScreen,
                         [this] { return static_cast<bool>(tray.drag.held); });
}

}  // namespace kudak
