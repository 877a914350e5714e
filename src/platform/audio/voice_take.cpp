/*
 * Turns a raw recording into a clip of a wanted loudness and converts samples to and from WAV
 * bytes. Tidy is the whole path: it caps the length, cuts the quiet ends, then measures RMS and
 * peak to choose one gain for what is left. Trimming comes before levelling because silence at the
 * ends would lower the RMS and so raise the gain. The functions share no state.
 */
#include "platform/audio/voice_take.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kudak::VoiceTake {

namespace {
constexpr float kFull = 32768.0f;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(Files::Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Files::Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(Files::Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
}  // namespace

Samples Trim(const Samples& take, float threshold, double margin) {
  // Rounded up so that a sample at this level is not below the threshold: 0.03 of 32768 is 983.04,
  // so 984 counts as loud and 983 does not.
  const int level = static_cast<int>(std::ceil(threshold * kFull));
  auto loud = [level](int16_t s) { return std::abs(static_cast<int>(s)) >= level; };
  auto first = std::find_if(take.begin(), take.end(), loud);
  if (first == take.end()) return {};
  // base() of the reverse iterator points one past the last loud sample, which is the open end the
  // returned range needs.
  auto last = std::find_if(take.rbegin(), take.rend(), loud).base();
  const auto pad = static_cast<ptrdiff_t>(margin * kRate);
  // The margin, about 2646 samples by default, shrinks to what the take has on that side, so
  // neither iterator leaves it.
  first -= std::min(pad, first - take.begin());
  last += std::min(pad, take.end() - last);
  return Samples(first, last);
}

float Rms(const Samples& take) {
  if (take.empty()) return 0;
  double sum = 0;
  for (int16_t s : take) sum += double(s) * double(s);
  return static_cast<float>(std::sqrt(sum / static_cast<double>(take.size())) / kFull);
}

float Peak(const Samples& take) {
  int peak = 0;
  for (int16_t s : take) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<float>(peak) / kFull;
}

Samples Level(const Samples& take, float targetRms) {
  const float rms = Rms(take), peak = Peak(take);
  if (rms <= 0 || targetRms <= 0) return take;
  // The smaller gain wins: with RMS 0.05, peak 0.6 and target 0.1, loudness asks for 2 but the
  // ceiling allows 1.5. A non-zero RMS means a non-zero peak, so the division holds.
  const float gain = std::min(targetRms / rms, kPeakCeiling / peak);
  Samples out;
  out.reserve(take.size());
  for (int16_t s : take)
    out.push_back(static_cast<int16_t>(std::clamp(std::lround(s * gain), -32767L, 32767L)));
  return out;
}

Samples Tidy(Samples take, float targetRms) {
  if (take.size() > static_cast<size_t>(kMaxSamples)) take.resize(static_cast<size_t>(kMaxSamples));
  Samples trimmed = Trim(take);
  if (trimmed.empty()) return {};
  return Level(trimmed, targetRms);
}

Files::Bytes EncodeWav(const Samples& samples) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  Files::Bytes b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own eight bytes: 100 samples make 200 data bytes and a size of
  // 236.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

std::optional<Samples> DecodeWav(const Files::Bytes& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  int channels = 0;
  bool fmt = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint32_t size = Le32(b.data() + pos + 4);
    const uint8_t* body = b.data() + pos + 8;
    const size_t avail = b.size() - pos - 8;
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return std::nullopt;
      channels = Le16(body + 2);
      if (Le16(body) != 1 || channels < 1 || Le32(body + 4) != static_cast<uint32_t>(kRate) || Le16(body + 14) != 16)
        return std::nullopt;
      fmt = true;
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      // The format must have been read first, since the frame size depends on its channel count.
      if (!fmt || size > avail) return std::nullopt;
      const size_t frame = static_cast<size_t>(channels) * 2;
      Samples out;
      out.reserve(size / frame);
      // Steps a whole frame but reads only its first two bytes: in stereo, offsets 0, 4, 8 and so
      // on.
      for (size_t i = 0; i + frame <= size; i += frame) out.push_back(static_cast<int16_t>(Le16(body + i)));
      return out;
    }
    pos += 8 + size + (size & 1u);
  }
  return std::nullopt;
}

}  // namespace kudak::VoiceTake
