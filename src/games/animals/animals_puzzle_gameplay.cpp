/*
 * Runs the puzzle as nested sequences: Play_Co walks the animal list and waits for PerAnimal_Co,
 * which sets up one animal, waits for the child and then awaits Finishing_Co. Touches go to
 * `drag`, whose drop rule calls OnDrop; the last right drop sets `canGoToNextShape`, the flag
 * PerAnimal_Co is waiting on. The current lists, the drag state and the tweens are shared by all
 * runs, so StopRun has to come before another run is started over one in play.
 */
#include "games/animals/animals_puzzle_gameplay.h"

#include <algorithm>

#include "platform/core/await.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/hit_area.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/fading_screen.h"
#include "kit/game_controller.h"
#include "kit/game_sounds.h"
#include "kit/tutorial_hand.h"

namespace kudak {

void TutorialData_0::Fields(FieldVisitor& v) {
  v("shapePiece", shapePiece);
  v("shapePieceFlatMap", shapePieceFlatMap);
  v("blockScreen", blockScreen);
}

void AnimalsPuzzle_GamePlay::Fields(FieldVisitor& v) {
  v("isTutorialScene", isTutorialScene);
  v("tutorials", tutorials);
  v("handHandler", handHandler);
  v("objectsToHide", objectsToHide);
  v("durationToSetInIncorrectPositions", durationToSetInIncorrectPositions);
  v("background", background);
  v("menuRoot", menuRoot);
  v("menu", menu);
  v("winStars", winStars);
  v("shapeCompletedSound", shapeCompletedSound);
  v("shapeCompleteStarsSound", shapeCompleteStarsSound);
  v("correctPositionedSound", correctPositionedSound);
  v("incorrectPositionedSound", incorrectPositionedSound);
  v("animalDataList", animalDataList);
  v("currentPuzzleStructure", currentPuzzleStructure);
  v("currentShapeAndShapeMap", currentShapeAndShapeMap);
  v("currentShapePositionMatchList", currentShapePositionMatchList);
  v("canGoToNextShape", canGoToNextShape);
  v("selectedPressedShapePiece", drag.held);
  v("startObjectPosition", drag.startPosition);
  v("shiftAmount", drag.shift);
  v("selectedIndexForPlay", selectedIndexForPlay);
  v("winned", winned);
  v("isMenuInited", isMenuInited);
  PlayableFields(v);
}

void AnimalsPuzzle_GamePlay::Methods(MethodVisitor& m) {
  PlayableMethods(m);
  m("StartGameFromSelectedIndex", [this](int i) { StartGameFromSelectedIndex(i); });
  m("GoToLevelsMenu", [this] { GoToLevelsMenu(); });
  m("ShowMenu", [this] { ShowMenu(); });
  m("NewShapeCompleted", [this] { NewShapeCompleted(); });
}

// ---------------------------------------------------------------- lifecycle

void AnimalsPuzzle_GamePlay::Awake() {
  PlayableScene::Awake();
  onBackButton = [] {};  // the start sets the key's first step
  // The first scene object to wake keeps the place; menu cells reach the game through it.
  if (!Instance) Instance = this;
  drag.SetRules({.pickLayers = {"Shape_Piece"},
                  .blockLayers = {"BlockTouch"},
                  .dropLayers = {"Shape_Piece_FlatMap"},
                  .canPick =
                      [](Object& o) {
                        // A placed piece is refused here, which keeps it on its outline for the
                        // rest of the animal.
                        auto* piece = o.GetComponent<AnimalPiece>();
                        return piece && !piece->isInCorrectPosition;
                      },
                  .onDrop = [this](Object& piece, Object* under) { OnDrop(piece, under); }});
}

void AnimalsPuzzle_GamePlay::Start() {
  drag.SetLive(false);  // until an animal is scattered
  StartSequence(SceneStart_Co());
}

Sequence AnimalsPuzzle_GamePlay::SceneStart_Co() {
  if (pause.pausePanel) HidePausePanel();                                   // 1
  HideAllStructures();                                                      // 2
  HideCelebration(winStars);                                                // 3
  if (isTutorialScene) HideTutorialTools();                                 // 4
  // The controller's flag alone picks the branch, and a missing controller counts as no tutorial.
  // With `isTutorialScene` set by the scene but the flag off, the menu still comes up, and the
  // hand then helps in the chosen animals.
  if (GameController* settings = GameController::Instance.Get(); !settings || !settings->tutorialIsPlaying) {
    onBackButton = [] {};  // 5: nothing to go back to while the overlay still covers the scene
    co_await Wait(2);
    // A panel opened during the two seconds holds the menu back until it is closed.
    co_await Until([this] { return !PausePanelShown(); });
    if (Object* bg = background.Get(); bg && !bg->activeSelf()) bg->SetActive(true);
    ShowMenu();
    onBackButton = [this] { ExitLevel(); };
    co_return;
  }
  for (auto& o : objectsToHide)                                             // 6
    if (Object* x = o.Get()) x->SetActive(false);
  // Set here because the hand is started, and a wrong piece put back, only while this is true.
  isTutorialScene = true;
  PlayTutorialAnimal();
}

void AnimalsPuzzle_GamePlay::PlayTutorialAnimal() {
  // The index must lie inside the list: with 8 animals the last index is 7, so index 8 is refused
  // and the menu is shown in its place. Nine animals are enough.
  if (animalDataList.size() <= static_cast<size_t>(kTutorialAnimal)) {
    Log::Error("tutorial mode needs at least " + std::to_string(kTutorialAnimal + 1) + " animals; there are " +
               std::to_string(animalDataList.size()));
    ShowMenu();
    onBackButton = [this] { ExitLevel(); };
    return;
  }
  PlayCurrentShape(animalDataList[kTutorialAnimal].animalStructure, [this] { ExitLevel_ViaFading(); });
}

// Only the root of each animal is switched off; its pieces and outlines keep their own state until
// PerAnimal_Co sets them again.
void AnimalsPuzzle_GamePlay::HideAllStructures() {
  for (auto& a : animalDataList)
    if (AnimalPuzzleStructure* s = a.animalStructure.Get()) s->object().SetActive(false);
}

void AnimalsPuzzle_GamePlay::Update() {
  if (world().System<Input>().GetDevelopmentKeyDown(Key::T)) {  // the tutorial animal
    // As a new choice would: the run in play stops, and the menu, which
    // takes every touch over the board, goes away.
    StopRun();
    HideAllStructures();
    HideMenu();
    isTutorialScene = true;
    PlayTutorialAnimal();
  }
}

bool AnimalsPuzzle_GamePlay::PausePanelShown() const {
  // A scene without a pause panel counts as one whose panel is closed, so the waits on this end at
  // once.
  const Object* p = pause.pausePanel.Get();
  return p && p->activeSelf();
}

// ---------------------------------------------------------------- menu and play run

void AnimalsPuzzle_GamePlay::ShowMenu() {
  if (Object* root = menuRoot.Get()) root->SetActive(true);
  // The carousel is filled on the first showing only; later ones just switch the root on again.
  if (!isMenuInited) {
    if (AnimalsItemsMenu* m = menu.Get()) m->SetMenu(animalDataList);
    isMenuInited = true;
  }
}

void AnimalsPuzzle_GamePlay::HideMenu() {
  if (Object* root = menuRoot.Get()) root->SetActive(false);
  if (pause.isActivePausePanel) onBackButton = [this] { HidePausePanel(); };
}

void AnimalsPuzzle_GamePlay::StartGameFromSelectedIndex(int index) {
  // Has to come first: the old run would otherwise go on moving the pieces and lists that the new
  // one is about to use.
  StopRun();                                                                // 1
  selectedIndexForPlay = index;                                             // 2
  pause.Cover();                                                            // 3
  HideAllStructures();                                                      // 4
  HideMenu();                                                               // 5
  winned = false;                                                           // 6
  playSequence = StartSequence(Play_Co());                                  // 7
  // Comes after HideMenu, which may itself set the back key; during play the key must open the
  // panel.
  onBackButton = [this] { ShowPausePanel(); };                              // 8
}

// Everything a run leaves moving or shown goes with it.
void AnimalsPuzzle_GamePlay::StopRun() {
  // The outer run is stopped before the animal it waits for, so it cannot go on to the next one.
  playSequence.Stop();
  perAnimalSequence_.Stop();  // with the finishing sequence it awaits
  progressingTutorial.Stop();
  if (SkeletalAnimation* hand = handHandler.Get()) KillTweensOf(hand->object());
  if (isTutorialScene) HideTutorialTools();
  // Goes through the whole list, not just the current animal. Killed tweens leave things where
  // they stand; PerAnimal_Co puts the root and pieces back in place when that animal is next
  // played.
  for (auto& a : animalDataList) {
    AnimalPuzzleStructure* s = a.animalStructure.Get();
    if (!s) continue;
    KillTweensOf(s->object());
    if (Object* pieces = s->shapePiecesRoot.Get()) KillTweensOf(*pieces);
    for (auto& pair : s->shapeAndShapeMapList)
      if (AnimalPiece* piece = pair.shapePiece.Get()) KillTweensOf(piece->object());
  }
  HideCelebration(winStars);
  // Stays off until the next animal has been scattered.
  drag.SetLive(false);
}

Sequence AnimalsPuzzle_GamePlay::Play_Co() {
  co_await Wait(1);                                                         // 1
  // Plays from the chosen animal to the end of the list: index 3 of 10 plays 3 to 9, and earlier
  // ones are not played. A negative index starts at 0; one past the end plays nothing and goes
  // straight on to the menu.
  for (size_t i = static_cast<size_t>(std::max(0, selectedIndexForPlay)); i < animalDataList.size(); ++i) {  // 2
    // Turns the callback of PlayCurrentShape into something to wait on. It yields false when the
    // callback is dropped uncalled, as happens when the animal's sequence is stopped.
    const bool finished = co_await Completion(
        [this, i](Action done) { PlayCurrentShape(animalDataList[i].animalStructure, std::move(done)); });
    if (!finished) co_return;  // the animal's sequence was stopped under us
  }
  // From here CheckAnimalCompleted does nothing, until a new choice clears the flag.
  winned = true;                                                            // 3
  co_await Until([this] { return !PausePanelShown(); });  // the carousel never comes up under the panel
  GoToLevelsMenu();
}

void AnimalsPuzzle_GamePlay::PlayCurrentShape(Ref<AnimalPuzzleStructure> structure, Action onComplete) {
  // The handle is kept so that StopRun can end the animal separately from the run that waits for
  // it.
  perAnimalSequence_ = StartSequence(PerAnimal_Co(structure, std::move(onComplete)));
}

Sequence AnimalsPuzzle_GamePlay::PerAnimal_Co(Ref<AnimalPuzzleStructure> structureRef, Action onComplete) {
  if (!structureRef || !structureRef->ListsMatch()) {
    // A broken animal is skipped; the run goes on with the next.
    Log::Error("animal '" + (structureRef ? structureRef->object().name : std::string("(none)")) +
               "' cannot be played: its piece, outline and position lists differ or have gaps");
    // Must be called here too, or Play_Co would not move on past the broken animal.
    Invoke(onComplete);
    co_return;
  }
  AnimalPuzzleStructure& structure = *structureRef;
  currentPuzzleStructure = structureRef;
  // Filled before SetUpPieces and Scatter, which both walk this copy.
  currentShapeAndShapeMap = structure.shapeAndShapeMapList;
  drag.SetLive(false);

  structure.flatMapsRoot->SetActive(false);                                 // 1
  structure.object().SetPosition({0, 0, 0});
  // The pieces start 20 units below and rise to 0 in 0.7 s, a little past it and back with
  // OutBack. The outlines stay hidden until the rise is over.
  structure.shapePiecesRoot->SetPosition({0, -20, 0});
  structure.shapePiecesRoot->SetActive(true);
  structure.object().SetActive(true);
  SetUpPieces(structure);                                                   // 2, 3
  // Held as a Ref and tested when the tween ends, since the object may be gone by then.
  Ref<Object> outlines = structure.flatMapsRoot;                            // 4
  co_await TweenMoveY(*structure.shapePiecesRoot, 0, 0.7f).SetEase(Ease::OutBack).OnComplete([outlines] {
    if (Object* o = outlines.Get()) o->SetActive(true);
  });
  co_await Wait(1);                                                         // 5
  // Waits for the last piece to land, so that none is picked up while its tween still moves it.
  co_await All(Scatter(*structureRef));                                     // 6
  drag.SetLive(true);  // only now may a piece be picked up
  if (isTutorialScene) StartTutorialCheck();                                // 7
  // Still true from the animal before, so without this the wait below would end at once and
  // CheckAnimalCompleted would ignore every drop. Nothing is awaited between letting pieces be
  // picked up and this line, so no drop can fall in between and be lost. NewShapeCompleted also
  // ends the wait, without coins.
  canGoToNextShape = false;                                                 // 8
  co_await Until([this] { return canGoToNextShape; });
  co_await Finishing_Co(structureRef);                                      // 9
  Invoke(onComplete);                                                       // 10
}

// Every piece free, numbered by its pair and at its assembled place.
void AnimalsPuzzle_GamePlay::SetUpPieces(AnimalPuzzleStructure& structure) {
  currentShapePositionMatchList.clear();
  for (size_t i = 0; i < currentShapeAndShapeMap.size(); ++i) {
    AnimalPiece& piece = *currentShapeAndShapeMap[i].shapePiece;
    AnimalPieceFlatMap& outline = *currentShapeAndShapeMap[i].shapePieceFlatMap;
    piece.isInCorrectPosition = false;
    outline.correctPieceLocated = false;
    // PlacePiece switches the collider off, so an animal played a second time needs it back on.
    if (auto* area = piece.object().GetComponent<Collider2D>()) area->SetEnabled(true);
    // Piece, outline and match entry all take the pair's position: the third pair gets 2 for both
    // ids and entry 2 of the match list. OnDrop compares the ids and PlacePiece uses the outline's
    // id as an index, so the three must stay in step.
    piece.shapePieceID = static_cast<int>(i);
    outline.flatMapID = static_cast<int>(i);
    const Vec2 at = structure.correctPositions[i];
    piece.object().SetLocalPosition({at.x, at.y, 0});
    if (!piece.object().activeSelf()) piece.object().SetActive(true);
    currentShapePositionMatchList.push_back({static_cast<int>(i), &outline, at});
  }
}

// Starts all the moves together and hands them back for the caller to await. Indexing
// `incorrectPositions` by pair relies on the ListsMatch test made before.
std::vector<TweenHandle> AnimalsPuzzle_GamePlay::Scatter(AnimalPuzzleStructure& structure) {
  std::vector<TweenHandle> moves;
  for (size_t i = 0; i < currentShapeAndShapeMap.size(); ++i) {
    const Vec2 to = structure.incorrectPositions[i];
    moves.push_back(TweenLocalMove(currentShapeAndShapeMap[i].shapePiece->object(), {to.x, to.y, 0},
                                   durationToSetInIncorrectPositions)
                        .SetEase(Ease::OutBack));
  }
  return moves;
}

Sequence AnimalsPuzzle_GamePlay::Finishing_Co(Ref<AnimalPuzzleStructure> structureRef) {
  // Not awaited, so the outlines go while the first sound is being said.
  structureRef->ShapeCompleted({});                                         // 1
  co_await Sounds::Say(shapeCompletedSound);                                // 2
  co_await Sounds::Say(structureRef->shapeNameSound);                       // 3
  co_await Wait(1);                                                         // 4
  co_await StarBurst_Co(winStars, shapeCompleteStarsSound, 1);              // 5
  // Slides out to the left, drawing back a little first with InBack. PerAnimal_Co puts the root
  // back at 0 before the animal is shown again.
  co_await TweenMoveX(structureRef->object(), -30, 0.7f).SetEase(Ease::InBack);  // 6
  structureRef->object().SetActive(false);
}

void AnimalsPuzzle_GamePlay::GoToLevelsMenu() {
  // With a fading screen the menu is shown from its callback; without one it appears at once.
  if (FadingScreen* fade = FadingScreen::instance.Get()) fade->LoadFadingScreen([this] { ShowMenu(); }, {}, 1);
  else ShowMenu();
  // Back on the carousel leaves, as on the first one: hiding it would
  // leave an empty board with nothing leading on.
  onBackButton = [this] { ExitLevel(); };
}

// ---------------------------------------------------------------- drops

void AnimalsPuzzle_GamePlay::OnDrop(Object& pieceObject, Object* under) {
  AnimalPiece& piece = *pieceObject.GetComponent<AnimalPiece>();  // only pieces are picked up
  AnimalPieceFlatMap* outline = under ? under->GetComponent<AnimalPieceFlatMap>() : nullptr;
  // Right means the piece's own outline, still free, with an id that is a valid index: with 5
  // pairs, 0 to 4. The range is tested here because PlacePiece indexes the match list unchecked. A
  // drop on nothing, or on something that is no outline, is wrong.
  const bool right = outline && outline->flatMapID == piece.shapePieceID && !outline->correctPieceLocated &&
                     outline->flatMapID >= 0 &&
                     static_cast<size_t>(outline->flatMapID) < currentShapePositionMatchList.size();
  piece.SetReleaseOptions(right);
  if (right) {
    PlacePiece(pieceObject, *outline);
  } else {
    // Only the tutorial asks for the piece to be put back, so that the hand can show the same move
    // again.
    if (isTutorialScene) drag.PutBack(pieceObject);
    drag.startPosition.reset();
    Sounds::OneShot(incorrectPositionedSound);
  }
  // Runs after right and wrong drops alike: the hand goes on to the next step or repeats the
  // current one.
  if (isTutorialScene) StartTutorialCheck();
  CheckAnimalCompleted();
}

void AnimalsPuzzle_GamePlay::PlacePiece(Object& pieceObject, AnimalPieceFlatMap& outline) {
  outline.correctPieceLocated = true;
  // The position recorded by SetUpPieces is local to the pieces' parent, as is the one set below,
  // so the piece lands exactly where it lay in the whole animal.
  const Vec2 at = currentShapePositionMatchList[static_cast<size_t>(outline.flatMapID)].shapePiecePosition;
  pieceObject.SetLocalPosition({at.x, at.y, 0});
  // The one mark of a placed piece: picking up, the completion check and the tutorial all read it.
  pieceObject.GetComponent<AnimalPiece>()->isInCorrectPosition = true;
  pieceObject.SetLocalRotation(0);
  if (auto* area = pieceObject.GetComponent<Collider2D>()) area->SetEnabled(false);
  Sounds::OneShot(correctPositionedSound);
}

// Placed pieces cannot be picked up again, so an animal is credited once.
void AnimalsPuzzle_GamePlay::CheckAnimalCompleted() {
  // The empty case needs its own test, because none_of is true for an empty list and would credit
  // an animal with no pieces. `canGoToNextShape` keeps a finished animal from being credited
  // again.
  if (winned || canGoToNextShape || currentShapeAndShapeMap.empty()) return;
  const bool allPlaced = std::ranges::none_of(currentShapeAndShapeMap, [](const ShapeAndShapeMap& pair) {
    const AnimalPiece* x = pair.shapePiece.Get();
    // A pair whose piece is gone does not hold the animal up. With two of three pieces placed, the
    // third makes this true and the check ends without coins.
    return x && !x->isInCorrectPosition;
  });
  if (!allPlaced) return;
  canGoToNextShape = true;
  Log::Info("wins animal");
  CreditCoins(10);
}

// ---------------------------------------------------------------- tutorial

void AnimalsPuzzle_GamePlay::HideTutorialTools() {
  for (auto& step : tutorials)
    if (Object* b = step.blockScreen.blockScreen.Get()) b->SetActive(false);
  if (SkeletalAnimation* hand = handHandler.Get()) hand->object().SetActive(false);
}

void AnimalsPuzzle_GamePlay::StartTutorialCheck() { StartSequence(TutorialCheck_Co()); }

Sequence AnimalsPuzzle_GamePlay::TutorialCheck_Co() {
  // Looks at the pieces a frame later, when the drop that asked for the check has been fully dealt
  // with.
  co_await NextFrame();
  for (size_t i = 0; i < tutorials.size(); ++i) {
    AnimalPiece* piece = tutorials[i].shapePiece.Get();
    // The first step whose piece is still loose is shown: with steps 0 and 1 placed, the hand goes
    // to step 2. Steps without a piece are passed over, and with none left no hand is started.
    if (!piece || piece->isInCorrectPosition) continue;
    // The old hand is stopped first so that two sequences do not move it at once.
    progressingTutorial.Stop();
    progressingTutorial = StartSequence(Hand_Co(static_cast<int>(i)));
    co_return;
  }
}

Sequence AnimalsPuzzle_GamePlay::Hand_Co(int stepIndex) {
  // The index comes from the loop in TutorialCheck_Co and so lies inside the list. The function
  // passed along tells the hand, whenever it asks, whether a piece is being held.
  return PointingHand_Co(handHandler, tutorials[static_cast<size_t>(stepIndex)].blockScreen,
                         [this] { return static_cast<bool>(drag.held); });
}

}  // namespace kudak
