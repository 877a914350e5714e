#include "platform/audio/audio_backend.h"

namespace kudak {

namespace {
// The frame clock sums float steps; a clip of exactly N frames must end
// in frame N, not N + 1.
constexpr double kTimeSlack = 1e-7;
}  // namespace

VoiceId NullAudioBackend::StartVoice(const VoiceStart& start) {
  VoiceId id = ++next_;
  if (id == 0) id = ++next_;  // wrapped: 0 means "no voice"
  voices_[id] = Voice{start.time + start.clip.length, -1, start.volume, start.loop};
  return id;
}

void NullAudioBackend::StopVoice(VoiceId id) { voices_.erase(id); }

void NullAudioBackend::SetVolume(VoiceId id, float volume) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::SetPaused(VoiceId id, bool paused, double time) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  if (paused && v.pausedAt < 0) {
    v.pausedAt = time;
  } else if (!paused && v.pausedAt >= 0) {
    v.end += time - v.pausedAt;
    v.pausedAt = -1;
  }
}

bool NullAudioBackend::IsPlaying(VoiceId id, double time) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  if (v.loop || v.pausedAt >= 0) return true;
  return time + kTimeSlack < v.end;
}

float NullAudioBackend::VolumeOf(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? -1.0f : it->second.volume;
}

}  // namespace kudak
