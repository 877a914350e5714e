/*
 * Plays a sound, then activates an animation's object and waits for one run of it; hiding is
 * deactivating that object again.
 */
#include "kit/celebrations.h"

#include "platform/core/object.h"
#include "kit/game_sounds.h"

namespace kudak {
namespace {
TrackEntry ShowPlaying(const Ref<SkeletalAnimation>& anim) {
  SkeletalAnimation* a = anim.Get();
  if (!a) return {};
  a->object().SetActive(true);
  return a->SetAnimation(0, "play", false);
}
}  // namespace

Sequence StarBurst_Co(Ref<SkeletalAnimation> stars, AudioClip sound, double hold) {
  Sounds::OnChannel(sound, 1);
  // Checked after the sound, so a missing animation also skips the hold.
  if (!stars) co_return;
  co_await ShowPlaying(stars);
  co_await Wait(hold);
  // The reference is resolved anew here, as the object may have gone during the waits.
  HideCelebration(stars);
}

Sequence WinPanel_Co(Ref<SkeletalAnimation> panel, AudioClip sound) {
  Sounds::OnChannel(sound, 1);
  co_await ShowPlaying(panel);
}

void HideCelebration(const Ref<SkeletalAnimation>& shown) {
  if (SkeletalAnimation* a = shown.Get()) a->object().SetActive(false);
}

}  // namespace kudak
