#include "platform/sdl/desktop_front_end.h"

#include <malloc.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/voice_capture.h"
#include "platform/render/draw_list.h"
#include "platform/core/frame_clock.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/scene/scene_manager.h"
#include "platform/io/files.h"
#include "platform/scene/asset.h"
#include "platform/sdl/detail/pictures_ahead.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/sdl_capture.h"
#include "platform/core/world.h"
#include "platform/video/video_backend.h"

namespace kudak {
namespace {

constexpr int kOwnMappingAbove = 256 << 10;  // bytes


// Keys that arrive as typed text while a field takes typing; as keys too
// they would also set off what the game binds to them.
bool TypesText(Key k) {
  return k == Key::Space || (k >= Key::A && k <= Key::Z) || (k >= Key::Num0 && k <= Key::Num9);
}

Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_F11: return Key::F11;
    case SDLK_KP_0: return Key::Num0;
    default: return Key::None;
  }
}

}  // namespace

namespace {

// The first scene's large pictures, decoding while SDL and the GL start, at
// the scale the painter keeps them for this window (Painter's reference
// screen: a match is taken, anything else is decoded again when drawn).
void DecodeAhead(const DesktopFrontEnd::Options& o) {
  const double toReference =
      o.referenceWidth > 0 && o.referenceHeight > 0
          ? std::min(1.0, std::min(o.width / static_cast<double>(o.referenceWidth), o.height / static_cast<double>(o.referenceHeight)))
          : 1.0;
  const double scale = toReference >= Painter::kShrinkBelow ? 1.0 : std::max(1.0, std::ceil(toReference * 16.0 - 1e-9)) / 16.0;
  for (const std::string& path : o.picturesAhead) {
    auto bytes = Files::Read(path);
    // What the painter hands its worker: a plain (not interlaced) PNG too large for an atlas page.
    if (!bytes || bytes->size() < 33 || (*bytes)[28] != 0) continue;
    auto header = SpriteAsset::Parse(*bytes, path);
    if (!header || (header->width <= Painter::kAtlasLargest && header->height <= Painter::kAtlasLargest)) continue;
    detail::PicturesAhead::Start(std::move(*bytes), scale);
  }
}

}  // namespace

std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Open(const Options& o, std::string& error) {
  DecodeAhead(o);
  // A software GL keeps textures in malloc'ed memory, and a picture being
  // decoded is a large block too. Left to itself the allocator soon serves
  // such blocks from the heap, which keeps their pages once they are freed;
  // mapped on their own, they go back to the system when dropped.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingAbove);
  // The OpenGL renderer unless the user's environment asks for another.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Naming a driver turns SDL's command batching off; one draw call per
  // item costs more than the drawing itself.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  // With no display SDL falls back to drivers that show nothing; those only
  // count when asked for by name (SDL_VIDEODRIVER, as the tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  std::unique_ptr<DesktopFrontEnd> fe(new DesktopFrontEnd());
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const int w = std::max(64, o.width), h = std::max(64, o.height);
  auto create = [&](Uint32 extra) {
    return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags | extra);
  };
  // Best first: multisampled OpenGL, plain OpenGL, then whatever the video
  // driver has (a driver without OpenGL gets the software renderer).
  if (o.antialias) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    fe->window_ = create(SDL_WINDOW_OPENGL);
    if (!fe->window_) {
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    }
  }
  if (!fe->window_) fe->window_ = create(SDL_WINDOW_OPENGL);
  if (!fe->window_) fe->window_ = create(0);
  if (!fe->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  fe->vsync_ = o.vsync;
  fe->renderer_ = SDL_CreateRenderer(fe->window_, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  if (!fe->renderer_) {
    Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    fe->renderer_ = SDL_CreateRenderer(fe->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!fe->renderer_) {
    error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
    return nullptr;  // the destructor closes the window
  }
  fe->painter_ = std::make_shared<Painter>(fe->renderer_, o.fontDirs);
  fe->painter_->SetReferenceScreen(o.referenceWidth, o.referenceHeight);
  fe->painter_->SetBackgroundDecoding(true);
  fe->list_ = std::make_unique<DrawList>();
  fe->shown_ = std::make_unique<DrawList>();
  SDL_StopTextInput();  // until a text field is focused (PollEvents): the game reads keys
  return fe;
}

DesktopFrontEnd::~DesktopFrontEnd() {
  painter_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string DesktopFrontEnd::rendererName() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

void DesktopFrontEnd::Attach(World& world, bool scripted) {
  painter_->ForgetUnused();
  auto& scenes = world.System<SceneManager>();
  std::weak_ptr<Painter> painter = painter_;
  preparing_ = scenes.scenePreparing.Add([painter](const ScenePreparing& s) {
    if (auto p = painter.lock()) p->Prepare(s.assets, s.pictures);
  });
  // The first scene's pictures decoded ahead and not drawn in it (an
  // overlay it never showed) go with it.
  leftFirstScene_ = scenes.sceneLoaded.Add([loads = 0](const std::string&) mutable {
    if (++loads > 1) detail::PicturesAhead::Drop();
  });
  scenes.preparationPending = [painter] {
    auto p = painter.lock();
    return p && p->preparing();
  };
  stale_ = true;
  firstFrame_ = true;
  if (auto mixer = MixerAudioBackend::Open(scripted)) world.System<Audio>().SetBackend(std::move(mixer));
  world.System<Video>().SetBackend(std::make_unique<FfmpegVideoBackend>());
  // A script hears the fake device's take, as headless runs do.
  if (!scripted) world.System<VoiceCapture>().SetBackend(std::make_unique<SdlCapture>());
  fingers_.clear();
  mouseDown_ = false;
  SyncScreen(world);
}

void DesktopFrontEnd::SyncScreen(World& world) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  auto& screen = world.System<Screen>();
  if (screen.width != w || screen.height != h) screen.SetSize(w, h);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) screen.dpi = ddpi;
}

void DesktopFrontEnd::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
}

int DesktopFrontEnd::PointerForFinger(int64_t finger, bool create) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i] && *fingers_[i] == finger) return static_cast<int>(i) + 1;
  if (!create) return 0;
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i]) {
      fingers_[i] = finger;
      return static_cast<int>(i) + 1;
    }
  }
  fingers_.push_back(finger);
  return static_cast<int>(fingers_.size());
}

void DesktopFrontEnd::ReleaseFinger(int pointer) {
  if (pointer >= 1 && static_cast<size_t>(pointer) <= fingers_.size()) fingers_[static_cast<size_t>(pointer) - 1].reset();
}

void DesktopFrontEnd::PollEvents(World& world, bool forwardInput) {
  SyncScreen(world);
  auto& input = world.System<Input>();
  int outW = 0, outH = 0, winW = 0, winH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  const float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1;
  const float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1;
  // Window points (top-left, Y down) to drawable pixels (bottom-left, Y up).
  auto fromWindow = [&](int x, int y) {
    return Vec2{static_cast<float>(x) * sx, static_cast<float>(outH) - static_cast<float>(y) * sy};
  };
  auto fromTouch = [&](float x, float y) {
    return Vec2{x * static_cast<float>(outW), (1 - y) * static_cast<float>(outH)};
  };
  // Text events (and the desktop's input method, for Persian) only while
  // a shown text field takes typing: otherwise letters stay plain keys.
  const bool wantText = forwardInput && input.TakesText();
  if (wantText != textInput_) {
    if (wantText) SDL_StartTextInput();
    else SDL_StopTextInput();
    textInput_ = wantText;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (forwardInput) input.Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreen(world);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          stale_ = true;
        if (!forwardInput) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.Focus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (mouseDown_) input.PointerUp(0, {mouseX_, mouseY_});  // a drag cannot outlive the focus
          mouseDown_ = false;
          input.Focus(false);
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        if (Key k = MapKey(e.key.keysym.sym); forwardInput && k != Key::None && !(textInput_ && TypesText(k)))
          input.KeyDown(k);
        break;
      case SDL_TEXTINPUT:
        if (forwardInput) input.TypeText(e.text.text);
        break;
      case SDL_KEYUP:
        if (Key k = MapKey(e.key.keysym.sym); forwardInput && k != Key::None && !(textInput_ && TypesText(k)))
          input.KeyUp(k);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as fingers too; their mouse copies are ignored.
        if (!forwardInput || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (Vec2 p = fromWindow(e.button.x, e.button.y); !mouseDown_) {
          mouseDown_ = true;
          mouseX_ = p.x;
          mouseY_ = p.y;
          input.PointerDown(0, p);
        }
        break;
      case SDL_MOUSEMOTION:
        if (!forwardInput || e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        if (Vec2 p = fromWindow(e.motion.x, e.motion.y); true) {
          mouseX_ = p.x;
          mouseY_ = p.y;
          input.PointerMove(0, p);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (!forwardInput || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
          break;
        mouseDown_ = false;
        input.PointerUp(0, fromWindow(e.button.x, e.button.y));
        break;
      case SDL_FINGERDOWN:
        if (forwardInput) input.PointerDown(PointerForFinger(e.tfinger.fingerId, true), fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (int id = PointerForFinger(e.tfinger.fingerId, false); forwardInput && id > 0)
          input.PointerMove(id, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (int id = PointerForFinger(e.tfinger.fingerId, false); id > 0) {
          if (forwardInput) input.PointerUp(id, fromTouch(e.tfinger.x, e.tfinger.y));
          ReleaseFinger(id);
        }
        break;
      default: break;
    }
  }
}

float DesktopFrontEnd::FrameTime() {
  uint64_t now = SDL_GetPerformanceCounter();
  float dt = FrameClock::kDefaultStep;
  if (lastCounter_ != 0)
    dt = static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  lastCounter_ = now;
  return std::clamp(dt, 0.0f, FrameClock::kMaxStep);
}

void DesktopFrontEnd::Pace(int maxFps) {
#ifdef __EMSCRIPTEN__
  maxFps = 0;  // the page's frame callback paces; sleeping would stall it
#endif
  if (maxFps <= 0) return;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (lastPace_ != 0) {
    double elapsed = static_cast<double>(now - lastPace_) / freq, period = 1.0 / maxFps;
    if (elapsed < period) {
      SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000.0));
      now = SDL_GetPerformanceCounter();
    }
  }
  lastPace_ = now;
}

void DesktopFrontEnd::Build(World& world) {
  SyncScreen(world);
  BuildDrawList(world, *list_);
}

void DesktopFrontEnd::Paint(World& world) {
  const auto& screen = world.System<Screen>();
  painter_->Paint(*list_, screen.width, screen.height);
}

void DesktopFrontEnd::Present(World& world) {
  if (painter_->preparing()) painter_->PrepareSome(kPrepareMs);
  if (painter_->TakeArrivals()) stale_ = true;  // the same list shows more now
  Build(world);
  // A frame the same as the one on screen is not drawn again: a still
  // screen costs next to nothing (and a tablet's battery lasts).
  if (!stale_ && *list_ == *shown_) return;
  Paint(world);
  // The first frame paints once to learn which pictures it needs (large
  // ones go to the decoding thread), waits for them, and paints again.
  if (firstFrame_ && painter_->preparing()) {
    AwaitPictures(kFirstFrameWaitMs);
    Paint(world);
  }
  firstFrame_ = false;
  shownWhole_ = !painter_->preparing();
  SDL_RenderPresent(renderer_);
  std::swap(list_, shown_);
  stale_ = false;
  ++framesPresented_;
}

void DesktopFrontEnd::AwaitPictures(double ms) {
  const uint64_t start = SDL_GetPerformanceCounter();
  const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  while (painter_->preparing() && static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs < ms) {
    if (painter_->PrepareSome(kPrepareMs)) continue;
    if (!painter_->TakeArrivals() && painter_->preparing()) SDL_Delay(1);  // the decoding thread is at work
  }
}

std::optional<RgbaImage> DesktopFrontEnd::Capture(World& world) {
  // A screenshot shows every picture: those on their way are waited for,
  // new ones decoded at once.
  painter_->FinishPictures();
  painter_->SetBackgroundDecoding(false);
  Build(world);
  Paint(world);
  painter_->SetBackgroundDecoding(true);
  stale_ = true;  // the back buffer now holds this frame, shown or not
  const auto& screen = world.System<Screen>();
  RgbaImage img;
  img.width = screen.width;
  img.height = screen.height;
  img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, img.pixels.data(), img.width * 4) != 0) {
    Log::Error(std::string("cannot read the window's pixels: ") + SDL_GetError());
    return std::nullopt;
  }
  // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool DesktopFrontEnd::SaveScreenshot(World& world, const std::string& path) {
  auto img = Capture(world);
  SDL_RenderPresent(renderer_);
  ++framesPresented_;
  return img && SavePng(path, *img);
}

}  // namespace kudak
