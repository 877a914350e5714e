// Builds what one frame shows: the world through the main camera (clipped
// to its viewport), sorted by draw key, then each canvas in order. Pure:
// reads the world, writes items; the desktop front end rasterises them.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render.h"

namespace kudak {

class World;

namespace detail {
struct DrawListState;
struct DrawListStateDeleter {
  void operator()(DrawListState* s) const;
};
}  // namespace detail

// A list built again each frame keeps its storage (its items' meshes and
// texts, the builder's sorting lists), so a steady frame allocates nothing.
struct DrawList {
  Color clearColor{0, 0, 0, 1};
  Rect worldViewport;  // pixels; world items are clipped to it
  DrawItems world;     // back to front
  DrawItems ui;        // back to front, above the world

  DrawList() = default;
  // A copy is of the frame only, not of the builder's storage.
  DrawList(const DrawList& o) : clearColor(o.clearColor), worldViewport(o.worldViewport), world(o.world), ui(o.ui) {}
  DrawList& operator=(const DrawList& o) {
    clearColor = o.clearColor;
    worldViewport = o.worldViewport;
    world = o.world;
    ui = o.ui;
    return *this;
  }
  DrawList(DrawList&&) = default;
  DrawList& operator=(DrawList&&) = default;
  bool operator==(const DrawList& o) const {  // the same frame
    return clearColor == o.clearColor && worldViewport == o.worldViewport && world == o.world && ui == o.ui;
  }

  // What the builder keeps from one frame to the next (draw_list.cpp).
  std::unique_ptr<detail::DrawListState, detail::DrawListStateDeleter> state;
};

void BuildDrawList(World& world, DrawList& out);

}  // namespace kudak
