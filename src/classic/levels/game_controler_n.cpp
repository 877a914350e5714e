/*
 * Runs a level from entrance to scene change by comparing two counters with their goals. Start
 * sets the goal and entrance for the level's kind, scene events raise the counters, and Update
 * starts the matching win sequence, with hasdone letting just one begin. In kinds 1 and 2 the
 * puzzle win does not itself load the next scene; that is left to WinFinal, which Update calls
 * only for the final steps and which is also exposed by name. Timed steps are separate sequences,
 * so they can overlap.
 */
#include "classic/levels/game_controler_n.h"

#include "classic/levels/level_bits.h"
#include "classic/progress_load.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/slider.h"

namespace kudak {

using classic::SetStateFlag;
using classic::Show;

void GameControlerN::Fields(FieldVisitor& v) {
  v("WitchLevel", WitchLevel);
  v("puzzlecount", puzzlecount);
  v("puzzleCounter", puzzleCounter);
  v("finalAnim", finalAnim);
  v("finalAnimCounter", finalAnimCounter);
  v("firstScene", firstScene);
  v("sceneIndex", sceneIndex);
  v("WinCharacter", WinCharacter);
  v("Objects", Objects);
  v("floatingNumber", floatingNumber);
  v("FloatingNumber", FloatingNumber);
  v("FloatingNumber2", FloatingNumber2);
  v("floatingAnimal", floatingAnimal);
  v("backplay", backplay);
  v("sounds", sounds);
  v("spineNumbers", spineNumbers);
  v("spineAnimal", spineAnimal);
  v("guide", guide);
  v("loadingScreen", loadingScreen);
  v("slider", slider);
  v("onWin", onWin);
  v("hasdone", hasdone);
  v("timeforguide", timeforguide);
}

void GameControlerN::Methods(MethodVisitor& m) {
  m("AfterWin", [this] { AfterWin(); });
  m("playsound", [this] { playsound(); });
  m("first", [this] { first(); });
  m("azadkardn", [this] { azadkardn(); });
  m("Winpart2", [this] { Winpart2(); });
  m("WinFinal", [this] { WinFinal(); });
  m("winanimanimal", [this] { winanimanimal(); });
  m("myguide", [this] { myguide(); });
  m("finalchange", [this] { finalchange(); });
  m("puzzlechange", [this] { puzzlechange(); });
}

// An index past the list is silent, so a scene may supply fewer sounds than the fixed numbers used
// here.
void GameControlerN::PlayIndex(size_t i) {
  if (i < sounds.size()) classic::PlaySound(sounds[i]);
}

void GameControlerN::Start() {
  // True means that no win has begun yet; Update clears it when one starts. Setting it here
  // overrides the value read from the scene.
  hasdone = true;
  switch (WitchLevel) {
    case 3:
      SetStateFlag(floatingAnimal, "anim", true);
      AfterWin();
      break;
    case 2:
      puzzlecount = 1;
      AfterWin();
      SetStateFlag(FloatingNumber2, "anim", true);
      break;
    case 1:
      puzzlecount = 4;
      // The pieces cannot be touched until azadkardn, 3.5 seconds from here: 1.5 in First_Co and 2
      // more in first.
      for (size_t i = 0; i < 4 && i < spineNumbers.size(); ++i) classic::SetHitAreas(spineNumbers[i], false);
      StartSequence(First_Co());
      // Returns past the guidance below, since first starts that sound after its own delay.
      return;
    default:
      return;
  }
  if (guide) classic::SetSoundOn(Objects, true);
}

Sequence GameControlerN::First_Co() {
  co_await Wait(1.5);
  first();
}

void GameControlerN::first() {
  SetStateFlag(FloatingNumber, "anim", true);
  AfterWin();
  if (guide) classic::SetSoundOn(Objects, true);
  timeforguide = 2;
  // The object is passed as a parameter, not captured: a parameter is kept in the coroutine, while
  // a capture would die with the temporary lambda at the first wait.
  StartSequence([](GameControlerN* self) -> Sequence {
    co_await Wait(2);
    self->azadkardn();
  }(this));
}

void GameControlerN::azadkardn() {
  classic::SetStateAnimOn(floatingNumber, false);
  // The list's size also bounds the loop, so a large puzzlecount cannot read past the end.
  for (size_t i = 0; i < static_cast<size_t>(puzzlecount) && i < spineNumbers.size(); ++i)
    classic::SetHitAreas(spineNumbers[i], true);
}

// Despite its name this also plays at the entrance, in all three kinds.
void GameControlerN::AfterWin() { StartSequence(BackgroundCharacter_Co()); }

Sequence GameControlerN::BackgroundCharacter_Co() {
  classic::PlayAnim(backplay, "play");
  PlayIndex(26);
  co_await Wait(3.33);
  classic::PlayAnim(backplay, "idle");
}

void GameControlerN::VoiceLines() { StartSequence(VoiceLines_Co()); }

Sequence GameControlerN::VoiceLines_Co() {
  PlayIndex(27);
  co_await Wait(2);
  PlayIndex(28);
}

void GameControlerN::Update() {
  // The puzzle checks stand before the final-step check, so if both goals are met in one frame the
  // puzzle win takes hasdone and the other does not start.
  if (WitchLevel == 1 && puzzleCounter == puzzlecount && hasdone) {
    hasdone = false;
    StartSequence(WinPart1_Co());
  }
  if (WitchLevel == 2 && puzzleCounter == puzzlecount && hasdone) {
    hasdone = false;
    StartSequence(WinPart2_Co());
  }
  // Acts on every frame while a counter stands at exactly this value, not just once.
  if (guide && (finalAnimCounter == 2 || puzzleCounter == 1)) classic::SetSoundOn(Objects, false);
  if (finalAnimCounter == finalAnim && hasdone) {
    hasdone = false;
    Show(WinCharacter, true);
    StartSequence([](GameControlerN* self) -> Sequence {
      co_await Wait(1.5);
      self->WinFinal();
    }(this));
  }
}

Sequence GameControlerN::WinPart1_Co() {
  PlayIndex(25);
  Show(WinCharacter, true);
  // Runs beside this sequence: the lines start at 0 and 2 seconds, and the objects are hidden at
  // 3.33.
  VoiceLines();
  co_await Wait(3.33);
  Show(Objects, false);
}

Sequence GameControlerN::WinPart2_Co() {
  co_await Wait(1.5);
  Winpart2();
}

void GameControlerN::Winpart2() {
  PlayIndex(25);
  VoiceLines();
  Show(Objects, false);
}

void GameControlerN::WinFinal() {
  if (ending_) return;  // a scene event and the controller may both call it
  ending_ = true;
  StartSequence(FinalWin_Co());
}

void GameControlerN::winanimanimal() { StartSequence(Cheer_Co()); }

Sequence GameControlerN::Cheer_Co() {
  // A negative finalAnim is raised to 0 before the cast, which would otherwise make it huge. With
  // 5 animals and finalAnim 3, animals 0 and 2 cheer first and animal 1 follows half a second
  // later.
  const size_t count = std::min(spineAnimal.size(), static_cast<size_t>(std::max(finalAnim, 0)));
  for (size_t i = 0; i < count; i += 2) classic::PlayAnim(spineAnimal[i], "win");
  co_await Wait(0.5);
  for (size_t i = 1; i < count; i += 2) classic::PlayAnim(spineAnimal[i], "win");
}

Sequence GameControlerN::FinalWin_Co() {
  PlayIndex(25);
  winanimanimal();
  Log::Info("you winnn");
  // Invoked before the waits, so the win's actions start while this scene is still loaded.
  onWin.Invoke();
  co_await Wait(5);
  if (guide) {
    Show(floatingNumber, true);
    // Without a clip the length is 0, so a missing voice adds no delay of its own.
    timeforguide = classic::SoundLength(floatingNumber);
    classic::PlaySound(floatingNumber);
    co_await Wait(timeforguide);
  }
  co_await LoadWithProgress_Co(world(), sceneIndex, loadingScreen, slider);
}

void GameControlerN::myguide() { classic::SetSoundOn(Objects, true); }

void GameControlerN::playsound() {
  if (firstScene) {
    PlayIndex(0);
    return;
  }
  if (finalAnimCounter < 1) {
    Log::Warning("GameControlerN.playsound: no final step done yet");
    return;
  }
  // The count is one ahead of the index: after the first final step, sound 0 plays.
  PlayIndex(static_cast<size_t>(finalAnimCounter - 1));
}

// Both calls only count; the win is noticed in the next Update.
void GameControlerN::finalchange() { ++finalAnimCounter; }
void GameControlerN::puzzlechange() { ++puzzleCounter; }

}  // namespace kudak
