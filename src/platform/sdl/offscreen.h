// Painting into memory: a draw list (or a world's frame) rasterised by SDL's
// software renderer onto a surface, with the same painter the window uses.
// Needs no window or display, so tests and tools can look at pixels.
// Owns its surface, renderer and painter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/image.h"

namespace kudak {

class World;
class Painter;
struct DrawList;

class OffscreenPainter {
 public:
  OffscreenPainter(int width, int height, std::vector<std::string> fontDirs);
  ~OffscreenPainter();
  OffscreenPainter(const OffscreenPainter&) = delete;
  OffscreenPainter& operator=(const OffscreenPainter&) = delete;

  bool ok() const;  // false (logged) when SDL could not make the surface
  RgbaImage Paint(const DrawList& list);
  // Sizes the world's screen to this painter, builds its draw list, paints it.
  RgbaImage PaintWorld(World& world);
  Painter& painter();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kudak
