// The Alphabet game (scene "7_Alphabet"). The scene opens on the letter
// menu; a tap on a letter plays that letter and every following one in
// list order. Each letter is built like a composite of the shapes game:
// its pieces are cloned into guide copies that slide into the side tray
// from the right, two at a time, and the child drags each onto the
// letter's outline. The last piece placed earns 10 coins; the letter is
// shown whole and said, then a word that begins with it, and shrinks away.
// After the last letter the menu fades back in.
//
// Back key: nothing on the first menu; during play it opens and closes
// the pause panel; on a menu over a letter in play it hides the menu (and
// then closes a pause panel left open under it). A menu over a finished
// game, like the first one, ignores it: hiding it would leave an empty
// board. Presses on the board are ignored while the menu or the pause
// panel is up, and from the end of the last letter until the next start.
//
// Tutorial mode (the settings' `tutorialIsPlaying`) shows neither the menu
// nor a letter. Development key V counts the letter in play as finished.
#pragma once

#include <vector>

#include "games/alphabet/alphabet_data.h"
#include "games/alphabet/alphabets_items_menu.h"
#include "kit/playable_scene.h"
#include "kit/tray.h"

namespace kudak {

class AlphabetTarkib_GamePlay : public PlayableScene {
  KUDAK_COMPONENT(AlphabetTarkib_GamePlay)

  using PosDic = kudak::PosDic<Spiny_Alphabet>;

  inline static Ref<AlphabetTarkib_GamePlay> Instance;

  // --- scene configuration
  bool isTutorialScene = false;
  std::vector<Ref<Object>> objectsToHide;
  Ref<Object> transformPos_1, transformPos_2;  // the tray slots LM_1, LM_2
  Ref<Object> background;
  AudioClip shapeCompletedSound;
  AudioClip correctPositionedSound;
  AudioClip incorrectPositionedSound;
  AlphabetDataList alphabetDataList;
  Ref<Object> menuRoot;
  Ref<AlphabetsItemsMenu> menu;

  // --- run time
  bool canGoToNextShape = false;
  Ref<AlphabetInTarkib> currentShape;
  Tray<Spiny_Alphabet> tray;  // temporaryFlatShapesList, myPosDic, the held copy...
  bool winned = false;
  bool isMenuInited = false;
  int selectedIndexForPlay = 0;
  SequenceHandle gameSequence;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  AlphabetTarkib_GamePlay() { pauseStopsTime = false; }  // play goes on under the panel
  void Awake() override;
  void Start() override;
  void Update() override;

  void StartGameFromSelectedIndex(int index);
  // Plays `letter`; `onComplete` runs once it has shrunk away (and is
  // dropped uncalled if the game stops first).
  void PlayCurrentShape(Ref<AlphabetInTarkib> letter, Action onComplete);
  void UpdateLeftMenu() { tray.UpdateLeftMenu(); }
  void ClearPreviousShapeData() { tray.ClearPreviousShapeData(); }
  void ShowMenu();
  void HideMenu();
  void GoToLevelsMenu();
  void OnPressed(Vec2 position) override { tray.drag.OnPressed(position); }
  void OnUpdated(Vec2 position) override { tray.drag.OnMoved(position); }
  void OnReleased(Vec2 position) override { tray.drag.OnReleased(position); }

 private:
  Sequence PlayShapesFromSelectedIndex();
  Sequence PerLetter_Co(Ref<AlphabetInTarkib> letter, Action onComplete);
  Sequence ShapeCompleted_Co(AlphabetInTarkib& letter);
  void OnLetterFinished();
  void StopGame();
  void HideAllLetters();
  bool LetterInPlay() const;
  bool Shown(const Ref<Object>& o) const;

  SequenceHandle perLetterSequence_;
};

}  // namespace kudak
