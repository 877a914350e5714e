// The Shapes game (scene "2_Shapes"). Every composite picture of the scene
// is played once, in an order shuffled afresh each visit: the composite
// opens out, its pieces become guide copies fed two at a time into the
// side tray on the left (the tray kit), and the child drags each copy onto
// its place on the outline map (or onto a look-alike's place: either
// wheel). A finished composite earns 5 coins, shows its finished drawing,
// says its name and folds away; after the last one the win animation
// plays and the game returns to the main menu. Tutorial mode plays the
// second composite of the scene's list with a pointing hand and leaves
// through the fading screen.
//
// The back key opens and closes the pause panel (resume, home), which
// stops the game while it is up; no copy is picked up there.
// Development keys: V counts the current composite as finished, W starts
// the win.
#pragma once

#include <vector>

#include "games/shapes/shape_in_tarkib.h"
#include "games/shapes/shape_spiny_tarkib.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/anim/tween.h"
#include "kit/playable_scene.h"
#include "kit/tray.h"
#include "kit/tutorial_data.h"

namespace kudak {

class Tarkib_GamePlay : public PlayableScene {
  KUDAK_COMPONENT(Tarkib_GamePlay)

  using PosDic = kudak::PosDic<Shape_Spiny_Tarkib>;

  // --- scene configuration
  bool isTutorialScene = false;
  std::vector<TutorialData_3> tutorials;
  Ref<SkeletalAnimation> handHandler;  // optional
  std::vector<Ref<Object>> objectsToHide;
  Ref<Object> transformPos_1;
  Ref<Object> transformPos_2;
  Ref<Object> background;              // optional
  Ref<SkeletalAnimation> winAnimPanel;  // optional
  std::vector<Ref<ShapeInTarkib>> shapesStructList;
  AudioClip draggedShapeSound;
  AudioClip shapeCompletedSound;
  AudioClip winSound;
  AudioClip correctPositionedSound;
  AudioClip incorrectPositionedSound;

  // --- run time
  Ref<ShapeInTarkib> currentShape;
  bool canGoToNextShape = false;
  bool winned = false;
  Tray<Shape_Spiny_Tarkib> tray;  // temporaryFlatShapesList, myPosDic, the held copy and its drag
  SequenceHandle progressingTutorial;

  static constexpr int kTutorialShape = 1;  // the second composite of the unshuffled list

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void PlayAllShapes();
  // Plays the composite; `onComplete` runs once it is finished and gone
  // (and is dropped uncalled if the game stops it first).
  void PlayCurrentShape(int index, Action onComplete);
  void PlayCurrentShape(Ref<ShapeInTarkib> shape, Action onComplete);
  void UpdateLeftMenu() { tray.UpdateLeftMenu(); }
  void ShapeCompleted(Action onComplete);
  void WinSection();
  void HideTutorialTools();
  void CheckTutorial();

  void OnPressed(Vec2 position) override { tray.drag.OnPressed(position); }
  void OnUpdated(Vec2 position) override { tray.drag.OnMoved(position); }
  void OnReleased(Vec2 position) override { tray.drag.OnReleased(position); }

 private:
  Sequence PlayAllShapes_Co();
  Sequence PerShape_Co(Ref<ShapeInTarkib> shape, Action onComplete);
  Sequence ShapeCompleted_Co(Ref<ShapeInTarkib> shape, Action onComplete);
  Sequence WinSection_Co();
  Sequence CheckTutorial_Co();
  Sequence ShowIndicatorAnimation(size_t step);

  SequenceHandle playSequence_;
  SequenceHandle perShapeSequence_;
};

}  // namespace kudak
