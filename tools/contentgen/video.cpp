/*
 * Turns a video entry into an .mp4 clip. ReadVideo checks the entry and fills a description, and
 * MakeVideo takes that description through drawing, speech and encoding. The sky, title and actor
 * pictures are made once; each frame is then a copy of the sky with the actors laid over it at
 * their places for that moment and the title on top. Frames and voice meet as files in a work
 * folder beside the output, so they must all be written before the encoder runs. The finished clip
 * gets its real name last.
 */
#include "video.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "draw.h"
#include "fonts.h"
#include "program.h"

namespace contentgen {
namespace fs = std::filesystem;

VideoDescription ReadVideo(const Node& e) {
  if (!e.IsObject()) e.Fail("expected an object");
  VideoDescription v;
  if (auto size = e.Find("size")) {
    auto [w, h] = size->Pair();
    // Even sizes: the encoder's colour planes are half size.
    if (w < 64 || h < 64 || w > 960 || h > 540 || w != std::floor(w) || h != std::floor(h) ||
        static_cast<int>(w) % 2 || static_cast<int>(h) % 2)
      size->Fail("expected even whole pixel sizes from 64 x 64 to 960 x 540");
    v.width = static_cast<int>(w);
    v.height = static_cast<int>(h);
  }
  v.fps = e.Int("fps", v.fps, 1, 30);
  // Read before the actors, because the clip length is the upper limit and the default for their
  // glide times.
  v.seconds = e.Number("seconds", v.seconds, 0.5, 15);
  auto sky = e.At("sky");
  if (!sky.IsArray() || sky.Size() != 2) sky.Fail("expected two colours, top and bottom");
  v.skyTop = ParseColor(sky.Item(0));
  v.skyBottom = ParseColor(sky.Item(1));
  v.title = e.String("title", "");
  v.voice = e.At("voice").String();
  if (v.voice.empty() || v.voice[0] == '-') e.At("voice").Fail("a spoken line must be non-empty text not starting with '-'");
  auto actors = e.At("actors");
  if (!actors.IsArray()) actors.Fail("expected a list");
  for (size_t i = 0; i < actors.Size(); ++i) {
    Node a = actors.Item(i);
    VideoActor act;
    act.emoji = a.At("emoji").String();
    act.size = a.Int("size", act.size, 8, 512);
    std::tie(act.fromX, act.fromY) = a.At("from").Pair();
    // Without "to" the actor stays at its "from" point, and only a bob can move it.
    if (auto to = a.Find("to")) std::tie(act.toX, act.toY) = to->Pair();
    else std::tie(act.toX, act.toY) = std::pair(act.fromX, act.fromY);
    act.start = a.Number("start", 0, 0, v.seconds);
    // The lower limit is the start just read, so a glide never ends before it begins. Equal times
    // are allowed, and MakeVideo handles that zero span.
    act.end = a.Number("end", v.seconds, act.start, v.seconds);
    act.bob = a.Number("bob", 0, 0, 100);
    a.Done();
    v.actors.push_back(act);
  }
  e.Done();
  return v;
}

namespace {

Image Sky(const VideoDescription& v) {
  Image img(v.width, v.height);
  for (int y = 0; y < v.height; ++y) {
    // Runs from 0 on the top row to 1 on the bottom one: with height 270, row 269 gives 269 / 269.
    // The max keeps a one-row picture from dividing by zero.
    float t = static_cast<float>(y) / static_cast<float>(std::max(1, v.height - 1));
    Rgba c{v.skyTop.r + (v.skyBottom.r - v.skyTop.r) * t, v.skyTop.g + (v.skyBottom.g - v.skyTop.g) * t,
           v.skyTop.b + (v.skyBottom.b - v.skyTop.b) * t, 1};
    for (int x = 0; x < v.width; ++x) img.At(x, y) = c;
  }
  return img;
}

// The title in white with a dark rim, centred near the bottom.
Image Title(const VideoDescription& v) {
  Image blank(v.width, v.height);
  if (v.title.empty()) return blank;
  cairo_surface_t* s = ToSurface(blank);
  cairo_t* cr = cairo_create(s);
  double px = v.height * 0.16;
  // This first pass only measures the text. Its path is dropped before the origin moves, or the
  // title would be drawn twice. A 200 pixel advance in a 480 pixel frame then starts at x = 140.
  double advance = AppendTextPath(cr, v.title, px, FontStyle::Bold);
  cairo_new_path(cr);
  cairo_translate(cr, (v.width - advance) / 2, v.height * 0.9);
  AppendTextPath(cr, v.title, px, FontStyle::Bold);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, px * 0.12);
  cairo_set_source_rgb(cr, 0.25, 0.15, 0.45);
  // The path is kept for the fill below. Filling second covers the inner half of the stroke, so
  // the rim shows only outside the letters.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  Image out = FromSurface(s);
  cairo_surface_destroy(s);
  return out;
}

// Starts fast and slows to a stop: half the time covers 0.75 of the way.
double OutQuad(double t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

void MakeVideo(const VideoDescription& v, const std::string& ffmpeg,
               const std::function<void(const std::string&, const std::string&)>& speak, const std::string& out,
               const std::string& where) {
  std::string work = out + ".frames.tmp";
  // Frames left by an interrupted, longer run would match the encoder's numbered pattern and be
  // added to the end of this clip.
  fs::remove_all(work);
  fs::create_directories(work);
  const Image sky = Sky(v);
  const Image title = Title(v);
  std::vector<Image> pictures;
  for (const VideoActor& a : v.actors) pictures.push_back(EmojiPicture(a.emoji, a.size));
  // The defaults give 4 s x 12 = 48 frames. The largest entry ReadVideo accepts gives 15 x 30 =
  // 450, well within the four digits of the file names.
  int frames = static_cast<int>(std::lround(v.seconds * v.fps));
  for (int f = 0; f < frames; ++f) {
    double t = static_cast<double>(f) / v.fps;
    Image frame = sky;
    for (size_t i = 0; i < v.actors.size(); ++i) {
      const VideoActor& a = v.actors[i];
      double span = a.end - a.start;
      // The clamp holds an actor at "from" before its start and at "to" after its end. A zero span
      // would divide by zero, so such an actor stands at "to" throughout.
      double k = span > 0 ? OutQuad(std::clamp((t - a.start) / span, 0.0, 1.0)) : 1.0;
      double x = a.fromX + (a.toX - a.fromX) * k;
      // The absolute sine peaks twice a second, at t = 0.25 and 0.75. It is subtracted because y
      // grows downwards, and it goes on outside the glide too.
      double y = a.fromY + (a.toY - a.fromY) * k - a.bob * std::fabs(std::sin(t * 2 * 3.14159265358979));
      const Image& p = pictures[i];
      // Positions are centres while Over takes the top left corner: a picture 96 wide centred at x
      // = 240 goes to 192.
      Over(frame, p, static_cast<int>(std::lround(x - p.Width() / 2.0)), static_cast<int>(std::lround(y - p.Height() / 2.0)));
    }
    Over(frame, title);
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04d.png", f);
    std::string err;
    if (!WritePng(frame, work + name, &err)) throw ContentError(where + ": " + err);
  }
  std::string voice = work + "/voice.wav";
  speak(v.voice, voice);
  // The temporary name still ends in .mp4 because ffmpeg picks the container from the extension.
  // In the command, apad adds endless silence after a short voice, and -t cuts both streams at the
  // clip length.
  std::string partial = out + ".tmp.mp4";
  // Bit-exact flags and no metadata: the same entry makes the same file.
  RunProgram({ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-framerate", std::to_string(v.fps), "-i",
              work + "/frame_%04d.png", "-i", voice, "-af", "apad", "-t", std::to_string(v.seconds), "-c:v", "mpeg4",
              "-q:v", "4", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "48k", "-ac", "1", "-map_metadata", "-1",
              "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", partial},
             where);
  fs::remove_all(work);
  fs::rename(partial, out);
}

}  // namespace contentgen
