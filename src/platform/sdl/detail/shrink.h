// Shrinking a picture: each new pixel is the average of the area of old
// pixels it covers (fractional at the edges), weighted by alpha, so
// transparent pixels lend no colour to the edge of a shape. Pixels are
// 32-bit with alpha in the top byte (SDL's ARGB8888 or ABGR8888: the three
// colour bytes are averaged alike).
#pragma once

#include <cstdint>
#include <vector>

namespace kudak::detail {

// Takes the old rows top to bottom, one at a time, and writes each new row
// as soon as the old rows it covers are in: a picture can be shrunk while
// it is being decoded, without ever holding it whole.
class RowShrinker {
 public:
  // `out` holds newHeight rows of `outPitch` pixels. The new size is
  // clamped to 1 .. the old size each way.
  RowShrinker(int width, int height, int newWidth, int newHeight, uint32_t* out, int outPitch);
  void AddRow(const uint32_t* row);
  int newWidth() const { return newWidth_; }
  int newHeight() const { return newHeight_; }

 private:
  // For each new pixel along one axis, the old pixels it covers and how much.
  struct Span {
    int first = 0;
    std::vector<float> weights;
  };
  static std::vector<Span> Spans(int from, int to);
  void Emit();

  int width_, height_, newWidth_, newHeight_;
  uint32_t* out_;
  int outPitch_;
  std::vector<Span> across_, down_;
  std::vector<float> row_;        // the current old row, shrunk across, premultiplied
  std::vector<float> sum_, next_; // the new row being gathered, and the one after
  int y_ = 0, ny_ = 0;            // next old row, new row being gathered
};

// The whole picture at once; `pitch` in pixels.
std::vector<uint32_t> ShrinkArgb(const uint32_t* pixels, int width, int height, int pitch, int newWidth,
                                 int newHeight);

}  // namespace kudak::detail
