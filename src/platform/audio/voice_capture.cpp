/*
 * Plays a stored list of samples back as if a microphone heard it, and holds the world's capture
 * device. Open rewinds the list, and each Read then hands out as many samples as the time passed
 * is worth, with zeros once the list is used up. A device is closed before another replaces it.
 */
#include "platform/audio/voice_capture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kudak {

bool FakeCapture::Open(std::string& why) {
  if (!present_) {
    why = "no capture device";
    return false;
  }
  open_ = true;
  at_ = 0;
  owed_ = 0;
  return true;
}

VoiceTake::Samples FakeCapture::Read(double seconds) {
  if (!open_) return {};
  // Only whole samples go out and the fraction stays owed: two frames worth 367.5 samples each
  // give 367 and then 368, so the recording keeps pace with the clock.
  owed_ += std::max(0.0, seconds) * VoiceTake::kRate;
  const auto n = static_cast<size_t>(owed_);
  owed_ -= static_cast<double>(n);
  VoiceTake::Samples out(n, 0);
  for (size_t i = 0; i < n && at_ < take_.size(); ++i) out[i] = take_[at_++];
  return out;
}

VoiceTake::Samples FakeCapture::Tone(double seconds, float amplitude, double hz) {
  VoiceTake::Samples s(static_cast<size_t>(seconds * VoiceTake::kRate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 *
                                            std::sin(2 * std::numbers::pi * hz * double(i) / VoiceTake::kRate)));
  return s;
}

VoiceTake::Samples FakeCapture::Silence(double seconds) {
  return VoiceTake::Samples(static_cast<size_t>(seconds * VoiceTake::kRate), 0);
}

VoiceTake::Samples FakeCapture::Speech() {
  VoiceTake::Samples s = Silence(0.5);
  for (const auto& part : {Tone(1.5, 0.25f, 180), Silence(0.7)}) s.insert(s.end(), part.begin(), part.end());
  return s;
}

VoiceCapture::VoiceCapture(World& world) : WorldSystem(world) { SetBackend(nullptr); }

VoiceCapture::~VoiceCapture() {
  if (backend_) backend_->Close();
}

void VoiceCapture::SetBackend(std::unique_ptr<CaptureBackend> backend) {
  if (backend_) backend_->Close();
  // The constructor passes null too, so backend() has a device to return from the start.
  backend_ = backend ? std::move(backend) : std::make_unique<FakeCapture>(FakeCapture::Speech());
}

}  // namespace kudak
