// Pictures made from a list of drawing layers: flat vector shapes, shaped
// Persian text and emoji, painted in order onto a transparent canvas with
// cairo's anti-aliasing. The layer list is read from a content table entry;
// see the README beside this file for every shape and key.
#pragma once

#include <cairo.h>

#include <string>

#include "image.h"
#include "node.h"

namespace contentgen {

// Converts between cairo's premultiplied ARGB32 and Image (both
// premultiplied, so no colour is lost on the way).
Image FromSurface(cairo_surface_t* s);
cairo_surface_t* ToSurface(const Image& img);  // caller destroys

// "#rgb", "#rrggbb" or "#rrggbbaa".
Rgba ParseColor(const Node& n);

// An emoji enlarged or reduced so its longest side is `size` pixels.
Image EmojiPicture(const std::string& utf8, int size);

// The "draw" list of `entry` on a canvas of width x height pixels.
Image DrawLayers(const Node& layers, int width, int height);

// Adds the edge treatments an entry asks for ("shadow", "outline"), growing
// the canvas so nothing is clipped.
Image ApplyEdges(const Node& entry, Image img);

}  // namespace contentgen
