// The microphone, for the parents' own recordings of the spoken lines: one
// capture back end per world, held by the VoiceCapture system. The desktop
// front end plugs in the sound card's capture device; headless runs, tests
// and scripted desktop runs keep a fake device that "hears" given samples
// at the pace of the frame clock, so a recording made by a script is the
// same on every machine.
//
// Every call comes from the main loop; a back end never blocks.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/voice_take.h"
#include "platform/core/world.h"

namespace kudak {

class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  // Starts listening; false, with `why` set for the log, when there is no
  // capture device or it refused to open.
  virtual bool Open(std::string& why) = 0;
  // What was heard since the last call, at VoiceTake::kRate, mono.
  // `seconds` is the frame time passed; a real device ignores it.
  virtual VoiceTake::Samples Read(double seconds) = 0;
  virtual void Close() = 0;
};

// Hears `take` from its start at each Open, then silence. Absent, it
// reports no device.
class FakeCapture : public CaptureBackend {
 public:
  explicit FakeCapture(VoiceTake::Samples take, bool present = true) : take_(std::move(take)), present_(present) {}
  bool Open(std::string& why) override;
  VoiceTake::Samples Read(double seconds) override;
  void Close() override { open_ = false; }
  bool isOpen() const { return open_; }

  // Test sounds: `seconds` of a sine at `hz` with peak `amplitude` (0..1),
  // and of silence.
  static VoiceTake::Samples Tone(double seconds, float amplitude, double hz = 220);
  static VoiceTake::Samples Silence(double seconds);
  // What the headless game hears: a quiet room, a second and a half of a
  // voice-like tone, the room again.
  static VoiceTake::Samples Speech();

 private:
  VoiceTake::Samples take_;
  bool present_;
  bool open_ = false;
  size_t at_ = 0;
  double owed_ = 0;  // fractions of a sample carried between frames
};

class VoiceCapture : public WorldSystem {
 public:
  explicit VoiceCapture(World& world);
  ~VoiceCapture() override;
  // The front end's choice; nullptr puts the default fake back.
  void SetBackend(std::unique_ptr<CaptureBackend> backend);
  CaptureBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<CaptureBackend> backend_;
};

}  // namespace kudak
