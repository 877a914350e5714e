#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"


namespace kudak {
namespace {

struct Chunk {
  std::string key;
  std::weak_ptr<const AssetSource> source;
  Mix_Chunk* chunk = nullptr;  // nullptr: could not be decoded (not retried)
};

struct Voice {
  int channel = -1;  // -1: nothing sounds (no free channel, no chunk, or streamed)
};

// The one clip SDL_mixer streams, decoding as it plays: a long loop (the
// music) would otherwise be decoded whole into memory. The file's bytes
// stay here while it plays.
struct Stream {
  VoiceId voice = 0;
  Files::Bytes bytes;
  Mix_Music* music = nullptr;
};

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace


struct MixerAudioBackend::Impl {
  std::optional<NullAudioBackend> clock;  // set: the frame clock decides when voices end
  std::list<Chunk> chunks;               // most recently used first
  std::map<std::string, std::list<Chunk>::iterator> chunkIndex;
  size_t chunkBytes = 0;
  std::map<VoiceId, Voice> voices;
  std::vector<VoiceId> channelVoice = std::vector<VoiceId>(kChannels, 0);  // who plays on each channel
  VoiceId next = 0;
  Stream stream;

  bool Streaming(VoiceId id) const { return stream.music && stream.voice == id; }

  // Starts `clip` looping on the music stream; false when it is taken or
  // the clip does not open as music (it then plays as a chunk).
  bool StartStream(const AudioClipAsset& clip, float volume) {
    if (stream.music || !clip.source) return false;
    auto bytes = clip.source->Read(clip.path);
    if (!bytes) return false;
    stream.bytes = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(stream.bytes.data(), static_cast<int>(stream.bytes.size()));
    stream.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (stream.music) {
      Mix_VolumeMusic(MixVolume(volume));
      if (Mix_PlayMusic(stream.music, -1) == 0) return true;
    }
    StopStream();
    return false;
  }

  void StopStream() {
    if (stream.music) {
      Mix_HaltMusic();
      Mix_FreeMusic(stream.music);
    }
    stream = Stream{};
  }

  bool Sounding(const Voice& v, VoiceId id) const {
    return v.channel >= 0 && channelVoice[static_cast<size_t>(v.channel)] == id && Mix_Playing(v.channel);
  }

  bool ChunkInUse(Mix_Chunk* c) const {
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    return false;
  }

  Mix_Chunk* ChunkFor(const AudioClipAsset& clip) {
    const auto& source = clip.source;
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(source.get())) + "\n" + clip.path;
    if (auto it = chunkIndex.find(key); it != chunkIndex.end()) {
      if (it->second->source.lock() == source) {
        chunks.splice(chunks.begin(), chunks, it->second);
        return it->second->chunk;
      }
      Drop(it->second);  // a new source at a freed source's address
    }
    // Sounds of a source that is gone (an unloaded pack) can never be asked
    // for again: they go now rather than wait for the budget.
    for (auto it = chunks.begin(); it != chunks.end();) {
      auto next = std::next(it);
      if (it->source.expired() && !(it->chunk && ChunkInUse(it->chunk))) Drop(it);
      it = next;
    }
    Chunk c;
    c.key = key;
    c.source = source;
    if (source) {
      if (auto bytes = source->Read(clip.path)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        c.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      }
    }
    if (!c.chunk) Log::WarningOnce("cannot decode sound '" + clip.path + "': " + Mix_GetError());
    // The converter leaves the samples in a buffer made for its widest step,
    // four times their size for the voices (22050 Hz mono to 44100 stereo).
    if (c.chunk && c.chunk->allocated && c.chunk->alen > 0)
      if (void* fit = SDL_realloc(c.chunk->abuf, c.chunk->alen)) c.chunk->abuf = static_cast<Uint8*>(fit);
    if (c.chunk) chunkBytes += c.chunk->alen;
    chunks.push_front(std::move(c));
    chunkIndex[chunks.front().key] = chunks.begin();
    Mix_Chunk* made = chunks.front().chunk;
    // Past the budget, drop the oldest chunks that are not sounding.
    for (auto it = std::prev(chunks.end()); chunkBytes > kChunkBudget && it != chunks.begin();) {
      auto prev = std::prev(it);
      if (it->chunk && !ChunkInUse(it->chunk)) Drop(it);
      it = prev;
    }
    return made;
  }

  void Drop(std::list<Chunk>::iterator it) {
    if (it->chunk) {
      for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == it->chunk) Mix_HaltChannel(ch);
      chunkBytes -= it->chunk->alen;
      Mix_FreeChunk(it->chunk);
    }
    chunkIndex.erase(it->key);
    chunks.erase(it);
  }

  int FreeChannel() const {
    for (int ch = 0; ch < kChannels; ++ch)
      if (!Mix_Playing(ch)) return ch;
    return -1;
  }
};

MixerAudioBackend::MixerAudioBackend() : impl_(std::make_unique<Impl>()) {}

namespace {
// In the browser the page's audio callback can still come once for a
// device just closed, and then reads the freed device (a division by zero
// in the mixer): the page keeps the device it opened first for its whole
// life, and each new world's backend takes it over.
#ifdef __EMSCRIPTEN__
constexpr bool kKeepDevice = true;
#else
constexpr bool kKeepDevice = false;
#endif
bool deviceKept = false;
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(bool frameClock) {
  if (!deviceKept) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::WarningOnce(std::string("no sound: ") + SDL_GetError());
      return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::WarningOnce(std::string("no sound: ") + Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    deviceKept = kKeepDevice;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
  if (frameClock) b->impl_->clock.emplace();
  return b;
}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  impl_->StopStream();
  while (!impl_->chunks.empty()) impl_->Drop(impl_->chunks.begin());
  if (deviceKept) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t MixerAudioBackend::chunkCount() const { return impl_->chunks.size(); }

VoiceId MixerAudioBackend::StartVoice(const VoiceStart& start) {
  Impl& m = *impl_;
  if (start.loop && start.clip.length > kStreamLongerThan && m.StartStream(start.clip, start.volume)) {
    VoiceId id = m.clock ? m.clock->StartVoice(start) : ++m.next;
    if (id == 0) id = ++m.next;
    m.stream.voice = id;
    m.voices[id] = Voice{};
    return id;
  }
  Mix_Chunk* chunk = m.ChunkFor(start.clip);
  if (!chunk && !m.clock) return 0;
  int ch = chunk ? m.FreeChannel() : -1;
  if (chunk && ch < 0) {
    Log::WarningOnce("all " + std::to_string(kChannels) + " sound channels are busy; a sound was dropped");
    if (!m.clock) return 0;
  }
  VoiceId id = m.clock ? m.clock->StartVoice(start) : ++m.next;
  if (id == 0) id = ++m.next;  // wrapped: 0 means "no voice"
  Voice v;
  if (ch >= 0) {
    Mix_Volume(ch, MixVolume(start.volume));  // before it starts, so no loud first samples
    if (Mix_PlayChannel(ch, chunk, start.loop ? -1 : 0) == ch) {
      v.channel = ch;
      m.channelVoice[static_cast<size_t>(ch)] = id;
    } else {
      Log::WarningOnce(std::string("a sound did not start: ") + Mix_GetError());
      if (!m.clock) return 0;
    }
  }
  m.voices[id] = v;
  return id;
}

void MixerAudioBackend::StopVoice(VoiceId id) {
  Impl& m = *impl_;
  auto it = m.voices.find(id);
  if (it == m.voices.end()) return;
  const Voice& v = it->second;
  if (m.Streaming(id)) m.StopStream();
  if (v.channel >= 0 && m.channelVoice[static_cast<size_t>(v.channel)] == id) {
    Mix_HaltChannel(v.channel);
    m.channelVoice[static_cast<size_t>(v.channel)] = 0;
  }
  if (m.clock) m.clock->StopVoice(id);
  m.voices.erase(it);
}

void MixerAudioBackend::SetVolume(VoiceId id, float volume) {
  Impl& m = *impl_;
  if (m.clock) m.clock->SetVolume(id, volume);
  if (m.Streaming(id)) Mix_VolumeMusic(MixVolume(volume));
  auto it = m.voices.find(id);
  if (it != m.voices.end() && m.Sounding(it->second, id)) Mix_Volume(it->second.channel, MixVolume(volume));
}

void MixerAudioBackend::SetPaused(VoiceId id, bool paused, double time) {
  Impl& m = *impl_;
  if (m.clock) m.clock->SetPaused(id, paused, time);
  if (m.Streaming(id)) {
    if (paused) Mix_PauseMusic();
    else Mix_ResumeMusic();
    return;
  }
  auto it = m.voices.find(id);
  if (it == m.voices.end() || !m.Sounding(it->second, id)) return;
  if (paused) Mix_Pause(it->second.channel);
  else Mix_Resume(it->second.channel);
}

bool MixerAudioBackend::IsPlaying(VoiceId id, double time) const {
  const Impl& m = *impl_;
  if (m.clock) return m.clock->IsPlaying(id, time);
  // Mix_Playing and Mix_PlayingMusic count paused sound as playing, as the
  // interface wants.
  if (m.Streaming(id)) return Mix_PlayingMusic() != 0;
  auto it = m.voices.find(id);
  return it != m.voices.end() && m.Sounding(it->second, id);
}

void MixerAudioBackend::DropIdleClips() {
  Impl& m = *impl_;
  for (auto it = m.chunks.begin(); it != m.chunks.end();) {
    auto next = std::next(it);
    if (!(it->chunk && m.ChunkInUse(it->chunk))) m.Drop(it);
    it = next;
  }
}

}  // namespace kudak
