/*
 * Does the pixel arithmetic on pictures: resampling, blurring, sharpening, rims, shadows and PNG
 * input and output. Resize, Blur and Extreme work in two one-dimensional passes, rows into an
 * intermediate buffer and then columns, so their cost grows with the kernel's width and not its
 * area. Colours stay premultiplied between operations, and Clamp brings back values that a filter
 * pushed beyond their alpha. WritePng divides by alpha and ReadPng multiplies by it, so straight
 * colour stays on disk. Over writes into its first argument; the shadow and outline makers build a
 * layer and use it to lay the source on top.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265358979f;

float Sinc(float x) {
  // The limit at zero, where the division below would be 0 / 0.
  if (std::fabs(x) < 1e-6f) return 1;
  x *= kPi;
  return std::sin(x) / x;
}

float Lanczos3(float x) {
  x = std::fabs(x);
  return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

// Weights of one output sample along one axis.
struct Tap {
  // Source index of the first weight. It can be negative, and the last index can pass the end;
  // Resize clamps both to the edge pixel.
  int first = 0;
  std::vector<float> w;
};

// Mitchell-Netravali (B = C = 1/3): no ringing and, when enlarging, no
// staircase from the source's pixel grid.
float Mitchell(float x) {
  // The two cubic pieces meet at x = 1 with the value 1/18 and the outer one reaches 0 at x = 2,
  // so weights change without a jump as a sample moves.
  x = std::fabs(x);
  constexpr float B = 1.0f / 3, C = 1.0f / 3;
  if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  if (x < 2) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
  return 0;
}

// Halving 100 pixels to 50 with Lanczos gives scale 2 and support 6: output 0 has its centre at
// 0.5 and takes sources -6 to 7. Doubling 50 to 100 leaves the kernel unstretched with support 3,
// so output 0, centred at -0.25, takes -4 to 3.
std::vector<Tap> Taps(int srcLen, int dstLen, Filter filter) {
  std::vector<Tap> taps(static_cast<size_t>(dstLen));
  float scale = static_cast<float>(srcLen) / dstLen;
  float stretch = std::max(1.0f, scale);  // widen the kernel when shrinking
  float lobes = filter == Filter::Lanczos ? 3.0f : 2.0f;
  float support = lobes * stretch;
  for (int i = 0; i < dstLen; ++i) {
    // Maps pixel centres, not corners, so the picture does not shift by part of a pixel when its
    // size changes.
    float centre = (i + 0.5f) * scale - 0.5f;
    int lo = static_cast<int>(std::floor(centre - support));
    int hi = static_cast<int>(std::ceil(centre + support));
    Tap& t = taps[static_cast<size_t>(i)];
    t.first = lo;
    float sum = 0;
    for (int j = lo; j <= hi; ++j) {
      float d = (j - centre) / stretch;
      float v = filter == Filter::Lanczos ? Lanczos3(d) : Mitchell(d);
      t.w.push_back(v);
      sum += v;
    }
    // The sampled kernel does not sum to exactly 1; without this, flat areas would change
    // brightness slightly from one output pixel to the next.
    for (float& v : t.w) v /= sum;
  }
  return taps;
}

Rgba Scale(Rgba p, float k) { return {p.r * k, p.g * k, p.b * k, p.a * k}; }
void Add(Rgba& acc, Rgba p, float k) {
  acc.r += p.r * k;
  acc.g += p.g * k;
  acc.b += p.b * k;
  acc.a += p.a * k;
}

// Lanczos overshoots; keep the result a valid premultiplied colour.
Rgba Clamp(Rgba p) {
  // Alpha goes first because the colour limits depend on it: a = 1.04 with r = 1.02 becomes 1 and
  // 1.
  p.a = std::clamp(p.a, 0.0f, 1.0f);
  p.r = std::clamp(p.r, 0.0f, p.a);
  p.g = std::clamp(p.g, 0.0f, p.a);
  p.b = std::clamp(p.b, 0.0f, p.a);
  return p;
}

std::vector<float> Gaussian(float sigma, int* radius) {
  // Three sigmas hold nearly all of the bell: sigma 0.8 gives radius 3 and seven weights. Sigma
  // must be above zero for the division below, which Blur checks before calling.
  int r = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
  std::vector<float> k(static_cast<size_t>(2 * r + 1));
  float sum = 0;
  for (int i = -r; i <= r; ++i) {
    float v = std::exp(-(i * i) / (2 * sigma * sigma));
    k[static_cast<size_t>(i + r)] = v;
    sum += v;
  }
  for (float& v : k) v /= sum;
  *radius = r;
  return k;
}

}  // namespace

Image Resize(const Image& src, int width, int height, Filter filter) {
  // With no source or no target area the result is a transparent image of the requested size,
  // negative sizes counting as 0.
  if (src.Empty() || width <= 0 || height <= 0) return Image(std::max(width, 0), std::max(height, 0));
  auto tx = Taps(src.Width(), width, filter);
  auto ty = Taps(src.Height(), height, filter);
  // Horizontal pass into a width x srcHeight buffer, edges clamped.
  Image mid(width, src.Height());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < width; ++x) {
      const Tap& t = tx[static_cast<size_t>(x)];
      Rgba acc;
      for (size_t j = 0; j < t.w.size(); ++j) {
        int sx = std::clamp(t.first + static_cast<int>(j), 0, src.Width() - 1);
        Add(acc, src.At(sx, y), t.w[j]);
      }
      // Left unclamped so that overshoot from this pass can still cancel in the vertical one;
      // clamping happens once, at the end.
      mid.At(x, y) = acc;
    }
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    const Tap& t = ty[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      Rgba acc;
      for (size_t j = 0; j < t.w.size(); ++j) {
        int sy = std::clamp(t.first + static_cast<int>(j), 0, src.Height() - 1);
        Add(acc, mid.At(x, sy), t.w[j]);
      }
      out.At(x, y) = Clamp(acc);
    }
  }
  return out;
}

// The canvas keeps its size and the weights are not rescaled at its border, so an opaque picture
// that touches the edge fades there to a little over half. Pad first where that matters.
Image Blur(const Image& src, float sigma) {
  if (sigma <= 0 || src.Empty()) return src;
  int r = 0;
  auto k = Gaussian(sigma, &r);
  Image mid(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      Rgba acc;
      for (int i = -r; i <= r; ++i) {
        int sx = x + i;
        if (sx < 0 || sx >= src.Width()) continue;  // outside is transparent
        Add(acc, src.At(sx, y), k[static_cast<size_t>(i + r)]);
      }
      mid.At(x, y) = acc;
    }
  Image out(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      Rgba acc;
      for (int i = -r; i <= r; ++i) {
        int sy = y + i;
        if (sy < 0 || sy >= src.Height()) continue;
        Add(acc, mid.At(x, sy), k[static_cast<size_t>(i + r)]);
      }
      out.At(x, y) = acc;
    }
  return out;
}

namespace {
// Separable min or max of one channel over a square of radius r.
std::vector<float> Extreme(const std::vector<float>& a, int w, int h, int r, bool takeMax) {
  // The window is cut off at the picture's edge, so pixels outside take no part in the result.
  // Running rows and then columns gives the same extreme as scanning the whole square.
  std::vector<float> mid(a.size()), out(a.size());
  auto pick = [takeMax](float x, float y) { return takeMax ? std::max(x, y) : std::min(x, y); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = a[static_cast<size_t>(y) * w + x];
      for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r); ++i) m = pick(m, a[static_cast<size_t>(y) * w + i]);
      mid[static_cast<size_t>(y) * w + x] = m;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = mid[static_cast<size_t>(y) * w + x];
      for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r); ++j) m = pick(m, mid[static_cast<size_t>(j) * w + x]);
      out[static_cast<size_t>(y) * w + x] = m;
    }
  return out;
}
}  // namespace

// With a neighbourhood from 0.2 to 0.8, a value of 0.56 has t = 0.6; steepening gives 0.8,
// smoothing 0.896, and so a target of 0.7376. Strength 0.5 moves the pixel halfway there, to about
// 0.649. Each range is read from `src`, so pixels already changed do not influence later ones.
Image SnapEdges(const Image& src, int r, float strength) {
  int w = src.Width(), h = src.Height();
  Image out = src;
  std::vector<float> ch(static_cast<size_t>(w) * h);
  for (int c = 0; c < 4; ++c) {
    auto get = [c](Rgba& p) -> float& { return c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a; };
    for (size_t i = 0; i < ch.size(); ++i) ch[i] = get(const_cast<Rgba&>(src.Pixels()[i]));
    auto lo = Extreme(ch, w, h, r, false), hi = Extreme(ch, w, h, r, true);
    for (size_t i = 0; i < ch.size(); ++i) {
      float range = hi[i] - lo[i];
      // Nearly flat neighbourhoods stay as they are; stretching them would amplify noise and
      // divide by a range close to zero.
      if (range < 0.02f) continue;
      float t = (ch[i] - lo[i]) / range;
      // Steepen the ramp threefold around its middle, smoothly.
      float k = std::clamp(0.5f + (t - 0.5f) * 3, 0.0f, 1.0f);
      k = k * k * (3 - 2 * k);
      get(out.Pixels()[i]) = ch[i] + strength * (lo[i] + k * range - ch[i]);
    }
  }
  // The channels were snapped independently, so a colour may now exceed its alpha.
  for (auto& p : out.Pixels()) p = Clamp(p);
  return out;
}

Image UnsharpMask(const Image& src, float sigma, float amount) {
  Image soft = Blur(src, sigma);
  Image out = src;
  auto& o = out.Pixels();
  const auto& s = soft.Pixels();
  for (size_t i = 0; i < o.size(); ++i) {
    Rgba p = o[i];
    if (p.a <= 0) continue;
    // Sharpen the straight colour so edges against transparency stay clean.
    float ia = 1 / p.a;
    // Pixel and blurred copy are each divided by their own alpha. With straight 0.6, smooth 0.5
    // and amount 0.5 the result is 0.65, multiplied by the pixel's alpha again on return.
    float sa = s[i].a > 1e-4f ? 1 / s[i].a : 0;
    auto sharpen = [&](float c, float blurred) {
      float straight = c * ia;
      float smooth = blurred * sa;
      return std::clamp(straight + amount * (straight - smooth), 0.0f, 1.0f) * p.a;
    };
    o[i] = {sharpen(p.r, s[i].r), sharpen(p.g, s[i].g), sharpen(p.b, s[i].b), p.a};
  }
  return out;
}

Image Pad(const Image& src, int m) {
  Image out(src.Width() + 2 * m, src.Height() + 2 * m);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) out.At(x + m, y + m) = src.At(x, y);
  return out;
}

// The box may reach beyond the source, and pixels there stay transparent. Its width and height
// must not be negative, since they size the new image.
Image Crop(const Image& src, Box b) {
  Image out(b.w, b.h);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      int sx = b.x + x, sy = b.y + y;
      if (sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height()) out.At(x, y) = src.At(sx, sy);
    }
  return out;
}

// Alpha equal to the threshold does not count. x1 stays at -1 when no pixel qualifies, and the
// result is then a box of zero size.
Box OpaqueBounds(const Image& src, float threshold) {
  int x0 = src.Width(), y0 = src.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      if (src.At(x, y).a > threshold) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Parts of `top` that fall outside `bottom` are dropped. Half-transparent red {0.5, 0, 0, 0.5}
// over opaque blue gives {0.5, 0, 0.5, 1}.
void Over(Image& bottom, const Image& top, int dx, int dy) {
  for (int y = 0; y < top.Height(); ++y) {
    int by = y + dy;
    if (by < 0 || by >= bottom.Height()) continue;
    for (int x = 0; x < top.Width(); ++x) {
      int bx = x + dx;
      if (bx < 0 || bx >= bottom.Width()) continue;
      const Rgba& t = top.At(x, y);
      Rgba& b = bottom.At(bx, by);
      float k = 1 - t.a;
      b = {t.r + b.r * k, t.g + b.g * k, t.b + b.b * k, t.a + b.a * k};
    }
  }
}

// The result has the source's size, so shadow that moves or blurs past the canvas is lost; the
// picture needs enough transparent margin beforehand.
Image WithDropShadow(const Image& src, float sigma, float dx, float dy, float opacity) {
  Image shadow(src.Width(), src.Height());
  // Shift by whole pixels; the blur hides the rounding.
  int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      // Looks backwards from the target: with ix = 2, column 5 reads column 3, which moves the
      // silhouette to the right.
      int sx = x - ix, sy = y - iy;
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
      float a = src.At(sx, sy).a * opacity;
      // A deep blue-grey reads as shade on bright backgrounds, unlike black.
      shadow.At(x, y) = {0.10f * a, 0.10f * a, 0.22f * a, a};
    }
  shadow = Blur(shadow, sigma);
  Over(shadow, src);
  return shadow;
}

std::vector<float> ErodeAlpha(const Image& src, int r) {
  int w = src.Width(), h = src.Height();
  std::vector<float> a(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < a.size(); ++i) a[i] = src.Pixels()[i].a;
  // Outside the picture counts as transparent: the band within r of an
  // edge erodes to nothing, and inside it the square lies wholly within.
  auto out = Extreme(a, w, h, r, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float& m = out[static_cast<size_t>(y) * w + x];
      // Extreme ignores what lies outside, so the border is cleared here: with r = 2 and w = 10,
      // columns 0, 1, 8 and 9 become 0.
      m = (x < r || y < r || x >= w - r || y >= h - r) ? 0.0f : std::min(m, 1.0f);
    }
  return out;
}

Image WithOutline(const Image& src, float width, Rgba color) {
  // Dilate the silhouette with a disc made smooth by a small blur, then
  // put the picture on top.
  int w = src.Width(), h = src.Height();
  int r = static_cast<int>(std::ceil(width));
  Image rim(w, h);
  std::vector<int> span(static_cast<size_t>(2 * r + 1));
  // Half-width of the disc in each row: width 2.5 gives r = 3 and spans 0, 1, 2, 2, 2, 1, 0. The
  // max keeps the root's argument from going negative in the outermost rows.
  for (int i = -r; i <= r; ++i)
    span[static_cast<size_t>(i + r)] = static_cast<int>(std::floor(std::sqrt(std::max(0.0f, width * width - i * i))));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = 0;
      for (int j = -r; j <= r && m < 1; ++j) {
        int sy = y + j;
        if (sy < 0 || sy >= h) continue;
        int s = span[static_cast<size_t>(j + r)];
        for (int i = -s; i <= s; ++i) {
          int sx = x + i;
          if (sx >= 0 && sx < w) m = std::max(m, src.At(sx, sy).a);
        }
      }
      // `color` is read as straight colour here: its channels are multiplied by the coverage and
      // its alpha only at this point.
      rim.At(x, y) = Scale({color.r, color.g, color.b, 1}, m * color.a);
    }
  rim = Blur(rim, 0.8f);
  Over(rim, src);
  return rim;
}

bool WritePng(const Image& img, const std::string& path, std::string* error) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // `info` is also null when `png` is, so the single test below covers both failures.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    if (error) *error = "out of memory writing " + path;
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(img.Width()) * 4);
  // libpng reports errors by jumping back here. `row` is built before this point so the jump skips
  // no destructor, and the early return still frees it and closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error) *error = "cannot encode " + path;
    return false;
  }
  png_init_io(png, f.get());
  // Level 6 is within a few percent of 9 at a third of the time.
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.Width()), static_cast<png_uint_32>(img.Height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      const Rgba& p = img.At(x, y);
      uint8_t* o = &row[static_cast<size_t>(x) * 4];
      // Alpha that would round to 0 is written as a fully zero pixel, which also keeps the
      // divisions below away from zero.
      if (p.a <= 0.5f / 255) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Files hold straight colour: r = 0.25 at alpha 0.5 is stored as 0.5, which rounds to 128.
      o[0] = to8(p.r / p.a);
      o[1] = to8(p.g / p.a);
      o[2] = to8(p.b / p.a);
      o[3] = to8(p.a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Image ReadPng(const std::string& path, std::string* error) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) {
    if (error) *error = path + ": " + pi.message;
    return {};
  }
  // Asks libpng to convert whatever the file holds to 8-bit RGBA. It has to be set before the
  // buffer is sized, because PNG_IMAGE_SIZE depends on the format.
  pi.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, buf.data(), 0, nullptr)) {
    if (error) *error = path + ": " + pi.message;
    png_image_free(&pi);
    return {};
  }
  Image img(static_cast<int>(pi.width), static_cast<int>(pi.height));
  auto& px = img.Pixels();
  for (size_t i = 0; i < px.size(); ++i) {
    float a = buf[i * 4 + 3] / 255.0f;
    // Premultiplies on the way in, so any colour stored under zero alpha is dropped.
    px[i] = {buf[i * 4] / 255.0f * a, buf[i * 4 + 1] / 255.0f * a, buf[i * 4 + 2] / 255.0f * a, a};
  }
  return img;
}

}  // namespace contentgen
