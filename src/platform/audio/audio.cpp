/*
 * Plays at most one voice per AudioSource through a replaceable backend and keeps a bounded
 * timeline of what started, stopped or ended. Play creates a source's state, keyed by serial, and
 * fills its voice; EndVoice is the way back, recording the event before clearing it. BeginFrame
 * retires voices that have run out, and EndFrame sends on volume changes made directly to a
 * source's fields. Stopping scene time cuts the voices that run on it and marks their sources as
 * held, to be played again later. The queries at the end address the timeline by a running index
 * that survives the dropping of old events.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace kudak {

namespace {

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// A volume the device can take. Out-of-range values are a caller's slip
// (a fade overshooting), so they are clamped rather than refused.
float DeviceVolume(float raw, bool mute, std::string_view objectName) {
  // Mute comes first, so a muted source with a bad volume gives no warning.
  if (mute) return 0;
  if (std::isnan(raw)) {
    Log::Warning("AudioSource on " + Quoted(objectName) + ": volume is not a number; using 1");
    return 1;
  }
  if (raw < 0 || raw > 1) {
    float clamped = std::clamp(raw, 0.0f, 1.0f);
    Log::Warning("AudioSource on " + Quoted(objectName) + ": volume " + std::to_string(raw) + " is outside 0..1; using " +
                 std::to_string(clamped));
    return clamped;
  }
  return raw;
}

// NaN differs from itself, so a plain comparison would see a new volume every frame and repeat the
// warning each time.
bool SameVolume(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Starts with a null backend, and SetBackend puts one in for null, so backend_ can be called
// without a test.
Audio::Audio(World& world) : WorldSystem(world), backend_(std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() {
  // The world destroys objects before systems, so this only frees voices
  // of sources that outlived their objects' hooks; nothing is recorded.
  for (auto& [serial, state] : sources_)
    if (state.hasVoice) backend_->StopVoice(state.voice.id);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Voice ids belong to the backend that gave them out, so voices are ended on the old one before
  // it is replaced.
  for (auto& [serial, state] : sources_)
    if (state.hasVoice) EndVoice(state, AudioEvent::Kind::Stop);
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

// ---------------------------------------------------------------- sources

Audio::SourceState& Audio::StateOf(const AudioSource& source) {
  SourceState& state = sources_[source.Serial()];
  // Id 0 marks an entry the map has just created. Real ids count up from 1 and are not reused, so
  // timeline events of different sources stay apart.
  if (state.id == 0) {
    state.id = ++nextSourceId_;
    state.source = &source;
  }
  return state;
}

const Audio::SourceState* Audio::FindState(const AudioSource& source) const {
  auto it = sources_.find(source.Serial());
  return it == sources_.end() ? nullptr : &it->second;
}

Audio::SourceState* Audio::FindState(const AudioSource& source) {
  auto it = sources_.find(source.Serial());
  return it == sources_.end() ? nullptr : &it->second;
}

void Audio::Play(AudioSource& source) {
  const std::string& name = source.object().name;
  if (!source.isActiveAndEnabled()) {
    Log::Warning("AudioSource on " + Quoted(name) + " is not active; Play ignored");
    return;
  }
  if (!source.clip) {
    Log::Debug("AudioSource on " + Quoted(name) + " has no clip; nothing plays");
    return;
  }
  SourceState& state = StateOf(source);
  // Playing again cuts the source's current sound. This comes before the held test and the device
  // call, so the old voice is gone even if no new one starts.
  if (state.hasVoice) EndVoice(state, AudioEvent::Kind::Stop);
  // While the object's scene time is stopped, the request is only remembered, and
  // OnSceneTimeStopped(false) plays it from the start.
  state.held = world().StoppedInSceneTime(source.object());
  if (state.held) return;

  float volume = DeviceVolume(source.volume, source.mute, name);
  double now = world().time();
  VoiceId id = backend_->StartVoice(VoiceStart{*source.clip.get(), volume, source.loop, now});
  if (id == 0) {
    Log::Warning("the audio device could not start " + Quoted(source.clip.path()) + " on " + Quoted(name));
    return;
  }
  Voice& v = state.voice;
  v = Voice{};
  v.id = id;
  v.clip = source.clip;
  // The name is copied so that later events of this voice carry the one it started with, even
  // after a rename.
  v.objectName = name;
  v.startTime = now;
  v.sentVolume = volume;
  // Both volumes are kept: seenVolume is the raw field, to notice changes, and sentVolume is what
  // the device got.
  v.seenVolume = source.volume;
  v.seenMute = source.mute;
  v.loop = source.loop;
  state.hasVoice = true;
  Record(AudioEvent::Kind::Start, state);
}

void Audio::Stop(const AudioSource& source) {
  SourceState* state = FindState(source);
  if (!state) return;
  // Also cancels a held start, which would otherwise sound when scene time resumes.
  state->held = false;
  if (state->hasVoice) EndVoice(*state, AudioEvent::Kind::Stop);
}

void Audio::Pause(const AudioSource& source) {
  SourceState* state = FindState(source);
  // A second Pause must not move pausedAt forward, or the time already spent paused would count as
  // played.
  if (!state || !state->hasVoice || state->voice.pausedAt >= 0 || !Sounding(state->voice)) return;
  state->voice.pausedAt = world().time();
  backend_->SetPaused(state->voice.id, true, state->voice.pausedAt);
}

void Audio::UnPause(const AudioSource& source) {
  SourceState* state = FindState(source);
  if (!state || !state->hasVoice || state->voice.pausedAt < 0) return;
  Voice& v = state->voice;
  double now = world().time();
  v.pausedTotal += now - v.pausedAt;
  v.pausedAt = -1;
  backend_->SetPaused(v.id, false, now);
}

bool Audio::Sounding(const Voice& v) const { return backend_->IsPlaying(v.id, world().time()); }

bool Audio::IsPlaying(const AudioSource& source) const {
  const SourceState* state = FindState(source);
  return state && state->hasVoice && state->voice.pausedAt < 0 && Sounding(state->voice);
}

bool Audio::IsHeld(const AudioSource& source) const {
  const SourceState* state = FindState(source);
  return state && state->held;
}

bool Audio::IsPaused(const AudioSource& source) const {
  const SourceState* state = FindState(source);
  return state && state->hasVoice && state->voice.pausedAt >= 0;
}

double Audio::TimeOf(const AudioSource& source) const {
  const SourceState* state = FindState(source);
  if (!state || !state->hasVoice) return 0;
  const Voice& v = state->voice;
  double until = v.pausedAt >= 0 ? v.pausedAt : world().time();
  // Started at 10 with 2 s of pauses, a voice at time 15 has played 3 s. For a clip of 2 s that
  // reads 1 when looping and 2 otherwise. While paused, the clock stands at pausedAt.
  double elapsed = std::max(0.0, until - v.startTime - v.pausedTotal);
  double length = v.clip ? v.clip->length : 0;
  if (length <= 0) return 0;
  return v.loop ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

void Audio::SyncVolume(const AudioSource& source) {
  if (SourceState* state = FindState(source); state && state->hasVoice) SyncVolume(*state, source);
}

void Audio::SyncVolume(SourceState& state, const AudioSource& source) {
  Voice& v = state.voice;
  // Compares raw values, so a field left at 1.2 warns once and not every frame.
  if (SameVolume(v.seenVolume, source.volume) && v.seenMute == source.mute) return;
  v.seenVolume = source.volume;
  v.seenMute = source.mute;
  float volume = DeviceVolume(source.volume, source.mute, source.object().name);
  // A raw change may not alter the result: going from 1.2 to 1.5 is clamped to 1 both times, and
  // the device is not called.
  if (volume == v.sentVolume) return;
  v.sentVolume = volume;
  backend_->SetVolume(v.id, volume);
}

void Audio::EndVoice(SourceState& state, AudioEvent::Kind kind) {
  backend_->StopVoice(state.voice.id);
  // Record reads the clip, name and volume from the voice, so it must run before the voice is
  // reset below.
  Record(kind, state);
  state.hasVoice = false;
  state.voice = Voice{};
}

// ---------------------------------------------------------------- frame hooks

void Audio::BeginFrame() {
  for (auto& [serial, state] : sources_)
    if (state.hasVoice && !Sounding(state.voice)) EndVoice(state, AudioEvent::Kind::End);
}

void Audio::EndFrame() {
  for (auto& [serial, state] : sources_) {
    if (!state.hasVoice) continue;
    if (const AudioSource* source = state.source.Get()) SyncVolume(state, *source);
  }
}

// A scene's sounds are seldom the next one's: decoded clips kept from
// every scene visited would grow with each game played.
void Audio::OnSceneUnloaded() {
  // A sound held back in the old scene must not start once time runs again in the next.
  for (auto& [serial, state] : sources_) state.held = false;
  backend_->DropIdleClips();
}

// A cut voice is said again from its start: a word resumed mid-way is not
// understood.
void Audio::OnSceneTimeStopped(bool stopped) {
  std::vector<Ref<AudioSource>> restart;
  for (auto& [serial, state] : sources_) {
    const AudioSource* source = state.source.Get();
    if (stopped) {
      // A voice paused by the game is left alone, so it is not restarted when time resumes.
      if (!state.hasVoice || !source || state.voice.pausedAt >= 0 || !source->object().RunsOnSceneTime()) continue;
      if (Sounding(state.voice)) {
        EndVoice(state, AudioEvent::Kind::Stop);
        state.held = true;
      }
    } else if (state.held) {
      state.held = false;
      restart.push_back(state.source);
    }
  }
  // Play adds sources to the map: started after the walk.
  for (auto& ref : restart)
    if (AudioSource* source = ref.Get(); source && source->isActiveAndEnabled()) Play(*source);
}

void Audio::OnComponentDestroyed(Component& component) {
  auto it = sources_.find(component.Serial());
  // Called with components of any type; those that never had a state here are simply not found.
  if (it == sources_.end()) return;
  // OnDisable has stopped it already unless the source was never enabled.
  if (it->second.hasVoice) EndVoice(it->second, AudioEvent::Kind::Stop);
  sources_.erase(it);
}

// ---------------------------------------------------------------- timeline

void Audio::Record(AudioEvent::Kind kind, const SourceState& state) {
  const Voice& v = state.voice;
  AudioEvent e;
  e.kind = kind;
  e.time = world().time();
  e.frame = world().frameCount();
  e.sourceId = state.id;
  e.objectName = v.objectName;
  e.clipPath = std::string(v.clip.path());
  e.volume = v.sentVolume;
  e.loop = v.loop;
  timeline_.push_back(std::move(e));
  // Drops the oldest events and counts them in dropped_, so an event's running index is dropped_
  // plus its place in the deque. At least one event is kept, whatever timelineKept says.
  for (; timeline_.size() > std::max<size_t>(timelineKept, 1); ++dropped_) timeline_.pop_front();
}

bool Audio::ClipMatches(std::string_view path, std::string_view clip) {
  if (clip.empty()) return false;
  if (path == clip) return true;
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file == clip) return true;
  size_t dot = file.rfind('.');
  return dot != std::string_view::npos && dot > 0 && file.substr(0, dot) == clip;
}

std::vector<AudioEvent> Audio::StartsSince(size_t index) const {
  std::vector<AudioEvent> out;
  // Turns a running index into a place in the deque. With 5 events dropped, index 7 begins at
  // place 2, and index 3, already dropped, begins at 0.
  for (size_t i = std::max(index, dropped_) - dropped_; i < timeline_.size(); ++i)
    if (timeline_[i].kind == AudioEvent::Kind::Start) out.push_back(timeline_[i]);
  return out;
}

bool Audio::IsClipPlaying(std::string_view clip) const {
  for (const auto& [serial, state] : sources_)
    if (state.hasVoice && state.voice.pausedAt < 0 && ClipMatches(state.voice.clip.path(), clip) &&
        Sounding(state.voice))
      return true;
  return false;
}

// Counts the events still kept, so starts that have been dropped are missing from the total.
int Audio::CountStarts(std::string_view clip) const {
  return static_cast<int>(std::count_if(timeline_.begin(), timeline_.end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Start && ClipMatches(e.clipPath, clip);
  }));
}

bool Audio::TakeClipStart(std::string_view clip) {
  for (size_t i = std::max(cursor_, dropped_) - dropped_; i < timeline_.size(); ++i) {
    if (timeline_[i].kind == AudioEvent::Kind::Start && ClipMatches(timeline_[i].clipPath, clip)) {
      // Everything up to the match is consumed. After starts of A, B and C, taking B leaves only
      // C, and asking for A then fails. A failed search leaves the cursor where it was.
      cursor_ = dropped_ + i + 1;
      return true;
    }
  }
  return false;
}

std::vector<std::string> Audio::ClipsStartedSinceCheck() const {
  std::vector<std::string> out;
  // Lists what TakeClipStart could still find, without moving the cursor.
  for (size_t i = std::max(cursor_, dropped_) - dropped_; i < timeline_.size(); ++i)
    if (timeline_[i].kind == AudioEvent::Kind::Start) out.push_back(timeline_[i].clipPath);
  return out;
}

}  // namespace kudak
