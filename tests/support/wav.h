// Small asset fixtures for tests: PCM WAV files of an exact length. The
// default is silent 8-bit mono at 8000 Hz, so every length is a whole
// number of bytes and the parsed clip length is exact; 16-bit files carry a
// quiet tone for tests that play them on a device.
#pragma once

#include <cmath>
#include <string>

#include "platform/io/files.h"

namespace kudak::test {

inline Files::Bytes WavBytes(double seconds, uint32_t rate = 8000, int bits = 8) {
  const auto samples = static_cast<uint32_t>(std::lround(seconds * rate));
  const uint32_t bytesPerSample = bits == 16 ? 2 : 1;
  const uint32_t dataBytes = samples * bytesPerSample;
  Files::Bytes b;
  b.reserve(44 + dataBytes);
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(rate);
  put32(rate * bytesPerSample);  // byte rate
  put16(static_cast<uint16_t>(bytesPerSample));
  put16(static_cast<uint16_t>(bits == 16 ? 16 : 8));
  tag("data");
  put32(dataBytes);
  if (bits == 16) {
    for (uint32_t i = 0; i < samples; ++i)
      put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
  } else {
    b.insert(b.end(), dataBytes, 128);
  }
  return b;
}

inline bool WriteWav(const std::string& path, double seconds) {
  auto slash = path.rfind('/');
  if (slash != std::string::npos) Files::MakeDirectories(path.substr(0, slash));
  return Files::WriteAtomic(path, WavBytes(seconds));
}

}  // namespace kudak::test
