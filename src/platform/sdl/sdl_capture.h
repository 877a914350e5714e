// The sound card's capture device as the game's CaptureBackend
// (platform/audio/voice_capture.h): SDL's default recording device, opened
// only while a recording is made, in queue mode (no callback), asking for
// 22050 Hz mono 16-bit so no conversion is needed on our side.
#pragma once

#include "platform/audio/voice_capture.h"

namespace kudak {

class SdlCapture : public CaptureBackend {
 public:
  ~SdlCapture() override;
  bool Open(std::string& why) override;
  VoiceTake::Samples Read(double seconds) override;
  void Close() override;

 private:
  unsigned device_ = 0;  // SDL_AudioDeviceID; 0 while closed
  bool subsystem_ = false;
};

}  // namespace kudak
