#include "games/clocks/clock_gameplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "kit/game_sounds.h"

namespace kudak {

void Clock_GamePlay::Fields(FieldVisitor& v) {
  v.Required("bigNeedleGesture", bigNeedleGesture);
  v.Required("smallNeedleGesture", smallNeedleGesture);
  v.Required("bigNeedleTransformer", bigNeedleTransformer);
  v.Required("smallNeedleTransformer", smallNeedleTransformer);
  v.Required("skelAnim", skelAnim);
  v("clockSmallNeedleAudios", clockSmallNeedleAudios);
  v("clockBigNeedleAudios", clockBigNeedleAudios);
  v("bigNeedleAmount", bigNeedleAmount);
  v("smallNeedleAmount", smallNeedleAmount);
  v("CanDragNeedles", canDragNeedles_);
  KitFields(v);
}

void Clock_GamePlay::Methods(MethodVisitor& m) { KitMethods(m); }

// ---------------------------------------------------------------- lifecycle

void Clock_GamePlay::Awake() {
  SceneController::Awake();
  // The clock has no panels: the back key leaves, as the home button does.
  onBackButton = [this] { ExitLevel(); };
}

void Clock_GamePlay::Subscribe() {
  turns_.Clear();
  if (PinnedRotationGesture* g = bigNeedleGesture.Get()) turns_ += g->turnEnded.Add([this] { GetData_BigNeedle(); });
  if (PinnedRotationGesture* g = smallNeedleGesture.Get())
    turns_ += g->turnEnded.Add([this] { GetData_SmallNeedle(); });
}

void Clock_GamePlay::OnEnable() { Subscribe(); }
void Clock_GamePlay::OnDisable() { turns_.Clear(); }

void Clock_GamePlay::Start() {
  Subscribe();                                                     // 1
  skelAnim->SetAnimation(0, "idle", false);                        // 2
  bigNeedleAmount = GetBigNeedleAmount(Ticks(Needle(bigNeedleGesture)->localRotation()));  // 3
  SetBigNeedle2NewAngle(bigNeedleAmount);
  smallNeedleAmount = GetSmallNeedleAmount(Ticks(Needle(smallNeedleGesture)->localRotation()));
  SetSmallNeedle2NewAngle(smallNeedleAmount);
  SetCanDragNeedles(canDragNeedles_);  // as the scene left it
}

void Clock_GamePlay::SetCanDragNeedles(bool on) {
  canDragNeedles_ = on;
  for (auto* g : {bigNeedleGesture.Get(), smallNeedleGesture.Get()})
    if (g) g->SetEnabled(on);
  for (auto* t : {bigNeedleTransformer.Get(), smallNeedleTransformer.Get()})
    if (t) t->SetEnabled(on);
}

Object* Clock_GamePlay::Needle(const Ref<PinnedRotationGesture>& gesture) const { return &gesture->object(); }

// ---------------------------------------------------------------- the dial

int Clock_GamePlay::Ticks(float rotation) {
  float r = std::fmod(rotation, 360.0f);
  if (r < 0) r += 360;
  const double x = std::abs(static_cast<double>(r) - 360) / 6;
  double t = std::floor(x);
  const double rest = x - t;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(t, 2) != 0)) t += 1;  // halves to the even tick
  return std::clamp(static_cast<int>(t), 0, 60);
}

// 0 .. 2 ticks read as twelve, 3 .. 7 as the first mark, ...; 58 and more
// are twelve again.
static int Mark(int ticks) { return (std::clamp(ticks, 0, 60) + 2) / 5 % 12; }

int Clock_GamePlay::GetBigNeedleAmount(int ticks) { return Mark(ticks) * 5; }
int Clock_GamePlay::GetSmallNeedleAmount(int ticks) { return Mark(ticks); }

void Clock_GamePlay::SetBigNeedle2NewAngle(int minutes) {
  Needle(bigNeedleGesture)->SetLocalRotation(static_cast<float>(360 - minutes * 6));
}

void Clock_GamePlay::SetSmallNeedle2NewAngle(int hour) {
  Needle(smallNeedleGesture)->SetLocalRotation(static_cast<float>(360 - hour * 30));
}

// Both hands lock as soon as one is let go. A turn of the other hand that
// a second finger had under way is dropped with them, so that hand goes
// back on the mark it showed: what is said is what the dial shows.
void Clock_GamePlay::GetData_BigNeedle() {
  SetCanDragNeedles(false);                                                   // 1
  bigNeedleAmount = GetBigNeedleAmount(Ticks(Needle(bigNeedleGesture)->localRotation()));  // 2
  SetBigNeedle2NewAngle(bigNeedleAmount);
  SetSmallNeedle2NewAngle(smallNeedleAmount);
  TellTime();                                                                 // 3
  Log::Info("B_ " + std::to_string(bigNeedleAmount));                         // 4
}

void Clock_GamePlay::GetData_SmallNeedle() {
  SetCanDragNeedles(false);
  smallNeedleAmount = GetSmallNeedleAmount(Ticks(Needle(smallNeedleGesture)->localRotation()));
  SetSmallNeedle2NewAngle(smallNeedleAmount);
  SetBigNeedle2NewAngle(bigNeedleAmount);
  TellTime();
  Log::Info("S_ " + std::to_string(smallNeedleAmount));
}

// ---------------------------------------------------------------- speech

// On the hour, the hour alone; otherwise the hour as the first part and
// then the minutes. Without the minutes' clip the hour is said alone, as
// on the hour: "ساعت سه و" with nothing after it would be cut short.
void Clock_GamePlay::TellTime() {
  const size_t hour = static_cast<size_t>(smallNeedleAmount), mark = static_cast<size_t>(bigNeedleAmount / 5);
  const BigAmountSound none;
  const BigAmountSound& hourSounds = hour < clockSmallNeedleAudios.size() ? clockSmallNeedleAudios[hour] : none;
  AudioClip minutes;
  if (bigNeedleAmount != 0) {
    if (mark < clockBigNeedleAudios.size()) minutes = clockBigNeedleAudios[mark];
    if (!minutes)
      Log::Warning("Clock: no clockBigNeedleAudios[" + std::to_string(mark) + "] clip for " +
                   std::to_string(bigNeedleAmount) + " minutes; the hour is said alone");
  }
  const bool alone = !minutes;
  const AudioClip& first = alone ? hourSounds.exactAmountAudio : hourSounds.otherAmountAudio;
  if (!first)
    Log::Warning("Clock: no clockSmallNeedleAudios[" + std::to_string(hour) + "]." +
                 (alone ? "exactAmountAudio" : "otherAmountAudio") + " clip; nothing is said");
  Tell(first, minutes);
}

void Clock_GamePlay::Tell(AudioClip audio1, AudioClip audio2) {
  tellSequence_.Stop();
  tellSequence_ = StartSequence(Tell_Co(std::move(audio1), std::move(audio2)));
}

Sequence Clock_GamePlay::Tell_Co(AudioClip audio1, AudioClip audio2) {
  if (!audio1) {                                                       // 1
    SetCanDragNeedles(true);
    co_return;
  }
  characterSequence_.Stop();
  characterSequence_ = StartSequence(Character_Co(Sounds::Length(audio1) + Sounds::Length(audio2)));  // 2
  co_await Sounds::Say(audio1);                                        // 3
  if (audio2) co_await Sounds::Say(audio2);                            // 4
  SetCanDragNeedles(true);                                             // 5
}

Sequence Clock_GamePlay::Character_Co(double speakingTime) {
  skelAnim->SetAnimation(0, "idle-to-play", false);                    // 1
  skelAnim->AddAnimation(0, "play", true);
  co_await Wait(speakingTime + 0.333 - 0.6);                           // 2
  skelAnim->SetAnimation(0, "play-to-idle", false);                    // 3
  skelAnim->AddAnimation(0, "idle", true);
  co_await Wait(0.233);                                                // 4
}

}  // namespace kudak
