/*
 * Turns note patterns into mono sound and moves sound to and from PCM WAV files. Synthesise parses
 * each track into timed notes, looks up the track's voice, adds every note's samples into one
 * buffer, then applies the echo, scales the result and fades its end. ReadWav mixes a file down to
 * floats around -1..1, TidyVoice trims and levels such a recording, and WriteWav stores samples as
 * 16-bit. Errors in the description are reported through the node they belong to, file errors
 * through a return value and an optional message.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace contentgen {
namespace {

constexpr double kTau = 6.28318530717958647692;

// WAV numbers are little-endian whatever the host, so the low byte goes first: 0x1234 becomes 34
// 12.
void Put16(std::string& out, uint16_t v) { out.append({static_cast<char>(v & 255), static_cast<char>(v >> 8)}); }
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
}
// The top byte is widened to unsigned before its shift, since 24 bits up it could reach the sign
// bit of an int.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct NoteEvent {
  double start = 0, length = 0;  // seconds
  double freq = 0;
};

// Frequency of "C5", "F#4", "Bb3"; 0 for the percussion mark "x".
double Pitch(const Node& where, const std::string& tok) {
  if (tok == "x") return 0;
  // Semitones above C, because octave numbers change at C and not at A.
  static const int kSemi[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (tok.size() < 2 || tok[0] < 'A' || tok[0] > 'G') where.Fail("bad note '" + tok + "'");
  int semi = kSemi[tok[0] - 'A'];
  size_t i = 1;
  if (tok[i] == '#') {
    ++semi;
    ++i;
  } else if (tok[i] == 'b') {
    --semi;
    ++i;
  }
  // Exactly one octave digit, 0 to 8, must end the token. "C#" fails on the length test, before
  // tok[i] is read.
  if (i + 1 != tok.size() || tok[i] < '0' || tok[i] > '8') where.Fail("bad note '" + tok + "'");
  // C4 is 12 * 5 + 0 = 60 and A4 is 69, which gives 440 Hz. Bb3 is 12 * 4 + 10 = 58, eleven
  // semitones lower, about 233 Hz.
  int midi = 12 * (tok[i] - '0' + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<NoteEvent> ParsePattern(const Node& notes, double stepSeconds, double* length) {
  std::vector<NoteEvent> out;
  std::istringstream in(notes.String());
  std::string tok;
  double t = 0;
  std::vector<size_t> sounding;  // notes the last token started
  while (in >> tok) {
    if (tok == "|") continue;
    if (tok == "-") {
      // A whole chord is held together. After a rest the list is empty, so "-" only lets time
      // pass.
      for (size_t i : sounding) out[i].length += stepSeconds;
    } else if (tok == ".") {
      sounding.clear();
    } else {
      sounding.clear();
      size_t pos = 0;
      // pos may equal the size: "C4+" then yields an empty last name, which Pitch rejects.
      while (pos <= tok.size()) {
        size_t plus = tok.find('+', pos);
        std::string one = tok.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
        sounding.push_back(out.size());
        out.push_back({t, stepSeconds, Pitch(notes, one)});
        if (plus == std::string::npos) break;
        pos = plus + 1;
      }
    }
    t += stepSeconds;
  }
  *length = t;
  return out;
}

// A straight rise from 0 to 1 over the first `a` seconds, which avoids a click at the start. The
// test for zero avoids a division by it.
double Attack(double t, double a) { return a <= 0 ? 1 : std::min(1.0, t / a); }

// One voice's sample at time t since the note's start, for a note held
// `len` seconds. Returns 0 once the voice has died away.
struct Voice {
  // The mixer stops a note at its length plus this tail. A voice that uses Release must pass it
  // the same number, or its ending is cut off or padded with silence.
  double tail;  // seconds the voice rings after release
  double (*sample)(double t, double len, double f, std::mt19937& rng);
};

// Full level while the note is held, then a squared fall: halfway through the tail the level is
// 0.25, and at its end 0.
double Release(double t, double len, double tail) {
  if (t < len) return 1;
  double r = (t - len) / tail;
  return r >= 1 ? 0 : (1 - r) * (1 - r);
}

// White noise in -1..1 from the caller's generator.
double Noise(std::mt19937& rng) { return rng() / 2147483648.0 - 1; }

// The table is static, so the returned pointer stays valid after the call. An unknown name gives
// null, which the caller must check.
const Voice* FindVoice(const std::string& name) {
  static const std::pair<std::string, Voice> kVoices[] = {
      {"sine", {0.08, [](double t, double len, double f, std::mt19937&) {
         return std::sin(kTau * f * t) * Attack(t, 0.005) * Release(t, len, 0.08);
       }}},
      {"bell", {0.6, [](double t, double len, double f, std::mt19937&) {
         double env = std::exp(-t * 5.0) * Attack(t, 0.002) * Release(t, len, 0.6);
         // The overtones are not whole multiples of f, which makes the tone metallic, and the
         // higher one dies away sooner.
         return env * (std::sin(kTau * f * t) + 0.4 * std::sin(kTau * f * 2.76 * t) * std::exp(-t * 6) +
                       0.2 * std::sin(kTau * f * 5.4 * t) * std::exp(-t * 10)) / 1.4;
       }}},
      {"marimba", {0.3, [](double t, double len, double f, std::mt19937&) {
         double env = std::exp(-t * 9.0) * Attack(t, 0.002) * Release(t, len, 0.3);
         return env * (std::sin(kTau * f * t) + 0.25 * std::sin(kTau * f * 4 * t) * std::exp(-t * 25));
       }}},
      {"pluck", {0.25, [](double t, double len, double f, std::mt19937&) {
         // A soft triangle that darkens as it decays.
         double ph = std::fmod(f * t, 1.0);
         // A triangle wave from the phase: 1 at phase 0, -1 at 0.5 and back to 1.
         double tri = 4 * std::fabs(ph - 0.5) - 1;
         double s = std::sin(kTau * f * t);
         // The triangle's share of the mix: all of it at the start, about 0.3 after 0.1 s, with
         // the sine taking over the rest.
         double bright = std::exp(-t * 12);
         return std::exp(-t * 4.0) * Attack(t, 0.003) * Release(t, len, 0.25) * (bright * tri + (1 - bright) * s);
       }}},
      {"organ", {0.15, [](double t, double len, double f, std::mt19937&) {
         return Attack(t, 0.03) * Release(t, len, 0.15) *
                (std::sin(kTau * f * t) + 0.35 * std::sin(kTau * 2 * f * t) + 0.15 * std::sin(kTau * 3 * f * t)) / 1.5;
       }}},
      {"buzz", {0.1, [](double t, double len, double f, std::mt19937&) {
         // Odd harmonics with a little vibrato and a downward droop: a
         // friendly "uh-oh", not a harsh buzzer.
         double fv = f * (1 - 0.04 * std::min(1.0, t / std::max(len, 0.01))) * (1 + 0.01 * std::sin(kTau * 6 * t));
         double s = 0;
         // k runs over 1, 3, 5 and 7, with weights of 1, about 0.17, 0.06 and 0.03.
         for (int k = 1; k <= 7; k += 2) s += std::sin(kTau * fv * k * t) / (k * k * 0.6 + 0.4);
         return 0.7 * s * Attack(t, 0.01) * Release(t, len, 0.1);
       }}},
      {"pop", {0.02, [](double t, double, double f, std::mt19937& rng) {
         // A bubble: a sine falling fast from f, with a tiny noisy start.
         if (t > 0.12) return 0.0;
         double ph = f * (t - 0.5 * 2.2 * t * t * 8);  // integral of f * (1 - 8.8 t)
         double env = std::exp(-t * 30) * Attack(t, 0.001);
         return env * (std::sin(kTau * ph) + (t < 0.004 ? 0.5 * Noise(rng) : 0));
       }}},
      {"click", {0.02, [](double t, double, double f, std::mt19937& rng) {
         if (t > 0.05) return 0.0;
         // The mark "x" has frequency 0, and such a click sounds at 2400 Hz instead.
         double tone = std::sin(kTau * (f > 0 ? f : 2400) * t) * std::exp(-t * 120);
         double noise = Noise(rng) * std::exp(-t * 900);
         return 0.8 * tone + 0.5 * noise;
       }}},
      {"kick", {0.05, [](double t, double, double, std::mt19937&) {
         if (t > 0.25) return 0.0;
         // The phase is the integral of a frequency that falls from 130 Hz towards 45 Hz.
         // Multiplying the changing frequency by t would give a different sweep.
         double ph = 45 * t + (130 - 45) * (1 - std::exp(-t * 30)) / 30;
         return std::sin(kTau * ph) * std::exp(-t * 14);
       }}},
      {"hat", {0.02, [](double t, double, double, std::mt19937& rng) {
         if (t > 0.06) return 0.0;
         return 0.5 * Noise(rng) * std::exp(-t * 80);
       }}},
      {"snare", {0.02, [](double t, double, double, std::mt19937& rng) {
         if (t > 0.2) return 0.0;
         return (0.6 * Noise(rng) * std::exp(-t * 25) + 0.4 * std::sin(kTau * 190 * t) * std::exp(-t * 30));
       }}},
  };
  for (auto& [n, v] : kVoices)
    if (n == name) return &v;
  return nullptr;
}

}  // namespace

bool WriteWav(const Sound& s, const std::string& path, std::string* error) {
  std::string out;
  uint32_t bytes = static_cast<uint32_t>(s.samples.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36.
  Put32(out, 36 + bytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(s.rate));
  Put32(out, static_cast<uint32_t>(s.rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, bytes);
  for (float v : s.samples) {
    // Clamping comes first, because a larger value would wrap round in the cast to 16 bits and
    // turn into a loud click.
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  // A file that could not be opened shows up here too, since its stream stays in the failed state.
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

Sound ReadWav(const std::string& path, std::string* error) {
  // Failure is a sound with rate 0 and no samples; the message is written only if the caller asked
  // for one.
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return Sound{0, {}};
  };
  std::ifstream f(path, std::ios::binary);
  if (!f) return fail("cannot open");
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto* p = reinterpret_cast<const unsigned char*>(b.data());
  if (b.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return fail("not a WAV file");
  int channels = 0, bits = 0, rate = 0, format = 0;
  size_t pos = 12;
  // Walks the chunks, each a 4-byte tag and a 4-byte size before its body, until fewer than 8
  // bytes are left. Chunks with other tags are skipped.
  while (pos + 8 <= b.size()) {
    uint32_t size = Le32(p + pos + 4);
    const unsigned char* body = p + pos + 8;
    size_t avail = b.size() - pos - 8;
    if (std::memcmp(p + pos, "fmt ", 4) == 0 && avail >= 16) {
      format = Le16(body);
      channels = Le16(body + 2);
      rate = static_cast<int>(Le32(body + 4));
      bits = Le16(body + 14);
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      // The format must have come before the data: without it format is still 0 and the file is
      // refused.
      if (format != 1 || channels < 1 || (bits != 8 && bits != 16) || rate <= 0) return fail("not 8- or 16-bit PCM");
      // Speech tools that stream may leave the size unset: read what is there.
      size_t n = std::min<size_t>(size, avail);
      size_t frame = static_cast<size_t>(channels) * (bits / 8);
      Sound s{rate, {}};
      // Only whole frames are read; a partial one at the end is dropped.
      for (size_t i = 0; i + frame <= n; i += frame) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          const unsigned char* q = body + i + static_cast<size_t>(c) * (bits / 8);
          // 16-bit samples are signed, 8-bit ones unsigned with 128 as silence: a byte of 192
          // gives 0.5. The channels are then averaged into one.
          sum += bits == 16 ? static_cast<int16_t>(Le16(q)) / 32768.0f : (q[0] - 128) / 128.0f;
        }
        s.samples.push_back(sum / channels);
      }
      return s;
    }
    // Chunks are padded to an even size, so a body of 5 bytes moves on by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1u);
  }
  return fail("no sound data");
}

Sound Synthesise(const Node& entry, int rate) {
  double tempo = entry.Number("tempo", 60, 20, 400);
  // Steps, starts and lengths are given in beats. At tempo 120 a beat is 0.5 s, so the default
  // step of 0.5 lasts 0.25 s.
  double beat = 60.0 / tempo;
  bool loop = entry.Bool("loop", false);
  double gain = entry.Number("gain", 0.85, 0.05, 1);
  auto lengthNode = entry.Find("length");
  if (loop && !lengthNode) entry.Fail("a looping sound needs its 'length' in beats");
  struct Placed {
    const Voice* voice;
    double volume;
    NoteEvent n;
  };
  // Notes from all tracks are gathered before any are rendered, because the buffer's size depends
  // on the latest ending.
  std::vector<Placed> all;
  double end = 0;
  Node tracks = entry.At("tracks");
  if (!tracks.IsArray() || tracks.Size() == 0) tracks.Fail("expected a list of tracks");
  for (size_t i = 0; i < tracks.Size(); ++i) {
    Node t = tracks.Item(i);
    std::string vname = t.At("voice").String();
    const Voice* v = FindVoice(vname);
    if (!v) t.At("voice").Fail("unknown voice '" + vname + "'");
    double volume = t.Number("volume", 0.5, 0, 2);
    double step = t.Number("step", 0.5, 1.0 / 64, 64) * beat;
    double offset = t.Number("start", 0, 0, 1e4) * beat;
    int repeat = t.Int("repeat", 1, 1, 256);
    double patternLength = 0;
    auto events = ParsePattern(t.At("notes"), step, &patternLength);
    for (int r = 0; r < repeat; ++r)
      for (NoteEvent n : events) {
        // Repeats follow each other by the pattern's full length, so rests at its end count as
        // well.
        n.start += offset + r * patternLength;
        end = std::max(end, n.start + n.length + v->tail);
        all.push_back({v, volume, n});
      }
    t.Done();
  }
  // Without a given length the sound runs until the last tail has ended. With one, whatever goes
  // past it is cut off, or wrapped in a loop.
  double seconds = lengthNode ? lengthNode->Number(0.01, 10000) * beat : end;
  size_t total = static_cast<size_t>(std::ceil(seconds * rate));
  std::vector<double> mix(total, 0.0);
  // A fixed seed gives the noise voices the same sequence on every run. They share the generator,
  // so the order of tracks and notes affects their noise.
  std::mt19937 rng(12345);
  for (const Placed& p : all) {
    size_t first = static_cast<size_t>(std::lround(p.n.start * rate));
    size_t count = static_cast<size_t>(std::ceil((p.n.length + p.voice->tail) * rate));
    for (size_t k = 0; k < count; ++k) {
      size_t at = first + k;
      // A loop's tails wrap round to its start, so the seam is inaudible.
      if (at >= total) {
        if (!loop) break;
        at %= total;
      }
      mix[at] += p.volume * p.voice->sample(static_cast<double>(k) / rate, p.n.length, p.n.freq, rng);
    }
  }
  if (auto echo = entry.Find("echo")) {
    // The echo works inside the existing buffer and does not lengthen it; a sound that should ring
    // out needs a 'length' with room for that.
    auto [delay, feedback] = echo->Pair();
    if (delay <= 0 || delay > 2 || feedback < 0 || feedback >= 1) echo->Fail("expected [seconds 0..2, feedback 0..1)");
    size_t d = static_cast<size_t>(delay * rate);
    // Two passes round a loop so the echo also wraps.
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
      for (size_t i = 0; i < total; ++i) {
        if (i >= d)
          mix[i] += feedback * mix[i - d];
        else if (loop && pass == 1)
          mix[i] += feedback * mix[total - d + i];
      }
  }
  // The small floor keeps a silent or empty mix from dividing by zero.
  double peak = 1e-9;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  Sound s{rate, {}};
  s.samples.reserve(total);
  // The loudest sample ends up at `gain`, so track volumes set only the balance between tracks,
  // not the final loudness.
  for (size_t i = 0; i < total; ++i) s.samples.push_back(static_cast<float>(mix[i] / peak * gain));
  if (!loop && !s.samples.empty()) {
    // End on silence: a short fade keeps the last sample from clicking.
    size_t fade = std::min<size_t>(s.samples.size(), static_cast<size_t>(0.01 * rate));
    // i counts back from the end: the last sample is multiplied by 0, and earlier ones by steadily
    // more.
    for (size_t i = 0; i < fade; ++i) s.samples[s.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  entry.Done();
  return s;
}

Sound TidyVoice(Sound s, float peak) {
  float top = 0;
  for (float v : s.samples) top = std::max(top, std::fabs(v));
  // Silent and empty sounds come back unchanged, which also keeps `top` from being a zero divisor
  // below.
  if (top <= 0) return s;
  // The limit is relative, 2% of the loudest sample, so quiet and loud recordings are trimmed
  // alike.
  float threshold = top * 0.02f;
  size_t first = 0, last = s.samples.size();
  while (first < last && std::fabs(s.samples[first]) < threshold) ++first;
  while (last > first && std::fabs(s.samples[last - 1]) < threshold) --last;
  // Keeps about 30 ms before the voice and 120 ms after it, so soft beginnings and endings are not
  // clipped. At 16000 Hz that is about 480 and 1920 samples.
  size_t lead = static_cast<size_t>(0.03 * s.rate), tail = static_cast<size_t>(0.12 * s.rate);
  // These are unsigned, so the subtraction is made only when it cannot go below 0.
  first = first > lead ? first - lead : 0;
  last = std::min(s.samples.size(), last + tail);
  std::vector<float> out(s.samples.begin() + static_cast<std::ptrdiff_t>(first), s.samples.begin() + static_cast<std::ptrdiff_t>(last));
  // At most half the samples, so the fade in and the fade out never overlap in a very short clip.
  size_t fade = std::min(out.size() / 2, static_cast<size_t>(0.01 * s.rate));
  for (size_t i = 0; i < fade; ++i) {
    float k = static_cast<float>(i) / fade;
    out[i] *= k;
    out[out.size() - 1 - i] *= k;
  }
  // `top` was measured before trimming and still holds: the loudest sample is above the threshold,
  // so it is never cut away.
  for (float& v : out) v *= peak / top;
  s.samples = std::move(out);
  return s;
}

}  // namespace contentgen
