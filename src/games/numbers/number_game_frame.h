// The frame the three number games share: turns of items the child
// touches, a star celebration between turns, the final win panel and the
// way back to the main menu (the games leave for "Main_Menu", not for the
// numbers menu). A game states its own turn and rule; the frame gives it
// the touch hit test on the game's layer, the scale-in of a turn's items
// from their templates, RoundWin_Co and WinSection_Co, and stops an
// instruction voice still playing when the game leaves.
//
// The back key opens and closes the pause panel (resume, home), which
// stops the game while it is up; no touch counts there.
// Development key: V, while the turn takes touches, plays it out as the
// child's right answers would (the game's SolveTurn): every item of the
// turn ends as in a real finish and none takes a touch afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/action.h"
#include "platform/core/object.h"
#include "kit/playable_scene.h"

namespace kudak {

class NumbersGameFrame : public PlayableScene {
 public:
  // --- scene configuration
  int countToPlay = 5;
  float waitTimeAfterPuzzleCompleted = 1.4f;
  Ref<SkeletalAnimation> winStars;
  AudioClip starsSound;  // each game names it
  Ref<SkeletalAnimation> winPanel;  // each game names it
  AudioClip winSound;
  std::vector<Ref<Object>> positions;

  // --- run time
  bool roundCompleted = false;
  bool canDrag = false;
  Ref<AudioSource> currentPlayingSrc;  // bubbles and cards: the instruction voice

  void Start() override;
  void Update() override;

  void OnPressed(Vec2 position) override;

  void RoundWin(Action onComplete);
  void WinSection();

 protected:
  // For the sequences that take an action and are given none: an argument
  // of a co_await is passed named, never as a temporary (sequence.h).
  inline static const Action kNoAction{};

  struct AppearStyle {
    float duration;
    Ease ease;
    float pause;  // before the next item
  };

  void FrameFields(FieldVisitor& v, const char* starsSoundName, const char* winPanelName);
  void FrameMethods(MethodVisitor& m);
  // Stops the instruction voice if it still plays.
  void OnLeaving() override;

  // The game's start sequence, run when the scene starts.
  virtual Sequence Start_Co() = 0;
  // The physics layer of the game's items, and its rule for a hit item.
  virtual std::string HitLayer() const = 0;
  virtual void OnItemHit(Object& item) = 0;
  // Bubbles: a pause before the final win music.
  virtual double WinSectionPause() const { return 0; }
  // The development key's finish of the turn in play, called only while
  // the turn takes touches.
  virtual void SolveTurn() = 0;

  Sequence RoundWin_Co(Action onComplete);
  Sequence WinSection_Co();
  // Creates each template at its position in turn (the same index),
  // unrotated, scaling in from zero to the template's scale; `made` hears
  // of each copy. Resumes once every scale-in has ended.
  Sequence Appear_Co(std::vector<Ref<Object>> templates, AppearStyle style,
                     std::function<void(size_t, Object&)> made);
  // Whether the scene holds a position for each of `items`; logs when not.
  bool EnoughPositions(size_t items) const;
  // The instruction voice, kept so that leaving can stop it.
  void StartInstruction(const AudioClip& clip);
  // A uniform integer in [from, to) from the app's generator.
  int RandomRange(int from, int to);
};

// The component of type T on `item` or the nearest of its parents.
template <class T>
T* ItemOf(Object& item) {
  for (Object* o = &item; o; o = o->parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace kudak
