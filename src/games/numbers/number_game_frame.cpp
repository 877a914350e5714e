/*
 * Holds what the number games share: touch handling, item entrances, the stars between turns and
 * the win ending. A press is turned into a hit on the game's own layer and passed to its
 * OnItemHit; the game's Start_Co drives the turns and calls back into Appear_Co, RoundWin_Co and
 * WinSection. canDrag and roundCompleted, set by the games, gate the touches and the solve key
 * here.
 */
#include "games/numbers/number_game_frame.h"

#include <memory>
#include <string>

#include "platform/anim/tween.h"
#include "platform/core/await.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "kit/audio_controller.h"
#include "kit/celebrations.h"
#include "kit/game_sounds.h"
#include "kit/my_utilities.h"

namespace kudak {

// Two of these fields go by keys the game passes in, because the scenes name them differently: the
// stars sound is "roundCompleteStarsSound" in the bubbles game and "roundCompletedStarsSound" in
// the cards game.
void NumbersGameFrame::FrameFields(FieldVisitor& v, const char* starsSoundName, const char* winPanelName) {
  v("countToPlay", countToPlay);
  v("waitTimeAfterPuzzleCompleted", waitTimeAfterPuzzleCompleted);
  v("winStars", winStars);
  v(starsSoundName, starsSound);
  v(winPanelName, winPanel);
  v("winSound", winSound);
  v("positions", positions);
  v("roundCompleted", roundCompleted);
  v("canDrag", canDrag);
  PlayableFields(v);
}

void NumbersGameFrame::FrameMethods(MethodVisitor& m) {
  PlayableMethods(m);
  m("WinSection", [this] { WinSection(); });
}

void NumbersGameFrame::Start() { StartSequence(Start_Co()); }

void NumbersGameFrame::Update() {
  if (!world().System<Input>().GetDevelopmentKeyDown(Key::V)) return;
  // Bubbles keep touches on between turns: a solved turn is not solved again.
  if (canDrag && !roundCompleted && !winStarted()) SolveTurn();
}

void NumbersGameFrame::OnPressed(Vec2 position) {
  if (!canDrag || pause.isActivePausePanel) return;
  const Vec2 p = MyUtilities::GetWorldPosition(position);
  const std::string layer = HitLayer();
  // Limiting the query to the game's layer keeps other colliders at the same point from taking the
  // touch.
  Collider2D* hit = world().System<Physics2D>().OverlapPoint(p, world().LayerMask({layer}));
  if (hit) OnItemHit(hit->object());
}

// ---------------------------------------------------------------- celebrations

void NumbersGameFrame::RoundWin(Action onComplete) { StartSequence(RoundWin_Co(std::move(onComplete))); }

Sequence NumbersGameFrame::RoundWin_Co(Action onComplete) {
  // Started before the stars so that sound and picture run together. A scene without stars still
  // gets the sound, the wait and the completion.
  Sounds::OnChannel(starsSound, 1);                                          // 1
  if (SkeletalAnimation* stars = winStars.Get()) {
    stars->object().SetActive(true);                                        // 2
    co_await stars->SetAnimation(0, "play", false);                         // 3
  }
  co_await Wait(waitTimeAfterPuzzleCompleted);                              // 4
  Invoke(onComplete);                                                       // 5
}

void NumbersGameFrame::WinSection() { Win(WinSection_Co()); }

Sequence NumbersGameFrame::WinSection_Co() {
  // This pause adds to any the game made itself: the bubbles game waits 1 s before WinSection and
  // 1.2 s here, so its panel comes 2.2 s after the last pop.
  if (const double pauseFirst = WinSectionPause(); pauseFirst > 0) co_await Wait(pauseFirst);  // 1
  co_await WinPanel_Co(winPanel, winSound);                                 // 2, 3, 4
  LeaveAfterWin();                                                          // 5
}

void NumbersGameFrame::OnLeaving() {
  // A held voice is stopped as well as a playing one, so the instruction cannot resume after the
  // game is left.
  if (AudioSource* voice = currentPlayingSrc.Get(); voice && (voice->isPlaying() || voice->isHeld())) voice->Stop();
}

// ---------------------------------------------------------------- items

Sequence NumbersGameFrame::Appear_Co(std::vector<Ref<Object>> templates, AppearStyle style,
                                     std::function<void(size_t, Object&)> made) {
  std::vector<TweenHandle> scaleIns;
  // The shorter list sets the limit. A skipped item uses up its position, and the bubbles and
  // cards games append in `made` without using the index, so their lists close up over the gap.
  for (size_t k = 0; k < templates.size() && k < positions.size(); ++k) {
    Object* source = templates[k].Get();
    Object* at = positions[k].Get();
    if (!source || !at) {
      Log::Error("item " + std::to_string(k) + " has no template or no position in the scene; it is left out");
      continue;
    }
    Object& copy = world().Instantiate(*source);
    copy.SetPosition(at->position());
    copy.SetRotation(0);
    const Vec3 scale = source->localScale();
    // Scaled to nothing before it is activated, so the copy does not flash at full size; it then
    // grows to the template's own scale.
    copy.SetLocalScale({0, 0, 0});
    copy.SetActive(true);
    if (made) made(k, copy);
    scaleIns.push_back(TweenScale(copy, scale, style.duration).SetEase(style.ease));
    co_await Wait(style.pause);
  }
  // The pause may be shorter than the growth, so several items can still be growing when the loop
  // ends; the callers go on after the last has finished.
  co_await All(scaleIns);
}

bool NumbersGameFrame::EnoughPositions(size_t items) const {
  if (positions.size() >= items) return true;
  Log::Error(object().name + ": " + std::to_string(positions.size()) + " positions for " + std::to_string(items) +
             " items; the game does not start");
  return false;
}

void NumbersGameFrame::StartInstruction(const AudioClip& clip) {
  AudioController* audio = AudioController::instance.Get();
  if (!audio || !clip) return;
  // Kept so that OnLeaving can stop the voice if the child leaves while it speaks.
  currentPlayingSrc = audio->PlaySound(clip, false);
}

int NumbersGameFrame::RandomRange(int from, int to) { return world().random().Range(from, to); }

}  // namespace kudak
