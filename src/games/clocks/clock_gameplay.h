// The Clocks game (scene "5_Clocks"): a clock face with a minute hand and
// an hour hand the child turns with a finger, and a character beside it.
// When the finger lets go the hand snaps to its nearest mark (five minutes,
// or an hour), both hands lock, and the character tells the time the clock
// now shows; when the speech ends the hands are free again. No score, no
// end, nothing saved.
//
// Hand angles are local Z rotations, counter-clockwise, 0 = straight up;
// both hands are read in minute ticks (clockwise from twelve), so the hour
// hand snaps to the hour whose mark is nearest on the dial.
//
// The back key and the home button leave for the main menu. A missing hour
// clip leaves the hands free at once with nothing said, a missing minute
// clip has the hour said alone (its on-the-hour clip); each is a log line
// naming the clip.
#pragma once

#include <vector>

#include "games/clocks/big_amount_sound.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/gesture/pinned_rotation_gesture.h"
#include "platform/gesture/rotation_applier.h"
#include "kit/scene_controller.h"

namespace kudak {

class Clock_GamePlay : public SceneController {
  KUDAK_COMPONENT(Clock_GamePlay)

  // --- scene configuration
  Ref<PinnedRotationGesture> bigNeedleGesture;
  Ref<PinnedRotationGesture> smallNeedleGesture;
  Ref<RotationApplier> bigNeedleTransformer;
  Ref<RotationApplier> smallNeedleTransformer;
  Ref<SkeletalAnimation> skelAnim;
  std::vector<BigAmountSound> clockSmallNeedleAudios;  // index = hour 0 .. 11 (0 = twelve)
  std::vector<AudioClip> clockBigNeedleAudios;         // index = minutes / 5; 1 .. 11 are spoken

  // --- run time
  int bigNeedleAmount = 0;    // minutes shown: 0, 5, ..., 55
  int smallNeedleAmount = 0;  // hour shown: 0 .. 11

  bool CanDragNeedles() const { return canDragNeedles_; }
  void SetCanDragNeedles(bool on);

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // A hand's rotation in minute ticks clockwise from twelve, 1 .. 60
  // (straight up is 60), halves rounded to the even tick.
  static int Ticks(float rotation);
  // Minute ticks (0 .. 60) to the minutes or the hour of their mark.
  static int GetBigNeedleAmount(int ticks);
  static int GetSmallNeedleAmount(int ticks);

  void SetBigNeedle2NewAngle(int minutes);
  void SetSmallNeedle2NewAngle(int hour);
  void GetData_BigNeedle();
  void GetData_SmallNeedle();
  void Tell(AudioClip audio1, AudioClip audio2);

 private:
  void Subscribe();
  void TellTime();
  Object* Needle(const Ref<PinnedRotationGesture>& gesture) const;
  Sequence Tell_Co(AudioClip audio1, AudioClip audio2);
  Sequence Character_Co(double speakingTime);

  bool canDragNeedles_ = true;
  Subscriptions turns_;
  SequenceHandle tellSequence_;
  SequenceHandle characterSequence_;
};

}  // namespace kudak
