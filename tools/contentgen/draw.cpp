/*
 * Turns a list of layer descriptions into one premultiplied picture. DrawLayers checks a layer's
 * keys and kind, then has DrawLayer paint it, so later layers cover earlier ones. Shapes and text
 * become cairo paths centred on the origin and are painted inside a group under the layer's own
 * move and rotation; an emoji goes through EmojiPicture and PaintImage as a bitmap. A layer with a
 * shadow is first drawn on a surface of its own, which takes a round trip through Image by way of
 * FromSurface and ToSurface. ApplyEdges stands apart from this and works on a finished picture.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "fonts.h"

namespace contentgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Positions are in cairo's user space, where y grows downwards: -b is the top edge of a shape and
// b its bottom.
struct Pt {
  double x, y;
};

// Accepts both cases and returns -1 for anything else, which ParseColor looks for once the whole
// string is converted.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A polygon whose corners are rounded by `r` pixels (0: sharp).
void Polygon(cairo_t* cr, const std::vector<Pt>& p, double r) {
  // The list needs at least one corner and is closed here, so callers do not repeat the first
  // point at the end.
  size_t n = p.size();
  if (r <= 0) {
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 1; i < n; ++i) cairo_line_to(cr, p[i].x, p[i].y);
    cairo_close_path(cr);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: for i = 0 and
    // n = 5 it gives 4, the last corner.
    const Pt& prev = p[(i + n - 1) % n];
    const Pt& c = p[i];
    const Pt& next = p[(i + 1) % n];
    auto toward = [&](const Pt& o) {
      double dx = o.x - c.x, dy = o.y - c.y, len = std::hypot(dx, dy);
      // The cut stops at the middle of the edge, so the roundings of two neighbouring corners can
      // meet but not cross. With r = 8 on an edge 10 long, k is 0.5 and the curve starts 5 from
      // the corner.
      double k = std::min(r, len / 2) / len;
      return Pt{c.x + dx * k, c.y + dy * k};
    };
    Pt a = toward(prev), b = toward(next);
    if (i == 0)
      cairo_move_to(cr, a.x, a.y);
    else
      cairo_line_to(cr, a.x, a.y);
    // A quadratic through the corner, as a cubic.
    cairo_curve_to(cr, a.x + (c.x - a.x) * 2 / 3, a.y + (c.y - a.y) * 2 / 3, b.x + (c.x - b.x) * 2 / 3,
                   b.y + (c.y - b.y) * 2 / 3, b.x, b.y);
  }
  cairo_close_path(cr);
}

void RoundedRect(cairo_t* cr, double a, double b, double r) {
  // A radius beyond the shorter half-side would make the arcs overlap. Half-sizes 10 x 40 with r =
  // 25 give r = 10, a capsule.
  r = std::min({r, a, b});
  // cairo_arc draws a line from the current point if there is one; a new sub-path prevents a stray
  // line from whatever was added before, such as the first bar of "pause".
  cairo_new_sub_path(cr);
  cairo_arc(cr, a - r, -b + r, r, -kPi / 2, 0);
  cairo_arc(cr, a - r, b - r, r, 0, kPi / 2);
  cairo_arc(cr, -a + r, b - r, r, kPi / 2, kPi);
  cairo_arc(cr, -a + r, -b + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// The unit circle is stretched only while its points are added. The scale is undone before anyone
// strokes the path, so the line keeps an even width all round.
void Ellipse(cairo_t* cr, double a, double b) {
  cairo_save(cr);
  cairo_scale(cr, a, b);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_close_path(cr);
}

// The corners lie on the ellipse with half-axes a and b, the first at startDeg, and go clockwise
// on screen. A start of -90 puts a corner at the top. The box need not be filled: the hexagon,
// starting at 0 with a = b = 100, reaches 100 sideways but only 86.6 up and down.
std::vector<Pt> Regular(int n, double a, double b, double startDeg) {
  std::vector<Pt> p;
  for (int i = 0; i < n; ++i) {
    double t = (startDeg + 360.0 * i / n) * kPi / 180;
    p.push_back({a * std::cos(t), b * std::sin(t)});
  }
  return p;
}

std::vector<Pt> Star(int points, double inner, double a, double b) {
  std::vector<Pt> p;
  for (int i = 0; i < 2 * points; ++i) {
    // Tips and notches alternate at half the angle between tips. With 5 points the corners stand
    // at -90 (tip, straight up), -54 (notch), -18 (tip) and so on; `inner` is the notch's distance
    // as a share of the tip's.
    double t = (-90 + 180.0 * i / points) * kPi / 180;
    double k = (i % 2) ? inner : 1;
    p.push_back({a * k * std::cos(t), b * k * std::sin(t)});
  }
  return p;
}

void Heart(cairo_t* cr, double a, double b) {
  // Two lobes meeting in a point at the bottom; unit box -1..1.
  auto X = [a](double u) { return u * a; };
  auto Y = [b](double v) { return v * b; };
  cairo_move_to(cr, X(0), Y(-0.55));
  cairo_curve_to(cr, X(0.25), Y(-1.05), X(1.05), Y(-1.0), X(1.0), Y(-0.35));
  cairo_curve_to(cr, X(0.97), Y(0.1), X(0.45), Y(0.5), X(0), Y(1.0));
  // The left half mirrors the two right-hand curves in reverse order, so a change to a control
  // point on one side needs the same change on the other.
  cairo_curve_to(cr, X(-0.45), Y(0.5), X(-0.97), Y(0.1), X(-1.0), Y(-0.35));
  cairo_curve_to(cr, X(-1.05), Y(-1.0), X(-0.25), Y(-1.05), X(0), Y(-0.55));
  cairo_close_path(cr);
}

void Gear(cairo_t* cr, int teeth, double a, double b, double hole) {
  // Trapezoid teeth on a disc; the hole is cut with the even-odd rule.
  std::vector<Pt> p;
  for (int i = 0; i < teeth; ++i) {
    double base = 2 * kPi * i / teeth, step = 2 * kPi / teeth;
    // Four corners a tooth: it spans 60% of its step at the foot and 34% at the tip, and the gap
    // to the next tooth is a straight line. With 8 teeth a step is 45 degrees, the foot 27 and the
    // tip 15.3.
    double pts[4][2] = {{base - step * 0.30, 0.78}, {base - step * 0.17, 1.0}, {base + step * 0.17, 1.0}, {base + step * 0.30, 0.78}};
    for (auto& q : pts) p.push_back({a * q[1] * std::cos(q[0]), b * q[1] * std::sin(q[0])});
  }
  Polygon(cr, p, std::min(a, b) * 0.04);
  // The hole runs in the same direction as the teeth, so it is open only because DrawLayer sets
  // the even-odd fill rule; the default winding rule would fill it.
  if (hole > 0) Ellipse(cr, a * hole, b * hole);
}

void Speaker(cairo_t* cr, double a, double b) {
  Polygon(cr, {{-a, -0.35 * b}, {-0.35 * a, -0.35 * b}, {0.25 * a, -b}, {0.25 * a, b}, {-0.35 * a, 0.35 * b}, {-a, 0.35 * b}},
          std::min(a, b) * 0.08);
}

void Note(cairo_t* cr, double a, double b) {
  // Two beamed eighth notes.
  auto head = [&](double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A negative angle turns anticlockwise on screen, lifting the right end of the head by about
    // 20 degrees.
    cairo_rotate(cr, -0.35);
    Ellipse(cr, 0.30 * a, 0.21 * b);
    cairo_restore(cr);
  };
  head(-0.62 * a, 0.72 * b);
  head(0.62 * a, 0.55 * b);
  double stem = 0.16 * a;
  Polygon(cr, {{-0.38 * a, 0.7 * b}, {-0.38 * a - stem, 0.7 * b}, {-0.38 * a - stem, -0.62 * b}, {-0.38 * a, -0.62 * b}}, 0);
  Polygon(cr, {{0.86 * a, 0.52 * b}, {0.86 * a - stem, 0.52 * b}, {0.86 * a - stem, -0.85 * b}, {0.86 * a, -0.85 * b}}, 0);
  Polygon(cr, {{-0.38 * a - stem, -0.62 * b}, {0.86 * a, -1.0 * b}, {0.86 * a, -0.68 * b}, {-0.38 * a - stem, -0.30 * b}}, 0);
}

// Builds the path of one shape of half-size (a, b) centred on the origin.
// Returns false for a shape that is drawn as strokes (check, cross, waves,
// wavy, slash), whose line width is then the layer's "line".
bool ShapePath(cairo_t* cr, const std::string& shape, const Node& layer, double a, double b) {
  // Read before the shape is known; shapes such as the circle, the heart and the note make no use
  // of it.
  double r = layer.Number("radius", 0, 0, 1e5);
  if (shape == "rectangle" || shape == "square") {
    if (r > 0)
      RoundedRect(cr, a, b, r);
    else
      cairo_rectangle(cr, -a, -b, 2 * a, 2 * b);
  } else if (shape == "circle" || shape == "oval") {
    Ellipse(cr, a, b);
  } else if (shape == "ring") {
    Ellipse(cr, a, b);
    // The hole is a share of both half-axes, so an oval ring is not equally thick: with a = 100, b
    // = 50 and 0.7 the band is 30 wide at the sides and 15 at the top. As with the gear, the
    // even-odd rule opens it.
    double inner = layer.Number("inner", 0.7, 0.05, 0.98);
    Ellipse(cr, a * inner, b * inner);
  } else if (shape == "triangle") {
    Polygon(cr, {{0, -b}, {a, b}, {-a, b}}, r);
  } else if (shape == "play") {
    Polygon(cr, {{a, 0}, {-a, b}, {-a, -b}}, r);
  } else if (shape == "diamond") {
    Polygon(cr, {{0, -b}, {a, 0}, {0, b}, {-a, 0}}, r);
  } else if (shape == "hexagon") {
    Polygon(cr, Regular(6, a, b, 0), r);
  } else if (shape == "pentagon") {
    Polygon(cr, Regular(5, a, b, -90), r);
  } else if (shape == "star" || shape == "burst") {
    // A star and a burst are the same figure with different defaults: 5 points with deep notches
    // against 16 with shallow ones.
    int points = layer.Int("points", shape == "star" ? 5 : 16, 3, 64);
    double inner = layer.Number("inner", shape == "star" ? 0.48 : 0.7, 0.05, 0.99);
    Polygon(cr, Star(points, inner, a, b), r);
  } else if (shape == "heart") {
    Heart(cr, a, b);
  } else if (shape == "trapezium") {
    double top = layer.Number("top", 0.6, 0.05, 1);
    Polygon(cr, {{-a * top, -b}, {a * top, -b}, {a, b}, {-a, b}}, r);
  } else if (shape == "parallelogram") {
    // The slant is a share of the full width. With a = 100 the default moves the top edge's left
    // end in by 50; the limit of 0.45 still leaves edges 110 long.
    double s = 2 * a * layer.Number("slant", 0.25, 0, 0.45);
    Polygon(cr, {{-a + s, -b}, {a, -b}, {a - s, b}, {-a, b}}, r);
  } else if (shape == "arrow") {
    // Pointing right; "rotate" turns it.
    double shaft = b * layer.Number("shaft", 0.45, 0.1, 1);
    // The shaft's height is a share of the head's, so 1 makes both equally tall.
    Polygon(cr, {{-a, -shaft}, {0.1 * a, -shaft}, {0.1 * a, -b}, {a, 0}, {0.1 * a, b}, {0.1 * a, shaft}, {-a, shaft}}, r);
  } else if (shape == "gear") {
    Gear(cr, layer.Int("teeth", 8, 4, 24), a, b, layer.Number("hole", 0.35, 0, 0.9));
  } else if (shape == "house") {
    Polygon(cr, {{0, -b}, {a, -0.05 * b}, {0.72 * a, -0.05 * b}, {0.72 * a, b}, {-0.72 * a, b}, {-0.72 * a, -0.05 * b}, {-a, -0.05 * b}}, r);
  } else if (shape == "pause") {
    // Two bars of half-width 0.3 a stand 0.55 a either side of the centre, which leaves a gap of
    // 0.5 a between them and 0.15 a free at each end of the box.
    cairo_save(cr);
    cairo_translate(cr, -0.55 * a, 0);
    RoundedRect(cr, 0.3 * a, b, r);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0.55 * a, 0);
    RoundedRect(cr, 0.3 * a, b, r);
    cairo_restore(cr);
  } else if (shape == "speaker") {
    Speaker(cr, a, b);
  } else if (shape == "note") {
    Note(cr, a, b);
  } else if (shape == "drop") {
    cairo_move_to(cr, 0, -b);
    cairo_curve_to(cr, 0.35 * a, -0.45 * b, a, -0.05 * b, a, 0.35 * b);
    cairo_curve_to(cr, a, 0.75 * b, 0.55 * a, b, 0, b);
    cairo_curve_to(cr, -0.55 * a, b, -a, 0.75 * b, -a, 0.35 * b);
    cairo_curve_to(cr, -a, -0.05 * b, -0.35 * a, -0.45 * b, 0, -b);
    cairo_close_path(cr);
  } else if (shape == "check") {
    cairo_move_to(cr, -a, 0.05 * b);
    cairo_line_to(cr, -0.3 * a, 0.75 * b);
    cairo_line_to(cr, a, -0.7 * b);
    return false;
  } else if (shape == "cross") {
    cairo_move_to(cr, -a, -b);
    cairo_line_to(cr, a, b);
    cairo_move_to(cr, a, -b);
    cairo_line_to(cr, -a, b);
    return false;
  } else if (shape == "slash") {
    cairo_move_to(cr, -a, -b);
    cairo_line_to(cr, a, b);
    return false;
  } else if (shape == "waves") {
    // Sound waves spreading to the right from the left edge.
    int count = layer.Int("count", 2, 1, 4);
    for (int i = 1; i <= count; ++i) {
      // The arcs share a centre on the left edge and the largest reaches the right edge: a = 50
      // and two waves give radii 50 and 100. Their height follows from the width, about 1.43 a
      // above and below the centre, and b has no effect.
      double rr = 2 * a * i / count;
      cairo_new_sub_path(cr);
      cairo_arc(cr, -a, 0, rr, -0.8, 0.8);
    }
    (void)b;
    return false;
  } else if (shape == "wavy") {
    // A wavy line across the box from its left edge to its right, as high
    // as the box (a kite's string).
    const int count = layer.Int("count", 3, 1, 12), steps = 24 * count;
    // Each wave is made of 24 straight pieces. The last step is included so that the line ends on
    // the right edge.
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      // The minus sign makes the first half-wave rise, since y grows downwards.
      const double px = -a + 2 * a * t, py = -b * std::sin(2 * kPi * count * t);
      if (i == 0)
        cairo_move_to(cr, px, py);
      else
        cairo_line_to(cr, px, py);
    }
    return false;
  } else {
    layer.At("shape").Fail("unknown shape '" + shape + "'");
  }
  return true;
}

// A string is a flat colour, anything else a gradient laid out round the origin. cairo fixes a
// pattern to the transform in force when it is set, so calling this under the layer's move and
// rotation makes the gradient turn with the shape.
void SetPaint(cairo_t* cr, const Node& paint, double a, double b) {
  if (paint.IsString()) {
    Rgba c = ParseColor(paint);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    return;
  }
  cairo_pattern_t* pat = nullptr;
  Node stops = paint.Has("linear") ? paint.At("linear") : paint.At("radial");
  if (paint.Has("linear")) {
    // Angle 90 runs top to bottom.
    double ang = paint.Number("angle", 90, -360, 360) * kPi / 180;
    // The direction is stretched to the box, so the angle is exact only along the axes or when a
    // equals b. At 90 the line runs from -b to b; at 45 with a = 100 and b = 50 it runs from
    // (-70.7, -35.4) to (70.7, 35.4).
    double dx = std::cos(ang) * a, dy = std::sin(ang) * b;
    pat = cairo_pattern_create_linear(-dx, -dy, dx, dy);
  } else {
    // The first colour sits a little above the centre, like light from overhead, and the last is
    // reached on a circle round the centre that touches the farther sides of the box.
    pat = cairo_pattern_create_radial(0, -0.3 * b, 0, 0, 0, std::max(a, b));
  }
  if (!stops.IsArray() || stops.Size() < 2) stops.Fail("expected a list of at least two colours");
  for (size_t i = 0; i < stops.Size(); ++i) {
    Rgba c = ParseColor(stops.Item(i));
    // Colours are spaced evenly: three stand at 0, 0.5 and 1. The demand for at least two keeps
    // the divisor above zero.
    cairo_pattern_add_color_stop_rgba(pat, static_cast<double>(i) / (stops.Size() - 1), c.r, c.g, c.b, c.a);
  }
  paint.Done();
  cairo_set_source(cr, pat);
  // The context holds its own reference to the pattern, so this one can be given up at once.
  cairo_pattern_destroy(pat);
}

// Returns full width and height, which DrawLayer halves for shapes. One number means a square, a
// pair means width and height, and a missing "size" gives the fallback.
std::pair<double, double> SizeOf(const Node& layer, double fallbackW, double fallbackH) {
  auto n = layer.Find("size");
  if (!n) return {fallbackW, fallbackH};
  if (n->IsNumber()) {
    double s = n->Number(0, 1e5);
    return {s, s};
  }
  auto [w, h] = n->Pair();
  if (w < 0 || h < 0) n->Fail("sizes must not be negative");
  return {w, h};
}

// Centres the picture on (x, y) at w x h pixels. Transforms act on the picture in the reverse of
// the order written: its centre goes to the origin, then it is scaled, turned and moved. Its width
// and height are divisors and must not be zero.
void PaintImage(cairo_t* cr, const Image& img, double x, double y, double w, double h, double rotDeg, double opacity) {
  cairo_surface_t* s = ToSurface(img);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rotDeg * kPi / 180);
  cairo_scale(cr, w / img.Width(), h / img.Height());
  cairo_set_source_surface(cr, s, -img.Width() / 2.0, -img.Height() / 2.0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, opacity);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// Draws one layer onto `cr` (already a clean canvas of width x height).
void DrawLayer(cairo_t* cr, const Node& layer, int width, int height) {
  double x = width / 2.0, y = height / 2.0;
  if (auto at = layer.Find("at")) std::tie(x, y) = at->Pair();
  double rot = layer.Number("rotate", 0, -3600, 3600);
  double opacity = layer.Number("opacity", 1, 0, 1);
  if (auto e = layer.Find("emoji")) {
    auto [w, h] = SizeOf(layer, 256, 256);
    Image img;
    try {
      img = EmojiPicture(e->String(), static_cast<int>(std::lround(std::max(w, h))));
    } catch (const ContentError& err) {
      // Reported again through the emoji's own node, so the message is tied to the entry that
      // asked for it.
      e->Fail(err.what());
    }
    // Rounding and trimming can leave the picture slightly off the requested size, and this last
    // scale makes up the difference. Proportions are kept: a size of 200 x 100 means a longest
    // side of 200.
    double k = std::max(w, h) / std::max(img.Width(), img.Height());
    PaintImage(cr, img, x, y, img.Width() * k, img.Height() * k, rot, opacity);
    return;
  }
  // The group holds the layer's own transform; popping it restores ours.
  cairo_push_group(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rot * kPi / 180);
  double a = 0, b = 0;
  bool filled = true;
  if (auto t = layer.Find("text")) {
    // For text "size" is the font's em in pixels, not the width of the drawn line.
    double px = layer.Number("size", 100, 1, 4000);
    FontStyle style = layer.Bool("bold", false) ? FontStyle::Bold : FontStyle::Regular;
    // Shape at the origin, then centre the ink box on (x, y).
    cairo_new_path(cr);
    AppendTextPath(cr, t->String(), px, style);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    // Points already in a path do not follow a later translate, so the measured path is dropped
    // and the text is laid out again after the shift. Without rotation, ink from x = 10 to 110
    // shifts by -60 and gives a = 50.
    cairo_translate(cr, -(x0 + x1) / 2, -(y0 + y1) / 2);
    AppendTextPath(cr, t->String(), px, style);
    a = (x1 - x0) / 2;
    b = (y1 - y0) / 2;
  } else {
    std::string shape = layer.At("shape").String();
    // A shape without a size fills the whole canvas.
    auto [w, h] = SizeOf(layer, width, height);
    a = w / 2;
    b = h / 2;
    filled = ShapePath(cr, shape, layer, a, b);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // A filled shape has no outline until "line" is given, even if "stroke" is. A stroked shape
  // defaults to 35% of its shorter half-size but at least 4 pixels: 35 for a = b = 100, 4 for b =
  // 5.
  double line = layer.Number("line", filled ? 0 : std::max(4.0, std::min(a, b) * 0.35), 0, 1e4);
  auto stroke = layer.Find("stroke");
  if (filled) {
    // Outline under the fill, so a line of width w shows w/2 outside.
    if (stroke && line > 0) {
      SetPaint(cr, *stroke, a, b);
      cairo_set_line_width(cr, line);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      // The plain stroke call would clear the path, leaving nothing for the fill below.
      cairo_stroke_preserve(cr);
    }
    SetPaint(cr, layer.At("fill"), a, b);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shapes made of strokes take their colour from "fill" as well; "stroke" is not used for them.
    SetPaint(cr, layer.At("fill"), a, b);
    cairo_stroke(cr);
  }
  // Opacity is applied to the finished group, so at 0.5 the half of the outline that lies under
  // the fill does not show through it.
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, opacity);
}

// The keys accepted on a layer of any kind, so "teeth" on a circle passes this check. A key newly
// read by DrawLayer or ShapePath must be added here, or DrawLayers rejects the layers that use it.
const std::vector<std::string> kLayerKeys = {"shape", "emoji", "text", "at", "size", "rotate", "opacity", "fill",
                                             "stroke", "line", "radius", "inner", "points", "top", "slant", "shaft",
                                             "teeth", "hole", "count", "bold", "shadow"};

}  // namespace

// Expects an ARGB32 image surface. The flush makes cairo finish pending drawing before the pixels
// are read directly.
Image FromSurface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    // The stride is in bytes and may be larger than 4 * w, so a row is found from the byte pointer
    // before the cast.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      // Alpha is in the top byte of the native 32-bit word and the colours stay premultiplied:
      // 0x80400000 becomes alpha 0.50 and red 0.25.
      img.At(x, y) = {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f, (p >> 24) / 255.0f};
    }
  }
  return img;
}

cairo_surface_t* ToSurface(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.Width(), img.Height());
  cairo_surface_flush(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Clamping keeps a channel inside its byte: a value of 1.02 would round to 260 and spill into
  // the neighbouring channel when shifted.
  auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int y = 0; y < img.Height(); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < img.Width(); ++x) {
      const Rgba& p = img.At(x, y);
      row[x] = (q(p.a) << 24) | (q(p.r) << 16) | (q(p.g) << 8) | q(p.b);
    }
  }
  // Tells cairo that the pixels were changed without it, so that it does not rely on anything it
  // cached.
  cairo_surface_mark_dirty(s);
  return s;
}

// The colour returned is straight, not premultiplied, because cairo's sources and gradient stops
// expect it so. Multiply by alpha before storing one in an Image.
Rgba ParseColor(const Node& n) {
  std::string s = n.String();
  std::vector<int> d;
  for (size_t i = 1; i < s.size(); ++i) d.push_back(Hex(s[i]));
  bool ok = !s.empty() && s[0] == '#' && (d.size() == 3 || d.size() == 6 || d.size() == 8) &&
            std::none_of(d.begin(), d.end(), [](int v) { return v < 0; });
  if (!ok) n.Fail("expected a colour like \"#ffcc00\", found \"" + s + "\"");
  // A single digit is doubled by multiplying with 17: in "#fc0" the c is 12 * 17 = 204, the same
  // as cc in "#ffcc00". Only the eight-digit form carries alpha.
  auto ch = [&](size_t i) { return d.size() == 3 ? d[i] * 17 / 255.0f : (d[2 * i] * 16 + d[2 * i + 1]) / 255.0f; };
  return {ch(0), ch(1), ch(2), d.size() == 8 ? ch(3) : 1.0f};
}

Image EmojiPicture(const std::string& utf8, int size) {
  Image native = EmojiBitmap(utf8);
  Box content = OpaqueBounds(native, 2.0f / 255);
  if (content.w == 0) throw ContentError("the emoji '" + utf8 + "' is empty");
  // A few transparent pixels round the content keep the filters' support
  // inside the picture.
  constexpr int kPad = 4;
  Image src = Pad(Crop(native, content), kPad);
  // The scale comes from the content without its padding, so the emoji itself reaches `size`.
  // Content of 120 x 100 at size 240 gives k = 2; the padded 128 x 108 becomes 256 x 216 and is
  // trimmed afterwards.
  double k = static_cast<double>(size) / std::max(content.w, content.h);
  int w = std::max(1, static_cast<int>(std::lround(src.Width() * k)));
  int h = std::max(1, static_cast<int>(std::lround(src.Height() * k)));
  Image out;
  if (k > 1.5) {
    // Enlarging a small bitmap: a Lanczos filter reproduces the source's
    // pixel staircase along every edge. A smooth cubic plus a little blur
    // gives round contours, and snapping each channel towards its local
    // extremes makes those contours crisp again.
    float kf = static_cast<float>(k);
    out = Resize(src, w, h, Filter::Mitchell);
    // Blur and snapping radius grow with the enlargement, because the steps to be smoothed do too.
    // At k = 4 the blur is 1.4 pixels and the radius is 2.
    out = Blur(out, 0.35f * kf);
    out = SnapEdges(out, std::max(1, static_cast<int>(0.7f * kf)), 1.0f);
  } else {
    // When shrinking or enlarging only slightly there is no visible staircase, so detail is kept
    // and lightly sharpened instead.
    out = UnsharpMask(Resize(src, w, h, Filter::Lanczos), 0.7f, 0.35f);
  }
  // Trim the padding back to the scaled content.
  Box b = OpaqueBounds(out, 1.0f / 255);
  return b.w > 0 ? Crop(out, b) : out;
}

Image DrawLayers(const Node& layers, int width, int height) {
  if (!layers.IsArray()) layers.Fail("expected a list of layers");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  try {
    for (size_t i = 0; i < layers.Size(); ++i) {
      Node layer = layers.Item(i);
      if (!layer.IsObject()) layer.Fail("expected an object");
      for (auto it = layer.Json().begin(); it != layer.Json().end(); ++it)
        if (std::find(kLayerKeys.begin(), kLayerKeys.end(), it.key()) == kLayerKeys.end())
          layer.Fail("unknown key '" + it.key() + "'");
      // DrawLayer looks for emoji, then text, then shape and stops at the first, so a second kind
      // would be ignored without a word.
      int kinds = layer.Has("shape") + layer.Has("emoji") + layer.Has("text");
      if (kinds != 1) layer.Fail("needs exactly one of 'shape', 'emoji' or 'text'");
      if (layer.Bool("shadow", false)) {
        // Draw alone, shade, then lay onto the canvas.
        cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* ocr = cairo_create(own);
        DrawLayer(ocr, layer, width, height);
        cairo_destroy(ocr);
        // One hundredth of the longer canvas side, so shadows in one picture match whatever the
        // layers' sizes. A 512-pixel canvas gives a blur of about 6.1 and an offset of 2.6 right
        // and 4.6 down.
        float s = static_cast<float>(std::max(width, height)) / 100;
        Image shaded = WithDropShadow(FromSurface(own), 1.2f * s, 0.5f * s, 0.9f * s, 0.35f);
        cairo_surface_destroy(own);
        // Opacity is 1 here because DrawLayer has already applied the layer's own; using it again
        // would fade the layer twice.
        PaintImage(cr, shaded, width / 2.0, height / 2.0, width, height, 0, 1);
      } else {
        DrawLayer(cr, layer, width, height);
      }
    }
  } catch (...) {
    // cairo's handles are not released by stack unwinding, so the canvas is freed by hand before
    // the error travels on.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
  Image img = FromSurface(surface);
  cairo_surface_destroy(surface);
  return img;
}

Image ApplyEdges(const Node& entry, Image img) {
  // Measured before any padding, so the shadow has the same strength and offset with or without an
  // outline.
  int size = std::max(img.Width(), img.Height());
  if (entry.Bool("outline", false)) {
    float w = std::max(3.0f, size * 0.022f);
    // Room for the rim and a few pixels more: a 400-pixel picture gets a rim of 8.8 and a margin
    // of 12.
    int m = static_cast<int>(std::ceil(w)) + 3;
    img = WithOutline(Pad(img, m), w, {1, 1, 1, 1});
  }
  if (entry.Bool("shadow", false)) {
    float sigma = std::max(1.5f, size * 0.014f), dx = size * 0.01f, dy = size * 0.02f;
    // A Gaussian has all but faded out after three sigma. The downward offset is the larger of the
    // two, so one margin serves all sides: at 400 pixels sigma is 5.6 and dy 8, which gives 26.
    int m = static_cast<int>(std::ceil(3 * sigma + dy)) + 1;
    // Comes after the outline so that the shadow is cast by the rim as well as by the picture.
    img = WithDropShadow(Pad(img, m), sigma, dx, dy, 0.4f);
  }
  return img;
}

}  // namespace contentgen
