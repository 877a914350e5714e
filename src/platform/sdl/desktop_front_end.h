// The desktop front end's devices: one resizable window with SDL's
// accelerated (OpenGL) renderer and vsync, its events turned into the
// world's input, and each frame's draw list painted into it.
//
// Events become engine input in the engine's screen space (pixels of the
// drawable, origin bottom-left, Y up): the mouse is pointer 0, touch
// fingers are pointers 1 and up, Escape (and a device back key) is
// Key::Escape, window focus changes are focus events, closing the window is
// a quit event. F11 toggles full screen. The screen system follows the
// drawable's size. Sound goes through SDL_mixer (mixer_audio.h); without a
// sound device the world keeps its silent null backend.
//
// Owns the window, the renderer and the painter; the world is only
// borrowed for each call. Made once per run; a new world (a restart) is
// attached to the same window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/action.h"
#include "platform/sdl/image.h"

struct SDL_Window;
struct SDL_Renderer;

namespace kudak {

class World;
class Painter;
struct DrawList;

class DesktopFrontEnd {
 public:
  struct Options {
    int width = 1280, height = 720;
    std::string title = "Kudak";
    bool vsync = true;
    // A multisampled window when the driver offers one. Off by default: a
    // software GL (Mesa under Xvfb) grants it, shows no difference and
    // spends a third more time and memory on every frame.
    bool antialias = false;
    std::vector<std::string> fontDirs;
    // The screen the pictures are made for (the canvas reference): on a
    // smaller window they are kept at its scale. 0 x 0 keeps them whole.
    int referenceWidth = 1920, referenceHeight = 1080;
    // Picture files the first scene draws: the large ones start decoding
    // before the window opens (detail/pictures_ahead.h); those it does not
    // draw are dropped when it is left.
    std::vector<std::string> picturesAhead;
  };

  // nullptr with `error` set when there is no display or no renderer.
  static std::unique_ptr<DesktopFrontEnd> Open(const Options& options, std::string& error);
  ~DesktopFrontEnd();
  DesktopFrontEnd(const DesktopFrontEnd&) = delete;
  DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

  // Gives a new world the window's size and the sound device; drops what
  // the previous world cached. `scripted`: sounds end by the frame clock
  // (mixer_audio.h), so a script runs the same with or without a sound card.
  void Attach(World& world, bool scripted = false);
  // Moves the window's pending events into the world's input. With
  // `forwardInput` false (a scripted run) only window changes are applied,
  // so the script alone decides what the game sees.
  void PollEvents(World& world, bool forwardInput = true);
  // Real seconds since the previous call, clamped to FrameClock::kMaxStep;
  // the first call answers one fixed step.
  float FrameTime();
  // Draws the world as it stands and shows it; a frame the same as the
  // one on screen (and no window change since) is not drawn again. Before
  // that, some pictures of a coming scene are made (kPrepareMs a frame):
  // the scene manager holds the switch until they are (scene_manager.h).
  // A world's first frame waits for the pictures it draws, up to
  // kFirstFrameWaitMs, so that it does not open on an empty screen.
  void Present(World& world);
  // Draws the world as it stands into the back buffer and reads it back.
  std::optional<RgbaImage> Capture(World& world);
  // Capture, then save as PNG and show the frame.
  bool SaveScreenshot(World& world, const std::string& path);

  // Sleeps so that frames come no faster than `maxFps` (vsync may not
  // hold a frame back, as under a virtual display).
  void Pace(int maxFps);

  static constexpr double kPrepareMs = 8;
  static constexpr double kFirstFrameWaitMs = 400;

  int64_t framesPresented() const { return framesPresented_; }  // drawn and shown
  // The frame on screen drew every picture it names: none was still on its
  // way (nor one of a coming scene, which counts against it too).
  bool shownWhole() const { return shownWhole_; }
  std::string rendererName() const;
  Painter& painter() { return *painter_; }

 private:
  DesktopFrontEnd() = default;
  void Build(World& world);  // the screen's size and the frame's draw list
  void Paint(World& world);  // that list into the back buffer
  void SyncScreen(World& world);
  void AwaitPictures(double ms);  // pictures on their way, made and uploaded
  void ToggleFullscreen();
  int PointerForFinger(int64_t finger, bool create);
  void ReleaseFinger(int pointer);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<Painter> painter_;  // seen weakly by the attached world's scene manager
  Subscription preparing_;             // the attached world's coming scenes
  Subscription leftFirstScene_;
  std::unique_ptr<DrawList> list_;   // kept to reuse its storage frame to frame
  std::unique_ptr<DrawList> shown_;  // what the window shows
  bool stale_ = true;                // the window must be drawn whatever the list
  bool firstFrame_ = true;           // of the attached world: not yet shown
  bool shownWhole_ = false;
  std::vector<std::optional<int64_t>> fingers_;  // slot i is pointer i + 1
  bool mouseDown_ = false;
  bool textInput_ = false;  // SDL's text input is on
  float mouseX_ = 0, mouseY_ = 0;  // last pointer 0 position, engine space
  uint64_t lastCounter_ = 0;
  uint64_t lastPace_ = 0;
  int64_t framesPresented_ = 0;
  bool vsync_ = true;
};

}  // namespace kudak
