/*
 * Runs the letter game as nested sequences. A tapped card starts gameSequence, which walks the
 * list and starts perLetterSequence_ for each letter it can play; that one fills the tray, waits
 * for canGoToNextShape, plays the ending and calls back so the outer one can move on. The tray
 * reports the last piece through OnLetterFinished, which raises the flag. The menu and the back
 * key take their state from winned together with gameSequence, so a new start has to stop the old
 * game before it sets them afresh.
 */
#include "games/alphabet/alphabet_tarkib_gameplay.h"

#include <string>

#include "platform/core/await.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "rewards/coin_credit.h"
#include "kit/fading_screen.h"
#include "kit/game_controller.h"
#include "kit/game_sounds.h"

namespace kudak {

void AlphabetTarkib_GamePlay::Fields(FieldVisitor& v) {
  v("isTutorialScene", isTutorialScene);
  v("objectsToHide", objectsToHide);
  // The required references are used later without a null check, unlike the optional ones.
  v.Required("transformPos_1", transformPos_1);
  v.Required("transformPos_2", transformPos_2);
  v("background", background);
  v("shapeCompletedSound", shapeCompletedSound);
  v("correctPositionedSound", correctPositionedSound);
  v("incorrectPositionedSound", incorrectPositionedSound);
  v("alphabetDataList", alphabetDataList);
  v.Required("menuRoot", menuRoot);
  v.Required("menu", menu);
  v("canGoToNextShape", canGoToNextShape);
  v("currentShape", currentShape);
  tray.Fields(v);
  v("winned", winned);
  v("isMenuInited", isMenuInited);
  v("selectedIndexForPlay", selectedIndexForPlay);
  PlayableFields(v);
}

void AlphabetTarkib_GamePlay::Methods(MethodVisitor& m) {
  PlayableMethods(m);
  m("StartGameFromSelectedIndex", [this](int i) { StartGameFromSelectedIndex(i); });
  m("GoToLevelsMenu", [this] { GoToLevelsMenu(); });
  m("ShowMenu", [this] { ShowMenu(); });
  m("HideMenu", [this] { HideMenu(); });
}

// ---------------------------------------------------------------- lifecycle

void AlphabetTarkib_GamePlay::Awake() {
  PlayableScene::Awake();
  onBackButton = [] {};  // nothing on the first menu
  // The first instance keeps the place; the menu cards reach the game through it.
  if (!Instance) Instance = this;
  tray.SetRules(*this, {.entryOffsetX = 20,  // copies slide in from the right
                         .ignorePresses =
                             [this] { return winned || Shown(menuRoot) || Shown(pause.pausePanel); },
                         .dragSound = [](Spiny_Alphabet& copy) { return copy.fantasyAudio; },
                         .correctPositionedSound = correctPositionedSound,
                         .incorrectPositionedSound = incorrectPositionedSound,
                         .onShapeCompleted = [this] { OnLetterFinished(); },
                         .onReleased = {},
                         .ownPieceUnderOthers = true});
}

void AlphabetTarkib_GamePlay::Start() {
  tray.BuildSlots(transformPos_1->position(), transformPos_2->position());  // 1
  HideAllLetters();
  // Without a GameController the scene counts as ordinary play and opens on the menu.
  if (GameController* settings = GameController::Instance.Get(); !settings || !settings->tutorialIsPlaying) {
    if (Object* bg = background.Get(); bg && !bg->activeSelf()) bg->SetActive(true);  // 2
    ShowMenu();
    return;
  }
  for (auto& o : objectsToHide)                                             // 3
    if (Object* x = o.Get()) x->SetActive(false);
  isTutorialScene = true;
  // Nothing is shown in this mode; the back key is its way out.
  onBackButton = [this] { ExitLevel(); };
}

void AlphabetTarkib_GamePlay::Update() {
  // Raises the flag without going through OnLetterFinished, so no coins are credited.
  if (world().System<Input>().GetDevelopmentKeyDown(Key::V)) canGoToNextShape = true;
}

bool AlphabetTarkib_GamePlay::Shown(const Ref<Object>& o) const {
  const Object* x = o.Get();
  // An object under an inactive parent counts as not shown, and so does a missing one.
  return x && x->activeInHierarchy();
}

void AlphabetTarkib_GamePlay::HideAllLetters() {
  for (auto& entry : alphabetDataList)
    if (AlphabetInTarkib* letter = entry.alphabetStructure.Get()) letter->object().SetActive(false);
}

// The sequence is still running when the last letter ends and opens the menu; winned is what tells
// that moment from play.
bool AlphabetTarkib_GamePlay::LetterInPlay() const { return !winned && gameSequence.IsRunning(); }

// ---------------------------------------------------------------- menu

void AlphabetTarkib_GamePlay::ShowMenu() {
  menuRoot->SetActive(true);
  // The cards are set up on the first showing only; later ones reuse the same carousel.
  if (!isMenuInited) {
    menu->SetMenu(alphabetDataList);
    isMenuInited = true;
  }
}

void AlphabetTarkib_GamePlay::HideMenu() {
  menuRoot->SetActive(false);
  // With neither a pause panel nor a letter in play the back key's action is left as it was.
  if (pause.isActivePausePanel) onBackButton = [this] { HidePausePanel(); };
  // A letter in play under the menu takes the back key as play does.
  else if (LetterInPlay()) onBackButton = [this] { ShowPausePanel(); };
}

void AlphabetTarkib_GamePlay::GoToLevelsMenu() {
  // The back key waits for the menu: hiding a menu still fading in would
  // bring it up over nothing.
  onBackButton = [] {};
  // Play goes on while the screen fades, so whether a letter is in play is asked when the menu
  // appears, not when the fade begins.
  auto show = [this] {
    ShowMenu();
    if (LetterInPlay()) {
      onBackButton = [this] { HideMenu(); };
    } else if (pause.isActivePausePanel) {
      HidePausePanel();  // nothing left to resume under a finished game
      onBackButton = [] {};
    }
  };
  if (FadingScreen* fade = FadingScreen::instance.Get()) fade->LoadFadingScreen(show, {}, 1);
  else show();
}

// ---------------------------------------------------------------- game

void AlphabetTarkib_GamePlay::StartGameFromSelectedIndex(int index) {
  // The old game stops before the tray is cleared, so its sequences cannot go on working with the
  // emptied tray. The index is stored before the new sequence starts, because the sequence reads
  // it from the field. The back key comes last, as HideMenu may also set it.
  StopGame();                                                               // 1
  ClearPreviousShapeData();                                                 // 2
  winned = false;                                                           // 3
  selectedIndexForPlay = index;
  pause.Cover();                                                            // 4
  HideAllLetters();                                                         // 5
  HideMenu();                                                               // 6
  gameSequence = StartSequence(PlayShapesFromSelectedIndex());              // 7
  onBackButton = [this] { ShowPausePanel(); };                              // 8
}

// The running game, its letter and whatever the letter left moving.
void AlphabetTarkib_GamePlay::StopGame() {
  gameSequence.Stop();
  // The letter runs in a sequence of its own and is stopped by its own handle; the tweens it
  // started are killed below.
  perLetterSequence_.Stop();
  if (AlphabetInTarkib* letter = currentShape.Get()) {
    letter->StopCompletion();
    KillTweensOf(letter->object());
  }
}

Sequence AlphabetTarkib_GamePlay::PlayShapesFromSelectedIndex() {
  co_await Wait(1);                                                         // 1
  const int n = static_cast<int>(alphabetDataList.size());
  // A bad index plays nothing and ends like a finished game. In a list of 28, index 30 fails the
  // loop's upper test at once; index -1 is raised to 0 for the start, but the loop's own test of
  // the field still keeps it from running.
  if (selectedIndexForPlay < 0 || selectedIndexForPlay >= n)
    Log::Warning("no letter " + std::to_string(selectedIndexForPlay) + " in a list of " + std::to_string(n) +
                 ": back to the menu");
  for (int i = std::max(0, selectedIndexForPlay); selectedIndexForPlay >= 0 && i < n; ++i) {  // 2
    Ref<AlphabetInTarkib> letter = alphabetDataList[static_cast<size_t>(i)].alphabetStructure;
    if (!letter) {
      Log::Error("letter " + std::to_string(i) + " has no letter object: passed over");
      continue;
    }
    // Gives true once the letter has shrunk away and false if the callback is dropped uncalled. A
    // false must not reach the lines after the loop, or a stopped game would bring up the menu.
    const bool finished =
        co_await Completion([this, letter](Action done) { PlayCurrentShape(letter, std::move(done)); });
    if (!finished) co_return;  // the letter's sequence was stopped under us
  }
  // Set before the menu is asked for: GoToLevelsMenu would otherwise take the ended letter for one
  // still in play.
  winned = true;                                                            // 3
  GoToLevelsMenu();
}

void AlphabetTarkib_GamePlay::PlayCurrentShape(Ref<AlphabetInTarkib> letter, Action onComplete) {
  // Remembered so that StopGame can find the letter whose completion and tweens it must end.
  currentShape = letter;
  perLetterSequence_ = StartSequence(PerLetter_Co(letter, std::move(onComplete)));
}

Sequence AlphabetTarkib_GamePlay::PerLetter_Co(Ref<AlphabetInTarkib> letterRef, Action onComplete) {
  // The caller has already passed over empty entries, so the reference can be followed here.
  AlphabetInTarkib& letter = *letterRef;
  letter.object().SetLocalScale({1, 1, 1});                                 // 1
  letter.object().SetActive(true);
  // Before the cloning, so the guide copies are made from pieces already put back to their
  // starting state.
  letter.Init();
  tray.CloneGuides(letter.flatShapesList);                                  // 2
  // Cleared before the tray is filled: a letter without pieces is found
  // finished by that very fill, and must not wait for ever.
  canGoToNextShape = false;                                                 // 4
  UpdateLeftMenu();                                                         // 3
  co_await Until([this] { return canGoToNextShape; });
  // Empty already when the last piece was placed; copies the development
  // key left behind would fill the next letter's tray.
  ClearPreviousShapeData();
  co_await ShapeCompleted_Co(letter);                                       // 5
  Invoke(onComplete);                                                       // 6
}

// The last piece is placed: the letter is finished and paid at once.
void AlphabetTarkib_GamePlay::OnLetterFinished() {
  canGoToNextShape = true;
  CreditCoins(10);
}

Sequence AlphabetTarkib_GamePlay::ShapeCompleted_Co(AlphabetInTarkib& letter) {
  Sounds::OneShot(shapeCompletedSound);
  // Awaited directly, so it belongs to this letter's sequence and stops with it. From the last
  // piece to the end of the shrink it takes about 0.8 + 2 + 2 + 0.7 = 5.5 s.
  co_await letter.ShapeCompleted_Co();
  const Vec3 s = letter.object().localScale();
  // Only x goes to 0, so the letter narrows to a line at full height; PerLetter_Co and Init set
  // the scale back to 1 before the next play.
  auto shrink = TweenScale(letter.object(), Vec3{0, s.y, s.z}, 0.7f).SetEase(Ease::InBack);
  if (auto* word = letter.finalShape_2->GetComponent<SpriteRenderer>())
    TweenFade(*word, 0, 0.7f).SetEase(Ease::InBack);
  // Waiting for the shrink alone is enough, as the word's fade lasts the same 0.7 s.
  co_await shrink;
  letter.object().SetActive(false);
}

}  // namespace kudak
