// Sound for the content: 16-bit mono PCM WAV files, the synthesiser that
// plays effects and music written as note patterns, and the clean-up that
// voices get after speech synthesis. Samples are floats in -1..1 until
// written.
#pragma once

#include <string>
#include <vector>

#include "node.h"

namespace contentgen {

struct Sound {
  int rate = 22050;
  std::vector<float> samples;
  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

bool WriteWav(const Sound& s, const std::string& path, std::string* error);
// Reads 8- or 16-bit PCM (mixing channels down); empty with `error` set for
// anything else.
Sound ReadWav(const std::string& path, std::string* error);

// Plays a sound entry of a content table: {"tempo": bpm, "length": beats,
// "loop": bool, "gain": peak, "echo": [seconds, feedback],
// "tracks": [{"voice": "bell", "volume": 0.5, "step": beats,
// "notes": "C5 E5 G5 - . C6+E6"}]}. See the README for the notation.
Sound Synthesise(const Node& entry, int rate);

// Trims silence from both ends (keeping short lead and tail so onsets are
// not clipped), fades the ends and scales the peak to `peak`.
Sound TidyVoice(Sound s, float peak);

}  // namespace contentgen
