#include "platform/sdl/detail/shrink.h"

#include <algorithm>
#include <cmath>

namespace kudak::detail {

std::vector<RowShrinker::Span> RowShrinker::Spans(int from, int to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * ratio, b = (i + 1) * ratio;
    Span& s = spans[static_cast<size_t>(i)];
    s.first = static_cast<int>(std::floor(a));
    const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int k = s.first; k <= last; ++k)
      s.weights.push_back(static_cast<float>((std::min<double>(b, k + 1) - std::max<double>(a, k)) / ratio));
  }
  return spans;
}

RowShrinker::RowShrinker(int width, int height, int newWidth, int newHeight, uint32_t* out, int outPitch)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      newWidth_(std::clamp(newWidth, 1, width_)),
      newHeight_(std::clamp(newHeight, 1, height_)),
      out_(out),
      outPitch_(outPitch),
      across_(Spans(width_, newWidth_)),
      down_(Spans(height_, newHeight_)),
      row_(static_cast<size_t>(newWidth_) * 4),
      sum_(row_.size()),
      next_(row_.size()) {}

void RowShrinker::AddRow(const uint32_t* src) {
  if (y_ >= height_ || ny_ >= newHeight_) return;
  for (int nx = 0; nx < newWidth_; ++nx) {
    const Span& sx = across_[static_cast<size_t>(nx)];
    float a = 0, c2 = 0, c1 = 0, c0 = 0;
    for (size_t j = 0; j < sx.weights.size(); ++j) {
      const uint32_t p = src[sx.first + static_cast<int>(j)];
      const float pa = static_cast<float>(p >> 24) * sx.weights[j];
      a += pa;
      c2 += pa * static_cast<float>((p >> 16) & 0xFF);
      c1 += pa * static_cast<float>((p >> 8) & 0xFF);
      c0 += pa * static_cast<float>(p & 0xFF);
    }
    float* q = &row_[static_cast<size_t>(nx) * 4];
    q[0] = a, q[1] = c2, q[2] = c1, q[3] = c0;
  }
  // Growing, an old row would cover more than two new ones; shrinking it
  // covers the row being gathered and at most the start of the next.
  const Span& sy = down_[static_cast<size_t>(ny_)];
  const size_t k = static_cast<size_t>(y_ - sy.first);
  const float w = k < sy.weights.size() ? sy.weights[k] : 0.0f;
  for (size_t i = 0; i < sum_.size(); ++i) sum_[i] += row_[i] * w;
  const bool last = k + 1 >= sy.weights.size();
  if (last && ny_ + 1 < newHeight_) {
    const Span& after = down_[static_cast<size_t>(ny_ + 1)];
    if (after.first == y_)
      for (size_t i = 0; i < next_.size(); ++i) next_[i] += row_[i] * after.weights[0];
  }
  ++y_;
  if (last) Emit();
}

void RowShrinker::Emit() {
  uint32_t* dst = out_ + static_cast<size_t>(ny_) * outPitch_;
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int nx = 0; nx < newWidth_; ++nx) {
    const float* q = &sum_[static_cast<size_t>(nx) * 4];
    dst[nx] = q[0] <= 0.0f ? 0u : byte(q[0]) << 24 | byte(q[1] / q[0]) << 16 | byte(q[2] / q[0]) << 8 | byte(q[3] / q[0]);
  }
  std::swap(sum_, next_);
  std::fill(next_.begin(), next_.end(), 0.0f);
  ++ny_;
}

std::vector<uint32_t> ShrinkArgb(const uint32_t* pixels, int width, int height, int pitch, int newWidth,
                                 int newHeight) {
  std::vector<uint32_t> out(static_cast<size_t>(std::clamp(newWidth, 1, std::max(1, width))) *
                            std::clamp(newHeight, 1, std::max(1, height)));
  RowShrinker shrink(width, height, newWidth, newHeight, out.data(), std::clamp(newWidth, 1, std::max(1, width)));
  for (int y = 0; y < height; ++y) shrink.AddRow(pixels + static_cast<size_t>(y) * pitch);
  return out;
}

}  // namespace kudak::detail
