// Shrinking a picture: each new pixel is the average of the area of old
// pixels it covers (fractional at the edges), weighted by alpha, so
// transparent pixels lend no colour to the edge of a shape. Pixels are
// 32-bit with alpha in the top byte (SDL's ARGB8888 or ABGR8888: the three
// colour bytes are averaged alike).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kudak::detail {

// Takes the old rows top to bottom, one at a time, and writes each new row
// as soon as the old rows it covers are in: a picture can be shrunk while
// it is being decoded, without ever holding it whole.
class RowShrinker {
 public:
  // Each new row goes to `emit` (its index, newWidth pixels) once whole.
  // The new size is clamped to 1 .. the old size each way.
  using Emit = std::function<void(int y, const uint32_t* row)>;
  RowShrinker(int width, int height, int newWidth, int newHeight, Emit emit);
  void AddRow(const uint32_t* row);
  int newWidth() const { return newWidth_; }
  int newHeight() const { return newHeight_; }

 private:
  // For each new pixel along one axis, the old pixels it covers and how
  // much; the weights of all of them in one block (a picture has thousands).
  struct Span {
    int first = 0;
    uint32_t offset = 0, count = 0;  // into Taps::weights
  };
  struct Taps {
    std::vector<Span> spans;
    std::vector<float> weights;
    const float* Of(const Span& s) const { return weights.data() + s.offset; }
  };
  static Taps Spans(int from, int to);
  void Finish();

  int width_, height_, newWidth_, newHeight_;
  Emit emit_;
  std::vector<uint32_t> out_;     // the new row being written
  Taps across_, down_;
  std::vector<float> pre_;        // the current old row, premultiplied
  std::vector<float> row_;        // and shrunk across
  std::vector<float> sum_, next_; // the new row being gathered, and the one after
  int y_ = 0, ny_ = 0;            // next old row, new row being gathered
};

// The whole picture at once; `pitch` in pixels.
std::vector<uint32_t> ShrinkArgb(const uint32_t* pixels, int width, int height, int pitch, int newWidth,
                                 int newHeight);

}  // namespace kudak::detail
