/*
 * Shrinks a picture in two passes: each old row is premultiplied and averaged across, then added
 * with a vertical weight to the new row it falls in. The constructor has Spans work out both axes'
 * weights once; AddRow gathers, and Finish turns a full sum back into bytes and emits it. Position
 * lives in y_ and ny_, which only move forward, so one object handles one picture.
 */
#include "platform/sdl/detail/shrink.h"

#include <algorithm>
#include <cmath>

namespace kudak::detail {

// The weights of one new pixel sum to about 1. For 5 to 2 the ratio is 2.5: pixel 0 takes old
// pixels 0 to 2 at 0.4, 0.4, 0.2, and pixel 1 takes 2 to 4 at 0.2, 0.4, 0.4, sharing pixel 2.
RowShrinker::Taps RowShrinker::Spans(int from, int to) {
  Taps taps;
  taps.spans.resize(static_cast<size_t>(to));
  taps.weights.reserve(static_cast<size_t>(from) + static_cast<size_t>(to));  // each old pixel, and a shared one per edge
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * ratio, b = (i + 1) * ratio;
    Span& s = taps.spans[static_cast<size_t>(i)];
    s.first = static_cast<int>(std::floor(a));
    s.offset = static_cast<uint32_t>(taps.weights.size());
    // A pixel that begins exactly at b is left out; the min keeps a rounded-up b from reaching
    // past the last old pixel.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int k = s.first; k <= last; ++k)
      taps.weights.push_back(static_cast<float>((std::min<double>(b, k + 1) - std::max<double>(a, k)) / ratio));
    s.count = static_cast<uint32_t>(taps.weights.size()) - s.offset;
  }
  return taps;
}

// Initialisers run in the header's declaration order: the new sizes clamp against the old ones,
// and sum_ and next_ take their length from row_.
RowShrinker::RowShrinker(int width, int height, int newWidth, int newHeight, Emit emit)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      newWidth_(std::clamp(newWidth, 1, width_)),
      newHeight_(std::clamp(newHeight, 1, height_)),
      emit_(std::move(emit)),
      out_(static_cast<size_t>(newWidth_)),
      across_(Spans(width_, newWidth_)),
      down_(Spans(height_, newHeight_)),
      pre_(static_cast<size_t>(width_) * 4),
      row_(static_cast<size_t>(newWidth_) * 4),
      sum_(row_.size()),
      next_(row_.size()) {}

void RowShrinker::AddRow(const uint32_t* src) {
  if (y_ >= height_ || ny_ >= newHeight_) return;
  // Each old pixel premultiplied once, then the taps across.
  for (int x = 0; x < width_; ++x) {
    const uint32_t p = src[x];
    const float pa = static_cast<float>(p >> 24);
    float* q = &pre_[static_cast<size_t>(x) * 4];
    q[0] = pa;
    q[1] = pa * static_cast<float>((p >> 16) & 0xFF);
    q[2] = pa * static_cast<float>((p >> 8) & 0xFF);
    q[3] = pa * static_cast<float>(p & 0xFF);
  }
  for (int nx = 0; nx < newWidth_; ++nx) {
    const Span& sx = across_.spans[static_cast<size_t>(nx)];
    const float* in = &pre_[static_cast<size_t>(sx.first) * 4];
    const float* weights = across_.Of(sx);
    float a = 0, c2 = 0, c1 = 0, c0 = 0;
    for (uint32_t t = 0; t < sx.count; ++t) {
      const float w = weights[t];
      a += in[0] * w, c2 += in[1] * w, c1 += in[2] * w, c0 += in[3] * w;
      in += 4;
    }
    float* q = &row_[static_cast<size_t>(nx) * 4];
    q[0] = a, q[1] = c2, q[2] = c1, q[3] = c0;
  }
  // Growing, an old row would cover more than two new ones; shrinking it
  // covers the row being gathered and at most the start of the next.
  const Span& sy = down_.spans[static_cast<size_t>(ny_)];
  // Rows already taken from this span: in 5 to 2, old row 3 has k = 1 in new row 1, because row 2
  // was credited early through next_.
  const size_t k = static_cast<size_t>(y_ - sy.first);
  const float w = k < sy.count ? down_.Of(sy)[k] : 0.0f;
  for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += row_[i] * w;
  const bool last = k + 1 >= sy.count;
  if (last && ny_ + 1 < newHeight_) {
    const Span& after = down_.spans[static_cast<size_t>(ny_ + 1)];
    if (after.first == y_)
      for (size_t i = 0; i < next_.size(); ++i) next_[i] += row_[i] * down_.Of(after)[0];
  }
  ++y_;
  if (last) Finish();
}

void RowShrinker::Finish() {
  uint32_t* dst = out_.data();
  // Adding 0.5 rounds to nearest; 255.5 still truncates to 255, so no channel spills into its
  // neighbour.
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  for (int nx = 0; nx < newWidth_; ++nx) {
    const float* q = &sum_[static_cast<size_t>(nx) * 4];
    if (q[0] <= 0.0f) {
      dst[nx] = 0;
      continue;
    }
    // Dividing by the averaged alpha undoes the premultiplying: opaque 200 and a clear pixel, half
    // each, give 25500 / 127.5 = 200.
    const float k = 1.0f / q[0];
    dst[nx] = byte(q[0]) << 24 | byte(q[1] * k) << 16 | byte(q[2] * k) << 8 | byte(q[3] * k);
  }
  // The row points into out_, which the next Finish overwrites, so a receiver that keeps it must
  // copy it.
  emit_(ny_, dst);
  std::swap(sum_, next_);
  std::fill(next_.begin(), next_.end(), 0.0f);
  ++ny_;
}

std::vector<uint32_t> ShrinkArgb(const uint32_t* pixels, int width, int height, int pitch, int newWidth,
                                 int newHeight) {
  const int w = std::clamp(newWidth, 1, std::max(1, width));
  std::vector<uint32_t> out;
  RowShrinker shrink(width, height, w, newHeight, [&](int, const uint32_t* row) { out.insert(out.end(), row, row + w); });
  for (int y = 0; y < height; ++y) shrink.AddRow(pixels + static_cast<size_t>(y) * pitch);
  return out;
}

}  // namespace kudak::detail
