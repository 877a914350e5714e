// The desktop front end under load: a busy scene at 1280 x 720 (300, or
// --sprites N, rotating sprites of four pictures, 24 world texts, a canvas with a panel,
// 8 texts and a counter that changes ten times a second), drawn and shown
// frame after frame without vsync. With --scene peers it draws instead the
// yardsticks' scene (peer_scene.h: N turning sprites of one picture) and
// prints its frame time and its main thread's processor time per frame
// only (see raw_sdl_bench.cpp). Prints the frame time (median and 95th
// percentile, after a warm-up), the time from process start to the first shown frame
// (--start-ns: the wall clock, in ns, when the process was started) and
// the peak resident memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/sdl/desktop_front_end.h"
#include "platform/sdl/image.h"
#include "platform/sdl/painter.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "alloc_count.h"
#include "peer_scene.h"

using namespace kudak;

namespace {

int64_t WallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A 128 x 128 disc with a stripe, in one of four colours.
RgbaImage Picture(int variant) {
  static const uint8_t kColours[4][3] = {{250, 180, 40}, {90, 200, 90}, {80, 150, 240}, {235, 90, 120}};
  RgbaImage img;
  img.width = img.height = 128;
  img.pixels.resize(128 * 128 * 4);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      float dx = (x - 63.5f) / 63.5f, dy = (y - 63.5f) / 63.5f, r = std::sqrt(dx * dx + dy * dy);
      uint8_t* p = img.At(x, y);
      const uint8_t* c = kColours[variant];
      bool stripe = std::fabs(dy) < 0.12f;
      p[0] = stripe ? 255 : c[0];
      p[1] = stripe ? 255 : c[1];
      p[2] = stripe ? 255 : c[2];
      p[3] = r < 1 ? 255 : 0;
    }
  return img;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The yardsticks' scene: only sprites, turned each frame as the
// yardsticks turn theirs, in the busy scene's camera (66.7 pixels a unit).
int PeerScene(DesktopFrontEnd& fe, World& world, AssetCache& cache, const std::shared_ptr<DirectorySource>& source,
              const std::string& dir, int sprites, int frames) {
  const float ppu = bench::kPeerHeight / 10.8f;
  if (Camera* cam = Camera::Main(world)) cam->backgroundColor = {0, 0, 0, 1};  // the yardsticks clear to black
  std::vector<Object*> spinners;
  for (int i = 0; i < sprites; ++i) {
    const bench::PeerSprite p = bench::PeerSpriteAt(i, 0);
    Object& o = world.CreateObject("Sprite" + std::to_string(i));
    o.SetLocalPosition({(p.x - bench::kPeerWidth / 2.0f) / ppu, (bench::kPeerHeight / 2.0f - p.y) / ppu, 0});
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = LoadAsset<SpriteAsset>(cache, source, "p0.png");
    sr.size = {128 * p.scale / ppu, 128 * p.scale / ppu};
    spinners.push_back(&o);
  }
  const int warmUp = 60;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  double cpuStart = 0;
  auto last = std::chrono::steady_clock::now();
  for (int f = -warmUp; f < frames; ++f) {
    if (f == 0) cpuStart = ThreadCpuMs();
    for (size_t i = 0; i < spinners.size(); ++i)
      spinners[i]->SetLocalRotation(bench::PeerSpriteAt(static_cast<int>(i), f).degrees);
    fe.PollEvents(world, false);
    world.Step();
    fe.Present(world);
    auto now = std::chrono::steady_clock::now();
    if (f >= 0) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double cpuPerFrame = (ThreadCpuMs() - cpuStart) / frames;
  std::sort(ms.begin(), ms.end());
  std::filesystem::remove_all(dir);
  std::printf("%-44s %11.2f ms %10s\n", "peers' scene frame, median", ms[ms.size() / 2], "");
  std::printf("%-44s %11.3f ms %10s\n", "peers' scene main thread, per frame", cpuPerFrame, "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, sprites = 300;
  int64_t startNs = 0;
  bool boxes = false;  // --boxes: sprites drawn as whole boxes, to weigh the outlines
  bool peers = false;
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--boxes")) boxes = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--scene")) peers = !std::strcmp(argv[i + 1], "peers");
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(10, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--sprites")) sprites = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--start-ns")) startNs = std::strtoll(argv[i + 1], nullptr, 10);
  }
  Log::SetConsoleLevel(LogLevel::Error);

  DesktopFrontEnd::Options o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.fontDirs = {"/usr/share/fonts/truetype/noto"};
  std::string error;
  auto fe = DesktopFrontEnd::Open(o, error);
  if (!fe) {
    std::fprintf(stderr, "desktop_bench: %s\n", error.c_str());
    return 1;
  }

  if (boxes) fe->painter().SetTightOutlines(false);
  std::string dir = (std::filesystem::temp_directory_path() / ("kudak-bench-" + std::to_string(::getpid()))).string();
  Files::MakeDirectories(dir);
  static const char* kPictures[] = {"p0.png", "p1.png", "p2.png", "p3.png"};
  for (int v = 0; v < 4; ++v) SavePng(Files::Join(dir, kPictures[v]), Picture(v));
  auto source = std::make_shared<DirectorySource>(dir);
  AssetCache cache;

  World world;
  fe->Attach(world);
  Object& cam = world.CreateObject("Camera");
  cam.tag = "MainCamera";  // as every scene of the game has it
  cam.AddComponent<Camera>();
  std::vector<Object*> spinners;
  if (peers) return PeerScene(*fe, world, cache, source, dir, sprites, frames);
  for (int i = 0; i < sprites; ++i) {  // past 300 they lie over the first ones again
    Object& o2 = world.CreateObject("Sprite" + std::to_string(i));
    o2.SetLocalPosition({-8.8f + (i % 20) * 0.93f, -4.8f + ((i / 20) % 15) * 0.68f, 0});
    auto& sr = o2.AddComponent<SpriteRenderer>();
    sr.sprite = LoadAsset<SpriteAsset>(cache, source, kPictures[i % 4]);
    sr.size = {0.9f, 0.9f};
    sr.sortingOrder = i % 7;
    spinners.push_back(&o2);
  }
  static const char* kWords[] = {"سلام", "سیب ۳", "گربه", "خرگوش", "۱۲ ستاره", "بادکنک"};
  for (int i = 0; i < 24; ++i) {
    Object& t = world.CreateObject("Label" + std::to_string(i));
    t.SetLocalPosition({-7.5f + (i % 6) * 3.0f, -4.0f + (i / 6) * 2.4f, 0});
    auto& tm = t.AddComponent<TextMesh>();
    tm.text = kWords[i % 6];
    tm.rtl = true;
    tm.fontSize = 0.5f;
    tm.color = {0.1f, 0.1f, 0.3f, 1};
    tm.sortingOrder = 10;
  }
  Object& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  Object& panel = world.CreateObject("Panel", &canvas);
  panel.SetLocalPosition({0, 420, 0});
  panel.AddComponent<RectTransform>().size = {1700, 200};
  panel.AddComponent<Image>().color = {1, 1, 1, 0.8f};
  std::vector<Text*> labels;
  for (int i = 0; i < 9; ++i) {
    Object& l = world.CreateObject("Text" + std::to_string(i), &panel);
    l.SetLocalPosition({-800.0f + i * 200.0f, 0, 0});
    l.AddComponent<RectTransform>().size = {190, 120};
    auto& t = l.AddComponent<Text>();
    t.text = kWords[i % 6];
    t.rtl = true;
    t.fontSize = 60;
    labels.push_back(&t);
  }

  fe->Present(world);
  const int64_t firstFrameNs = WallNs();

  // The first frames compile the software GL's shaders; they are shown but
  // not counted.
  const int warmUp = 60;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  uint64_t steadyAllocs = 0, textFrameAllocs = 0;
  auto last = std::chrono::steady_clock::now();
  for (int f = -warmUp; f < frames; ++f) {
    for (size_t i = 0; i < spinners.size(); ++i)
      spinners[i]->SetLocalRotation(static_cast<float>((f * 3 + static_cast<int>(i) * 7) % 360));
    if (f % 6 == 0) {  // the counter
      std::string coins = "سکه ";
      coins += std::to_string((f + warmUp) / 6);
      labels.back()->text = coins;
    }
    const uint64_t before = bench::Allocations();
    fe->PollEvents(world, false);
    world.Step();
    fe->Present(world);
    if (f >= 0) (f % 6 == 0 ? textFrameAllocs : steadyAllocs) += bench::Allocations() - before;
    auto now = std::chrono::steady_clock::now();
    if (f >= 0) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const int textFrames = (frames + 5) / 6;
  const double steadyPerFrame = static_cast<double>(steadyAllocs) / (frames - textFrames);
  const double textPerFrame = static_cast<double>(textFrameAllocs) / textFrames;
  std::sort(ms.begin(), ms.end());
  double median = ms[ms.size() / 2], p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::filesystem::remove_all(dir);

  const std::string renderer = fe->rendererName();
  // A stress figure beside the game's own rows (game_bench), which carry the goals.
  std::printf("%-44s %11.2f ms %10s\n", ("busy scene frame, median (" + renderer + ")").c_str(), median, "");
  std::printf("%-44s %11.2f ms %10s\n", "busy scene frame, 95th percentile", p95, "");
  if (startNs > 0)
    std::printf("%-44s %11.1f ms %10s\n", "busy scene start to first frame", (firstFrameNs - startNs) / 1e6, "");
  std::printf("%-44s %11.1f MB %10s\n", "busy scene peak memory (ru_maxrss)", ru.ru_maxrss / 1024.0, "");
  // The counter's text changes every sixth frame: a new text is shaped and
  // drawn then. Every other frame moves 300 sprites and draws the rest again.
  std::printf("%-44s %11.1f    %10s\n", "busy scene heap allocations, steady frame", steadyPerFrame, "0");
  std::printf("%-44s %11.1f    %10s\n", "busy scene heap allocations, new counter", textPerFrame, "");
  return 0;
}
