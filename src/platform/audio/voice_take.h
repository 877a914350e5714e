// A spoken line as a parent records it, made ready to stand in for the
// synthesised clip of that line: 22050 Hz mono 16-bit like every voice of
// the game, the room's silence cut from both ends (with a short margin so
// the first and last sounds are whole), at most ten seconds, and levelled
// to the loudness (RMS) of the clip it replaces without clipping.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/io/files.h"

namespace kudak::VoiceTake {

using Samples = std::vector<int16_t>;

constexpr int kRate = 22050;
constexpr double kMaxSeconds = 10;
constexpr float kSilence = 0.03f;    // of full scale: below it is the room, not a voice
constexpr double kMargin = 0.12;     // seconds kept either side of the voice
constexpr float kPeakCeiling = 0.9f; // levelling never lifts a peak above this
constexpr int kMaxSamples = static_cast<int>(kRate * kMaxSeconds);

// The part from the first to the last sample at or above `threshold`,
// widened by `margin` seconds each side; empty when none is.
Samples Trim(const Samples& take, float threshold = kSilence, double margin = kMargin);
// Root mean square and peak, as fractions of full scale (0 for no samples).
float Rms(const Samples& take);
float Peak(const Samples& take);
// The take scaled so its RMS is `targetRms`, less where that would lift its
// peak past kPeakCeiling.
Samples Level(const Samples& take, float targetRms);
// Capped at kMaxSamples, trimmed, then levelled; empty when the take held
// nothing but silence.
Samples Tidy(Samples take, float targetRms);

// A canonical 44-byte-header PCM WAV of the samples.
Files::Bytes EncodeWav(const Samples& samples);
// The samples of a whole 16-bit PCM WAV at kRate (the first channel of a
// multi-channel one); nullopt for anything else, including a file whose
// data stops before its header says.
std::optional<Samples> DecodeWav(const Files::Bytes& bytes);

}  // namespace kudak::VoiceTake
