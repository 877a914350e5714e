#include "games/animals/animals_puzzle_gameplay.h"

#include <algorithm>

#include "platform/physics/hit_area.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/world.h"
#include "rewards/coin_controller.h"
#include "shell/audio_controller.h"
#include "shell/fading_screen.h"
#include "shell/game_controller.h"
#include "shell/loading_screen.h"
#include "shell/my_touch_manager.h"
#include "shell/my_utilities.h"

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
  v("pausePanel", pausePanel);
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
  v("selectedPressedShapePiece", selectedPressedShapePiece);
  v("startObjectPosition", startObjectPosition);
  v("shiftAmount", shiftAmount);
  v("selectedIndexForPlay", selectedIndexForPlay);
  v("winned", winned);
  v("isMenuInited", isMenuInited);
  v("isActivePausePanel", isActivePausePanel);
  v("canPressBackButton", canPressBackButton);
}

void AnimalsPuzzle_GamePlay::Methods(MethodVisitor& m) {
  m("StartGameFromSelectedIndex", [this](int i) { StartGameFromSelectedIndex(i); });
  m("GoToLevelsMenu", [this] { GoToLevelsMenu(); });
  m("ShowMenu", [this] { ShowMenu(); });
  m("ExitLevel", [this] { ExitLevel(); });
  m("BackButtonPressed", [this] { BackButtonPressed(); });
  m("PlayClickSound", [this] { PlayClickSound(); });
  m("NewShapeCompleted", [this] { NewShapeCompleted(); });
  m("ShowPausePanel", [this] { ShowPausePanel(); });
  m("HidePausePanel", [this] { HidePausePanel(); });
}

// ---------------------------------------------------------------- lifecycle

void AnimalsPuzzle_GamePlay::Awake() {
  if (!Instance) Instance = this;
}

void AnimalsPuzzle_GamePlay::OnEnable() { Subscribe(); }
void AnimalsPuzzle_GamePlay::OnDisable() { Unsubscribe(); }

void AnimalsPuzzle_GamePlay::Subscribe() {
  MyTouchManager* relay = MyTouchManager::Instance.Get();
  if (!touches_.Empty() || !relay) return;  // the relay may wake after us; Start tries again
  touches_ += relay->onPressed.Add([this](Vec2 p) { OnPressed(p); });
  touches_ += relay->onUpdated.Add([this](Vec2 p) { OnUpdated(p); });
  touches_ += relay->onReleased.Add([this](Vec2 p) { OnReleased(p); });
}

void AnimalsPuzzle_GamePlay::Unsubscribe() { touches_.Clear(); }

void AnimalsPuzzle_GamePlay::Start() {
  Subscribe();
  StartSequence(SceneStart_Co());
}

Sequence AnimalsPuzzle_GamePlay::SceneStart_Co() {
  if (pausePanel) HidePausePanel();
  HideAllStructures();
  if (SkeletalAnimation* stars = winStars.Get()) stars->object().SetActive(false);
  if (isTutorialScene) HideTutorialTools();
  GameController* settings = GameController::Instance.Get();
  if (!settings || !settings->tutorialIsPlaying) {
    co_await Wait(2);
    if (Object* bg = background.Get(); bg && !bg->activeSelf()) bg->SetActive(true);
    ShowMenu();
    onBackButton = [this] { ExitLevel(); };
    co_return;
  }
  for (auto& o : objectsToHide)
    if (Object* x = o.Get()) x->SetActive(false);
  isTutorialScene = true;
  PlayTutorialAnimal();
}

void AnimalsPuzzle_GamePlay::PlayTutorialAnimal() {
  if (animalDataList.size() <= static_cast<size_t>(kTutorialAnimal)) {
    Log::Error("tutorial mode needs at least " + std::to_string(kTutorialAnimal + 1) + " animals; there are " +
               std::to_string(animalDataList.size()));
    ShowMenu();
    onBackButton = [this] { ExitLevel(); };
    return;
  }
  PlayCurrentShape(animalDataList[kTutorialAnimal].animalStructure, [this] { ExitLevel_ViaFading(); });
}

void AnimalsPuzzle_GamePlay::HideAllStructures() {
  for (auto& a : animalDataList)
    if (AnimalPuzzleStructure* s = a.animalStructure.Get()) s->object().SetActive(false);
}

void AnimalsPuzzle_GamePlay::Update() {
  auto& in = world().System<Input>();
  if (in.GetKeyDown(Key::Escape) && canPressBackButton) Invoke(onBackButton);
  if (in.GetKeyDown(Key::T)) {  // development: the tutorial animal
    // As a new choice would: the run in play stops, and the menu, which
    // takes every touch over the board, goes away.
    playSequence.Stop();
    perAnimalSequence_.Stop();
    HideAllStructures();
    HideMenu();
    isTutorialScene = true;
    PlayTutorialAnimal();
  }
}

// ---------------------------------------------------------------- menu and play run

void AnimalsPuzzle_GamePlay::ShowMenu() {
  if (Object* root = menuRoot.Get()) root->SetActive(true);
  if (!isMenuInited) {
    if (AnimalsItemsMenu* m = menu.Get()) m->SetMenu(animalDataList);
    isMenuInited = true;
  }
}

void AnimalsPuzzle_GamePlay::HideMenu() {
  if (Object* root = menuRoot.Get()) root->SetActive(false);
  if (isActivePausePanel) onBackButton = [this] { HidePausePanel(); };
}

void AnimalsPuzzle_GamePlay::StartGameFromSelectedIndex(int index) {
  playSequence.Stop();
  perAnimalSequence_.Stop();  // with the finishing sequence it awaits
  selectedIndexForPlay = index;
  if (isActivePausePanel)
    if (Object* p = pausePanel.Get()) p->SetActive(false);  // the flag stays set
  HideAllStructures();
  HideMenu();
  winned = false;
  playSequence = StartSequence(Play_Co());
  onBackButton = [this] { ShowPausePanel(); };
}

Sequence AnimalsPuzzle_GamePlay::Play_Co() {
  co_await Wait(1);
  for (size_t i = static_cast<size_t>(std::max(0, selectedIndexForPlay)); i < animalDataList.size(); ++i) {
    bool done = false;
    PlayCurrentShape(animalDataList[i].animalStructure, [&done] { done = true; });
    co_await Until([&done] { return done; });
  }
  winned = true;
  GoToLevelsMenu();
}

void AnimalsPuzzle_GamePlay::PlayCurrentShape(Ref<AnimalPuzzleStructure> structure, Action onComplete) {
  perAnimalSequence_ = StartSequence(PerAnimal_Co(structure, std::move(onComplete)));
}

Sequence AnimalsPuzzle_GamePlay::PerAnimal_Co(Ref<AnimalPuzzleStructure> structureRef, Action onComplete) {
  {
    AnimalPuzzleStructure* structure = structureRef.Get();
    if (!structure || !structure->ListsMatch() || !structure->shapePiecesRoot || !structure->flatMapsRoot) {
      // A broken animal is skipped; the run goes on with the next.
      Log::Error("animal '" + (structure ? structure->object().name : std::string("(none)")) +
                 "' cannot be played: its piece, outline and position lists differ or its roots are missing");
      Invoke(onComplete);
      co_return;
    }
    currentPuzzleStructure = structureRef;
    currentShapeAndShapeMap = structure->shapeAndShapeMapList;

    // 1. The animal, whole, below the view.
    structure->flatMapsRoot->SetActive(false);
    structure->object().SetPosition({0, 0, 0});
    Object* pieces = structure->shapePiecesRoot.Get();
    pieces->SetPosition({0, -20, 0});
    pieces->SetActive(true);
    structure->object().SetActive(true);

    // 2-3. Every piece free and numbered by its pair, at its assembled place.
    currentShapePositionMatchList.clear();
    for (size_t i = 0; i < currentShapeAndShapeMap.size(); ++i) {
      AnimalPiece* piece = currentShapeAndShapeMap[i].shapePiece.Get();
      AnimalPieceFlatMap* outline = currentShapeAndShapeMap[i].shapePieceFlatMap.Get();
      if (!piece || !outline) continue;
      piece->isInCorrectPosition = false;
      outline->correctPieceLocated = false;
      if (auto* area = piece->object().GetComponent<Collider2D>()) area->SetEnabled(true);
      piece->shapePieceID = static_cast<int>(i);
      outline->flatMapID = static_cast<int>(i);
      Vec2 at = structure->correctPositions[i];
      piece->object().SetLocalPosition({at.x, at.y, 0});
      if (!piece->object().activeSelf()) piece->object().SetActive(true);
      currentShapePositionMatchList.push_back({static_cast<int>(i), outline, at});
    }
  }

  // 4. It rises into view; the outlines appear. (Everything below is
  // reached through handles again after each wait.)
  TweenHandle rise;
  if (AnimalPuzzleStructure* s = structureRef.Get()) {
    Ref<Object> maps = s->flatMapsRoot;
    rise = TweenMoveY(*s->shapePiecesRoot, 0, 0.7f).SetEase(Ease::OutBack).OnComplete([maps] {
      if (Object* m = maps.Get()) m->SetActive(true);
    });
  }
  co_await rise;
  // 5. Held still for a second, then 6. flung apart.
  co_await Wait(1);
  std::vector<TweenHandle> scatter;
  if (AnimalPuzzleStructure* s = structureRef.Get()) {
    for (size_t i = 0; i < currentShapeAndShapeMap.size(); ++i) {
      AnimalPiece* piece = currentShapeAndShapeMap[i].shapePiece.Get();
      if (!piece) continue;
      Vec2 to = s->incorrectPositions[i];
      scatter.push_back(
          TweenLocalMove(piece->object(), {to.x, to.y, 0}, durationToSetInIncorrectPositions).SetEase(Ease::OutBack));
    }
  }
  for (auto& t : scatter) co_await t;
  // 7-8. Playable until every piece is in place.
  if (isTutorialScene) StartTutorialCheck();
  canGoToNextShape = false;
  co_await Until([this] { return canGoToNextShape; });
  // 9-10.
  co_await Finishing_Co(structureRef);
  Invoke(onComplete);
}

Sequence AnimalsPuzzle_GamePlay::Finishing_Co(Ref<AnimalPuzzleStructure> structureRef) {
  if (AnimalPuzzleStructure* s = structureRef.Get()) s->ShapeCompleted({});
  if (shapeCompletedSound) {
    PlayOneShot(shapeCompletedSound);
    co_await Wait(shapeCompletedSound->length);
  }
  if (AnimalPuzzleStructure* s = structureRef.Get(); s && s->shapeNameSound) {
    AudioClip name = s->shapeNameSound;
    PlayOneShot(name);
    co_await Wait(name->length);
  }
  co_await Wait(1);
  if (AudioController* audio = AudioController::instance.Get(); audio && shapeCompleteStarsSound)
    audio->PlaySound(shapeCompleteStarsSound, 1);
  if (SkeletalAnimation* stars = winStars.Get()) {
    stars->object().SetActive(true);
    TrackEntry burst = stars->SetAnimation(0, "play", false);
    co_await burst;
    co_await Wait(1);
    if (SkeletalAnimation* s2 = winStars.Get()) s2->object().SetActive(false);
  }
  if (AnimalPuzzleStructure* s = structureRef.Get()) {
    TweenHandle away = TweenMoveX(s->object(), -30, 0.7f).SetEase(Ease::InBack);
    co_await away;
    if (AnimalPuzzleStructure* s3 = structureRef.Get()) s3->object().SetActive(false);
  }
}

void AnimalsPuzzle_GamePlay::GoToLevelsMenu() {
  if (FadingScreen* fade = FadingScreen::instance.Get()) fade->LoadFadingScreen([this] { ShowMenu(); }, {}, 1);
  else ShowMenu();
  onBackButton = [this] { HideMenu(); };
}

void AnimalsPuzzle_GamePlay::ExitLevel() {
  canPressBackButton = false;
  LoadingScreen::LoadSceneCovered("Main_Menu", 1);
}

void AnimalsPuzzle_GamePlay::ExitLevel_ViaFading() { FadingScreen::LoadSceneFaded("Main_Menu"); }

void AnimalsPuzzle_GamePlay::PlayClickSound() {
  if (AudioController* a = AudioController::instance.Get()) a->PlaySound(SoundType::Click);
}

void AnimalsPuzzle_GamePlay::PlayOneShot(const AudioClip& clip) {
  if (AudioController* a = AudioController::instance.Get()) a->PlayOneShot(clip);
}

void AnimalsPuzzle_GamePlay::ShowPausePanel() {
  if (Object* p = pausePanel.Get()) p->SetActive(true);
  isActivePausePanel = true;
  onBackButton = [this] { HidePausePanel(); };
}

void AnimalsPuzzle_GamePlay::HidePausePanel() {
  if (Object* p = pausePanel.Get()) p->SetActive(false);
  isActivePausePanel = false;
  onBackButton = [this] { ShowPausePanel(); };
}

// ---------------------------------------------------------------- touches

void AnimalsPuzzle_GamePlay::OnPressed(Vec2 screenPosition) {
  Vec2 p = MyUtilities::GetWorldPosition(screenPosition);
  auto& physics = world().System<Physics2D>();
  Collider2D* hit = physics.OverlapPoint(p, world().LayerMask({"Shape_Piece", "BlockTouch"}));
  if (!hit) return;
  Object& o = hit->object();
  if (o.layerName() == "BlockTouch") return;
  AnimalPiece* piece = o.GetComponent<AnimalPiece>();
  if (!piece || piece->isInCorrectPosition) return;
  selectedPressedShapePiece = o;
  startObjectPosition = o.position();
  Vec3 at = o.position();
  shiftAmount = Vec2{at.x - p.x, at.y - p.y};
}

void AnimalsPuzzle_GamePlay::OnUpdated(Vec2 screenPosition) {
  Object* piece = selectedPressedShapePiece.Get();
  if (!piece || !shiftAmount) return;
  Vec2 p = MyUtilities::GetWorldPosition(screenPosition) + *shiftAmount;
  piece->SetPosition({p.x, p.y, 0});
}

void AnimalsPuzzle_GamePlay::OnReleased(Vec2 screenPosition) {
  Object* pieceObject = selectedPressedShapePiece.Get();
  AnimalPiece* piece = pieceObject ? pieceObject->GetComponent<AnimalPiece>() : nullptr;
  if (!piece) return;
  Vec2 p = MyUtilities::GetWorldPosition(screenPosition);
  Collider2D* hit = world().System<Physics2D>().OverlapPoint(p, world().LayerMask({"Shape_Piece_FlatMap"}));
  AnimalPieceFlatMap* outline = hit ? hit->object().GetComponent<AnimalPieceFlatMap>() : nullptr;
  const bool right = outline && outline->flatMapID == piece->shapePieceID && !outline->correctPieceLocated &&
                     outline->flatMapID >= 0 &&
                     static_cast<size_t>(outline->flatMapID) < currentShapePositionMatchList.size();
  piece->SetReleaseOptions(right);
  if (right) {
    outline->correctPieceLocated = true;
    Vec2 at = currentShapePositionMatchList[static_cast<size_t>(outline->flatMapID)].shapePiecePosition;
    pieceObject->SetLocalPosition({at.x, at.y, 0});
    piece->isInCorrectPosition = true;
    pieceObject->SetLocalRotation(0);
    if (auto* area = pieceObject->GetComponent<Collider2D>()) area->SetEnabled(false);
    PlayOneShot(correctPositionedSound);
  } else {
    if (isTutorialScene && startObjectPosition) pieceObject->SetPosition(*startObjectPosition);
    startObjectPosition.reset();
    PlayOneShot(incorrectPositionedSound);
  }
  if (isTutorialScene) StartTutorialCheck();
  selectedPressedShapePiece.Reset();
  shiftAmount.reset();
  if (winned) return;
  const bool allPlaced = !currentShapeAndShapeMap.empty() &&
                         std::ranges::none_of(currentShapeAndShapeMap, [](const ShapeAndShapeMap& pair) {
                           const AnimalPiece* x = pair.shapePiece.Get();
                           return x && !x->isInCorrectPosition;
                         });
  if (allPlaced && !canGoToNextShape) {
    canGoToNextShape = true;
    Log::Info("wins animal");
    if (coinController* coins = coinController::Instance.Get()) coins->getCoin(10);
    else Log::Warning("no coin counter in the scene: 10 coins not credited");
  }
}

// ---------------------------------------------------------------- tutorial

void AnimalsPuzzle_GamePlay::HideTutorialTools() {
  for (auto& step : tutorials)
    if (Object* b = step.blockScreen.blockScreen.Get()) b->SetActive(false);
  if (SkeletalAnimation* hand = handHandler.Get()) hand->object().SetActive(false);
}

void AnimalsPuzzle_GamePlay::StartTutorialCheck() { StartSequence(TutorialCheck_Co()); }

Sequence AnimalsPuzzle_GamePlay::TutorialCheck_Co() {
  co_await NextFrame();
  for (size_t i = 0; i < tutorials.size(); ++i) {
    AnimalPiece* piece = tutorials[i].shapePiece.Get();
    if (!piece || piece->isInCorrectPosition) continue;
    progressingTutorial.Stop();
    progressingTutorial = StartSequence(Hand_Co(static_cast<int>(i)));
    co_return;
  }
}

Sequence AnimalsPuzzle_GamePlay::Hand_Co(int stepIndex) {
  SkeletalAnimation* hand = handHandler.Get();
  if (!hand || static_cast<size_t>(stepIndex) >= tutorials.size()) co_return;
  const BlockScreen step = tutorials[static_cast<size_t>(stepIndex)].blockScreen;
  KillTweensOf(hand->object());
  if (Object* b = step.blockScreen.Get()) b->SetActive(true);
  hand->object().SetPosition(step.startPoint);
  hand->object().SetActive(true);
  hand->SetAnimation(0, "idle", true);
  handTween_ = TweenMove(hand->object(), step.endPoint, 1.4f).SetAutoKill(false).SetLoops(-1, LoopType::Restart);
  co_await Until([this] { return static_cast<bool>(selectedPressedShapePiece); });
  handTween_.Kill();
  if (SkeletalAnimation* h = handHandler.Get()) h->object().SetActive(false);
  if (Object* b = step.blockScreen.Get()) b->SetActive(false);
  co_await Wait(0.1);
}

}  // namespace kudak
