/*
 * Draws a gift box in memory and returns it as the bytes of a PNG. Pixels are painted by testing
 * coordinates against simple shapes, then laid out as rows, compressed with zlib and wrapped in
 * checksummed chunks. It uses no files and no input, so repeated calls draw the same picture.
 */
#include "gift_image.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kudak::server {
namespace {

// Most significant byte first, the order PNG uses for its integers.
void Be32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xff);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum covers type and data. An empty IEND thus
  // has length 0 but still a checksum over its four letters.
  Be32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

struct Rgba {
  uint8_t r, g, b, a;
};

}  // namespace

std::string GiftPicturePng() {
  constexpr int kSize = 256;
  // Starts fully transparent; pixels outside the shapes stay that way.
  std::vector<Rgba> px(kSize * kSize, Rgba{0, 0, 0, 0});
  auto At = [&](int x, int y) -> Rgba& { return px[static_cast<size_t>(y * kSize + x)]; };
  const Rgba box{235, 64, 90, 255}, lid{250, 92, 116, 255}, ribbon{255, 212, 59, 255}, dot{255, 255, 255, 255};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool inBox = x >= 40 && x < 216 && y >= 120 && y < 236;
      bool inLid = x >= 28 && x < 228 && y >= 88 && y < 124;
      bool inRibbon = (x >= 116 && x < 140 && y >= 88 && y < 236) || (inBox && y >= 166 && y < 186);
      // Two loops of the bow above the lid.
      double lx = (x - 96) / 30.0, ly = (y - 66) / 20.0, rx = (x - 160) / 30.0, ry = (y - 66) / 20.0;
      bool inBow = lx * lx + ly * ly <= 1 || rx * rx + ry * ry <= 1;
      // Dots sit in alternate 22-pixel cells. At (55, 143) the cell numbers 2 + 6 are even and
      // both remainders are 11, the cell's centre, so the pixel is white.
      bool inDot = inBox && !inRibbon && ((x / 22 + y / 22) % 2 == 0) && std::hypot((x % 22) - 11, (y % 22) - 11) < 4;
      // The order settles overlaps: ribbon covers lid and box, and the lid covers the box in rows
      // 120 to 123.
      if (inBow || inRibbon) At(x, y) = ribbon;
      else if (inLid) At(x, y) = lid;
      else if (inDot) At(x, y) = dot;
      else if (inBox) At(x, y) = box;
    }
  std::string raw;
  // 256 rows of 1 filter byte and 1024 colour bytes, 262400 in all.
  raw.reserve(static_cast<size_t>(kSize * (kSize * 4 + 1)));
  for (int y = 0; y < kSize; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < kSize; ++x) {
      const Rgba& p = At(x, y);
      raw += static_cast<char>(p.r);
      raw += static_cast<char>(p.g);
      raw += static_cast<char>(p.b);
      raw += static_cast<char>(p.a);
    }
  }
  // compressBound gives the worst case, so the buffer is large enough. compress2 then sets
  // packedSize to the bytes used, and the resize cuts off the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Be32(header, kSize);
  Be32(header, kSize);
  // The explicit length is needed because the zero bytes would otherwise end the string early.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace kudak::server
