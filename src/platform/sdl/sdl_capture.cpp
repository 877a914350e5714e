/*
 * Records by polling: Open starts the default device, Read drains what SDL has queued since the
 * last call, and Close releases both. Open closes any earlier recording first and cleans up after
 * its own failures through Close, which device_ and subsystem_ tell what is left to release.
 */
#include "platform/sdl/sdl_capture.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace kudak {

SdlCapture::~SdlCapture() { Close(); }

bool SdlCapture::Open(std::string& why) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("no sound system: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  if (SDL_GetNumAudioDevices(1) <= 0) {
    why = "no capture device";
    Close();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = VoiceTake::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queue mode: SDL_DequeueAudio
  // The last 0 allows no change of format, so SDL converts to `want` itself and `have` needs no
  // check.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (device_ == 0) {
    why = std::string("the capture device did not open: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

VoiceTake::Samples SdlCapture::Read(double) {
  VoiceTake::Samples out;
  if (device_ == 0) return out;
  const Uint32 bytes = SDL_GetQueuedAudioSize(device_);
  out.resize(bytes / sizeof(int16_t));
  if (!out.empty()) {
    const Uint32 got = SDL_DequeueAudio(device_, out.data(), static_cast<Uint32>(out.size() * sizeof(int16_t)));
    // Trimmed to what really came, so no zero samples trail it.
    out.resize(got / sizeof(int16_t));
  }
  return out;
}

void SdlCapture::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

}  // namespace kudak
