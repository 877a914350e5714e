// The painter: rasterises a frame's draw list (draw_list.h) with an SDL
// renderer. Meshes go through SDL_RenderGeometry, textured or flat; world
// items are clipped to the camera's viewport, filled first with the clear
// colour (letterbox bars stay black); a missing picture is a magenta box.
// Nothing under an opaque picture that covers the whole target is drawn,
// and opaque pictures at full alpha replace rather than blend.
//
// A large sprite of a picture with clear parts is drawn as a convex outline
// around what of it shows (detail/alpha_hull.h) rather than its whole box,
// so the GL does not fill pixels that would stay as they were (on a GL renderer: SDL's
// software renderer blits boxes faster than it fills triangles).
//
// Pictures become textures once per (asset source, path), small ones packed
// together on shared atlas pages so that a scene of many pictures draws in
// few batches. Pictures are kept with no more detail than the target shows
// (see SetReferenceScreen), and made again if the target grows. Texts once
// per (string, font, pixel size, direction, alignment, wrap width); both caches
// drop their least recently used entries past a memory budget. Texts are
// cached white and tinted when drawn, so fading or recolouring a text does
// not render it again. The painter owns its textures; the renderer belongs
// to the caller and must outlive it. Each problem (a missing or undecodable
// picture, a bad mesh) is logged once per process, as the asset cache does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace kudak {

class AssetSource;
struct DrawList;

class Painter {
 public:
  // `fontDirs`: where the default faces are looked for (text_raster.h).
  Painter(SDL_Renderer* renderer, std::vector<std::string> fontDirs);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws into the renderer's current target of `width` x `height` pixels.
  void Paint(const DrawList& list, int width, int height);
  // The screen size pictures are drawn for (the canvas reference): on a
  // smaller target they are kept at its scale. Unset, they are kept whole.
  void SetReferenceScreen(int width, int height);
  // Pictures of a scene about to be shown (scene_manager.h's
  // ScenePreparing), to be made ahead of their first frame, replacing any
  // not yet made of an earlier announcement.
  void Prepare(const std::shared_ptr<const AssetSource>& source, const std::vector<std::string>& paths);
  // Makes announced pictures until `budgetMs` is spent (at least one), up to
  // half the picture budget; true while some are left.
  bool PrepareSome(double budgetMs);
  bool preparing() const;  // announced pictures, or large ones on their way

  // Large PNGs (past kAtlasLargest) decoded by a worker thread and uploaded
  // kSliceBytes a frame (TakeArrivals), drawn once whole: nothing is drawn
  // in their place meanwhile. Off unless asked (the desktop front end
  // asks), so a painter alone draws every picture in its first frame.
  void SetBackgroundDecoding(bool on);
  // Uploads the next slices; true when a picture became ready to draw.
  bool TakeArrivals();
  // Waits for every picture on its way and uploads it whole (screenshots).
  void FinishPictures();
  static constexpr size_t kSliceBytes = 2u << 20;
  // Pixels an outline must spare a sprite to be drawn instead of its box:
  // below that the extra triangles cost the GL more than the fill.
  static constexpr float kOutlineSavesAtLeast = 4096;

  // Sprites drawn as their pictures' outlines (the default on a GL
  // renderer) or as whole boxes; the pixels are the same either way, but
  // for the GL's rounding of a few channels by one step.
  void SetTightOutlines(bool on);
  // Drops cached textures of asset sources that no longer exist (a new
  // world, an unloaded pack).
  void ForgetUnused();

  struct Stats {
    size_t pictures = 0, pictureBytes = 0;
    size_t texts = 0, textBytes = 0;
    size_t textsRendered = 0;  // since the painter was made
    size_t outlinesDrawn = 0;  // sprites drawn as outlines (or not at all, when clear), since made
    size_t atlasPages = 0;     // of pictures and of texts, held now
    size_t memoryReturns = 0;  // free memory handed back after pictures were made, since made
  };
  Stats stats() const;

  // Picture textures held, in bytes, on the reference screen (scaled with
  // the pictures on a smaller one). On a software GL textures are ordinary
  // memory, so pictures not drawn lately go once this is passed.
  static constexpr size_t kPictureBudget = 24u << 20;
  static constexpr int kAtlasSize = 512;  // pixels a side of an atlas page of a scene's small pictures
  // Of a page of texts: most scenes show a few short ones, and a long line
  // gets a texture of its own anyway.
  static constexpr int kTextAtlasSize = 256;
  static constexpr int kAtlasLargest = 256;   // larger pictures (and taller texts) get a texture of their own
  // A picture is shrunk when less than this part of it is wanted.
  static constexpr double kShrinkBelow = 0.9;
  static constexpr size_t kTextBudget = 24u << 20;
  // Texts not drawn this long are dropped, and then so is whatever came from
  // an asset source that no longer exists (fonts too), and atlas pages left
  // empty.
  static constexpr uint64_t kTextSweepFrames = 120;
  // Once this many frames have passed without a picture made or uploaded,
  // the free memory that making them left is handed back: decoding and the
  // GL's staging of each upload leave the heap's pages resident, and a
  // scene's pictures come over its first frames and as its cover lifts,
  // after the scene switch gave back what it could.
  static constexpr uint64_t kQuietFrames = 30;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kudak
