// The base of every game controller: a scene controller that plays.
//
// The pause panel (`pause`): the back key or the pause button opens it
// (ShowPausePanel), its resume button closes it (HidePausePanel) and the
// key opens it again; its home button leaves. Where `pauseStopsTime` holds
// (the default) the panel stops the scene's time while it is up: its
// sequences, tweens, animations, particles and voices stand where they are
// and go on from the same moment after Resume, a voice said again from its
// start; the panel and its buttons run on unscaled time. Without it, play
// goes on under the panel.
//
// The win (Win): the game's win steps run once, never on the way out;
// while they run the panel stays closed and the back key does nothing, for
// the game is about to leave. LeaveAfterWin ends them, unless a home
// button left first.
//
// The touches: one subscription to the scene's touch relay while the
// controller is enabled, handed to OnPressed, OnUpdated and OnReleased.
//
// OnLeaving (scene_controller.h) is a game's last word before it leaves.
#pragma once

#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "kit/my_touch_manager.h"
#include "kit/pause_panel.h"
#include "kit/scene_controller.h"

namespace kudak {

class PlayableScene : public SceneController {
 public:
  PausePanel pause;  // pausePanel (optional), isActivePausePanel

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowPausePanel();
  void HidePausePanel();
  bool IsPaused() const { return pause.isActivePausePanel; }

  // Starts `steps` as the win, unless it has begun already or the game is
  // leaving; answers whether it started.
  bool Win(Sequence steps);
  bool winStarted() const { return winStarted_; }
  void LeaveAfterWin();

  virtual void OnPressed(Vec2) {}
  virtual void OnUpdated(Vec2) {}
  virtual void OnReleased(Vec2) {}

 protected:
  // Set before Awake by a game whose play goes on under its panel.
  bool pauseStopsTime = true;

  // The fields and buttons of the kit and of the pause panel.
  void PlayableFields(FieldVisitor& v);
  void PlayableMethods(MethodVisitor& m);

 private:
  void StopTime(bool stop);
  TouchSubscription touches_;
  SequenceHandle win_;
  bool winStarted_ = false;
  bool stoppedTime_ = false;
};

}  // namespace kudak
