// The Animals puzzle (scene "1_Animals"). After a short wait it shows the
// animal menu; a tap on an animal plays that animal's jigsaw and then every
// following animal in turn: the animal rises, holds still, flies apart, and
// the child drags each piece back onto its outline. A finished animal says
// its name, bursts into stars, earns 10 coins and slides off; after the
// last one the game fades back to the menu. Tutorial mode plays one fixed
// animal with a pointing hand. The back key opens and closes a pause panel
// during play and leaves for the main menu from the menu.
//
// Pieces take touches only once they have been scattered; a run that is
// stopped (another animal chosen, the T key) takes its tweens, star burst
// and tutorial hand with it; the carousel never comes up under an open
// pause panel, and back on any carousel leaves the level.
#pragma once

#include <vector>

#include "games/animals/animal_data.h"
#include "games/animals/animals_items_menu.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/anim/tween.h"
#include "kit/drag_and_drop.h"
#include "kit/playable_scene.h"
#include "kit/tutorial_data.h"

namespace kudak {

class AnimalsPuzzle_GamePlay : public PlayableScene {
  KUDAK_COMPONENT(AnimalsPuzzle_GamePlay)

  inline static Ref<AnimalsPuzzle_GamePlay> Instance;

  // --- scene configuration
  bool isTutorialScene = false;
  std::vector<TutorialData_0> tutorials;
  Ref<SkeletalAnimation> handHandler;
  std::vector<Ref<Object>> objectsToHide;
  float durationToSetInIncorrectPositions = 0.7f;
  Ref<Object> background;
  Ref<Object> menuRoot;
  Ref<AnimalsItemsMenu> menu;
  Ref<SkeletalAnimation> winStars;
  AudioClip shapeCompletedSound;
  AudioClip shapeCompleteStarsSound;
  AudioClip correctPositionedSound;
  AudioClip incorrectPositionedSound;
  AnimalDataList animalDataList;

  // --- run time
  Ref<AnimalPuzzleStructure> currentPuzzleStructure;
  std::vector<ShapeAndShapeMap> currentShapeAndShapeMap;
  std::vector<ShapePositionMatch> currentShapePositionMatchList;
  bool canGoToNextShape = false;
  DragAndDrop drag;  // selectedPressedShapePiece, startObjectPosition, shiftAmount
  int selectedIndexForPlay = 0;
  SequenceHandle playSequence;
  SequenceHandle progressingTutorial;
  bool winned = false;
  bool isMenuInited = false;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  AnimalsPuzzle_GamePlay() { pauseStopsTime = false; }  // play goes on under the panel
  void Awake() override;
  void Start() override;
  void Update() override;

  void StartGameFromSelectedIndex(int index);
  void GoToLevelsMenu();
  void ShowMenu();
  void HideMenu();
  void NewShapeCompleted() { canGoToNextShape = true; }
  void OnPressed(Vec2 position) override { drag.OnPressed(position); }
  void OnUpdated(Vec2 position) override { drag.OnMoved(position); }
  void OnReleased(Vec2 position) override { drag.OnReleased(position); }
  void HideTutorialTools();

  // Starts the per-animal sequence for `structure`; `onComplete` runs when
  // the animal has slid away (and is dropped uncalled if the run stops).
  void PlayCurrentShape(Ref<AnimalPuzzleStructure> structure, Action onComplete);

  static constexpr int kTutorialAnimal = 8;  // the ninth animal

 private:
  Sequence SceneStart_Co();
  Sequence Play_Co();
  Sequence PerAnimal_Co(Ref<AnimalPuzzleStructure> structure, Action onComplete);
  Sequence Finishing_Co(Ref<AnimalPuzzleStructure> structure);
  Sequence TutorialCheck_Co();
  Sequence Hand_Co(int step);
  void SetUpPieces(AnimalPuzzleStructure& structure);
  std::vector<TweenHandle> Scatter(AnimalPuzzleStructure& structure);
  void OnDrop(Object& piece, Object* under);
  void PlacePiece(Object& piece, AnimalPieceFlatMap& outline);
  void CheckAnimalCompleted();
  void StopRun();
  void StartTutorialCheck();
  void PlayTutorialAnimal();
  void HideAllStructures();
  bool PausePanelShown() const;

  SequenceHandle perAnimalSequence_;
};

}  // namespace kudak
