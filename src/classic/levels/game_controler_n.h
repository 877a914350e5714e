// The controller of a classic puzzle level. Its kind (`WitchLevel`) picks
// the entrance: 1 a four-piece puzzle whose pieces are freed after the
// floating number's entrance, 2 a one-piece puzzle, 3 an animal scene.
// The scene's touch components advance `puzzleCounter` (puzzlechange) and
// `finalAnimCounter` (finalchange) through their scene events; when all
// pieces are placed or all final steps are done the level wins once
// (`hasdone`), cheers, and loads `sceneIndex` with its progress panel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace kudak {

class Slider;

class GameControlerN : public Component {
  KUDAK_COMPONENT(GameControlerN)

  // --- scene configuration
  int WitchLevel = 0;
  int puzzleCounter = 0;
  int finalAnim = 0;
  int finalAnimCounter = 0;
  bool firstScene = false;
  std::string sceneIndex;
  Ref<Object> WinCharacter;
  Ref<Object> Objects;         // its sound is the spoken guidance
  Ref<Object> floatingNumber;  // state animation and the closing guidance voice
  Ref<Object> FloatingNumber, FloatingNumber2, floatingAnimal;  // entrances (flag "anim")
  Ref<Object> backplay;
  std::vector<Ref<Object>> sounds;  // objects with sound sources, by index
  std::vector<Ref<Object>> spineNumbers;
  std::vector<Ref<Object>> spineAnimal;
  bool guide = false;
  Ref<Object> loadingScreen;
  Ref<Slider> slider;
  ActionList onWin;  // scene event at the final win (the level end: stars and unlock)

  // --- run time
  int puzzlecount = 0;
  bool hasdone = true;
  float timeforguide = 0;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;

  void AfterWin();  // the background character
  void playsound();
  void first();
  void azadkardn();
  void Winpart2();
  void WinFinal();
  void winanimanimal();  // the cheering of the final win
  void myguide();        // the spoken guidance again
  void finalchange();    // one final step done
  void puzzlechange();   // one piece placed

 private:
  void PlayIndex(size_t i);
  void VoiceLines();
  Sequence BackgroundCharacter_Co();
  Sequence VoiceLines_Co();
  Sequence First_Co();
  Sequence WinPart1_Co();
  Sequence WinPart2_Co();
  Sequence FinalWin_Co();
  Sequence Cheer_Co();
  bool ending_ = false;
};

}  // namespace kudak
