/*
 * Feeds pointer, key, text and focus calls into a World's Input and checks what buttons,
 * subscribers, polled state and components see of them. The calls are made between frames, and the
 * results are read after the next Step. Later tests use the same kind of world for the camera,
 * whose screen and world points must agree, and for Application, which hands web addresses to an
 * opener. The last one runs a real shell script as the opener, so it needs a POSIX shell and a
 * writable temporary directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/button.h"
#include "platform/core/world.h"
#include "platform/io/files.h"

namespace kudak {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // At this screen size canvas units match pixels, and an element at (0, 0) is centred on pixel
  // (960, 540).
  InputTest() {
    world.System<Screen>().SetSize(1920, 1080);
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // Without a parent the button goes straight onto the fixture's canvas. The click handler holds a
  // reference to the counter, so the counter must be alive whenever a tap is sent.
  Object& MakeButton(const char* name, Vec2 at, Vec2 size, int& clicks, Object* parent = nullptr) {
    Object& b = world.CreateObject(name, parent ? parent : canvas);
    b.SetLocalPosition(at);
    b.AddComponent<RectTransform>().size = size;
    b.AddComponent<Image>();
    b.AddComponent<Button>().onClick.Add([&clicks] { ++clicks; });
    return b;
  }
  // Press and release get a frame each, so the button sees the press before the release.
  void Tap(Vec2 screen) {
    auto& in = world.System<Input>();
    in.PointerDown(0, screen);
    world.Step();
    in.PointerUp(0, screen);
    world.Step();
  }
  World world;
  Object* canvas;
};

TEST_F(InputTest, TypedTextLastsOneFrameAndArrivesInOrder) {
  Input& input = world.System<Input>();
  std::vector<std::string> events;
  Subscription s = input.textTyped.Add([&](const std::string& t) { events.push_back(t); });
  // Two calls before one Step are joined in call order, and subscribers get a single event for
  // both.
  input.TypeText("سا");
  input.TypeText("را");
  world.Step();
  EXPECT_EQ(input.typedText(), "سارا");
  EXPECT_EQ(events, std::vector<std::string>{"سارا"});
  world.Step();
  EXPECT_EQ(input.typedText(), "");
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(InputTest, TapOnAButtonClicksItOnce) {
  int clicks = 0;
  MakeButton("B", {0, 0}, {200, 100}, clicks);
  Tap({960, 540});
  EXPECT_EQ(clicks, 1);
  // The button is 200 wide and spans x 860 to 1060, so 1110 misses it.
  Tap({960 + 150, 540});  // outside
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TopmostElementTakesTheTapAndBlocksWhatLiesBelow) {
  int under = 0, over = 0;
  MakeButton("Under", {0, 0}, {400, 400}, under);
  // Created after Under on the same canvas, so it lies on top where the two overlap.
  MakeButton("Over", {0, 0}, {100, 100}, over);
  Tap({960, 540});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  // x 1110 is past Over's right edge at 1010 but still within Under, which reaches 1160.
  Tap({960 + 150, 540});
  EXPECT_EQ(under, 1);

  // A full-screen blocker picture on a higher canvas stops both.
  Object& cover = world.CreateObject("Cover");
  cover.AddComponent<Canvas>().sortingOrder = 10;
  Object& img = world.CreateObject("Img", &cover);
  img.AddComponent<RectTransform>().size = {1920, 1080};
  // There is no Button here: the image alone is enough to take the tap from the canvas below.
  img.AddComponent<Image>();
  Tap({960, 540});
  EXPECT_EQ(over, 1);
  cover.SetActive(false);
  Tap({960, 540});
  EXPECT_EQ(over, 2);
}

TEST_F(InputTest, ReleaseOutsideThePressedButtonDoesNotClick) {
  int clicks = 0;
  MakeButton("B", {0, 0}, {200, 100}, clicks);
  auto& in = world.System<Input>();
  in.PointerDown(0, {960, 540});
  world.Step();
  in.PointerUp(0, {100, 100});
  world.Step();
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, LetterboxedCanvasMapsTapsOnA43Screen) {
  world.System<Screen>().SetSize(1024, 768);  // scale 1024/1920, bars above and below
  int clicks = 0;
  MakeButton("B", {800, 0}, {200, 200}, clicks);  // near the right edge
  // k is about 0.533, which puts the button's centre at x 512 + 426.7 = 938.7 and its sides near
  // 885 and 992. Unscaled, 512 + 800 would lie off the 1024-wide screen.
  float k = 1024.0f / 1920.0f;
  Tap({512 + 800 * k, 384});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, GesturesGroupTheFramesPointersIntoOneEvent) {
  auto& in = world.System<Input>();
  std::vector<size_t> pressedSizes;
  Subscription sizes = in.pointersPressed.Add([&](const std::vector<Pointer>& ps) { pressedSizes.push_back(ps.size()); });
  in.PointerDown(0, {10, 10});
  in.PointerDown(1, {20, 20});
  world.Step();
  ASSERT_EQ(pressedSizes.size(), 1u);
  EXPECT_EQ(pressedSizes[0], 2u);
  EXPECT_EQ(in.pointers().size(), 2u);
}

TEST_F(InputTest, KeyDownLastsOneFrame) {
  auto& in = world.System<Input>();
  in.KeyDown(KeyFromName("escape"));
  world.Step();
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.GetKey(Key::Escape));
  // No key event came in since the last frame, so the press is no longer new although the key is
  // still held.
  world.Step();
  EXPECT_FALSE(in.GetKeyDown(Key::Escape));
  in.KeyUp(Key::Escape);
  world.Step();
  EXPECT_TRUE(in.GetKeyUp(Key::Escape));
  EXPECT_EQ(KeyFromName("T"), Key::T);
  EXPECT_EQ(KeyFromName("nonsense"), Key::None);
}

struct FocusProbe : Component {
  KUDAK_COMPONENT(FocusProbe)
  std::vector<bool> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f); }
};

TEST_F(InputTest, FocusChangesReachActiveComponents) {
  auto& p = world.CreateObject("P").AddComponent<FocusProbe>();
  auto& in = world.System<Input>();
  in.Focus(false);
  in.Focus(false);  // no change: not repeated
  in.Focus(true);
  world.Step();
  EXPECT_EQ(p.seen, (std::vector<bool>{false, true}));
}

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
  World world;
  world.System<Screen>().SetSize(1920, 1080);
  Object& c = world.CreateObject("Main Camera");
  c.tag = "MainCamera";
  c.SetLocalPosition({2, 1, -10});
  auto& cam = c.AddComponent<Camera>();
  // Half the visible height: 10.8 units fill 1080 pixels. The point (3, 1) is one unit right of
  // the camera, hence x 960 + 100 = 1060.
  cam.orthographicSize = 5.4f;
  Vec2 w = cam.ScreenToWorldPoint({960, 540});
  EXPECT_NEAR(w.x, 2, 1e-4);
  EXPECT_NEAR(w.y, 1, 1e-4);
  Vec2 s = cam.WorldToScreenPoint({3, 1});
  EXPECT_NEAR(s.x, 1060, 1e-3);  // 100 pixels per unit
  EXPECT_EQ(Camera::Main(world), &cam);
}

TEST(Application, OpensOnlyWebAddressesAsOneArgument) {
  World world;
  std::vector<std::string> opened;
  auto& app = world.System<Application>();
  // Stands in for the desktop's opener, so no browser starts and the test can count what gets
  // through.
  app.urlOpener = [&](const std::string& u) { opened.push_back(u); };
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://example.org/a?b=1&c=2", true},
               {"http://x.test", true},
               {"HTTPS://X.TEST/", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"https://x.test/\n--help", false},
               {"-h", false},
               {"", false}};
  for (auto& c : cases) EXPECT_EQ(app.OpenUrl(c.url), c.ok) << c.url;
  // The three accepted addresses and no others reached the opener; a refused one must not be
  // passed on.
  EXPECT_EQ(opened.size(), 3u);
}

// An opener that stays in the foreground, as a browser started by the
// desktop's opener may, until the test lets it go (or 10 s have passed, so
// an opener that is waited for fails the test instead of hanging it).
TEST(Application, TheGameGoesOnWhileTheOpenerRunsAndReapsItOnceItEnds) {
  std::string dir = (std::filesystem::temp_directory_path() / "kudak-opener-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so from here on dir names the new
  // directory.
  ASSERT_TRUE(::mkdtemp(dir.data()));
  const std::string opener = dir + "/opener";
  {
    // The inner scope closes the script before it is run, so its text is complete on disk.
    std::ofstream script(opener);
    script << "#!/bin/sh\n"
              "dir=$(dirname \"$0\")\n"
              "printf '%s' \"$1\" > \"$dir/asked\"\n"
              "i=0\n"
              "while [ ! -e \"$dir/go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
              "touch \"$dir/done\"\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  World world(WorldConfig{"", "", 1, false});
  auto& app = world.System<Application>();
  app.desktopOpener = opener;
  // The space and the ampersand would split or cut the address if it went through a shell
  // unquoted.
  ASSERT_TRUE(app.OpenUrl("https://x.test/a b?c=1&d=2"));
  EXPECT_FALSE(Files::Exists(dir + "/done")) << "OpenUrl waited for the opener";
  world.Step();
  EXPECT_EQ(app.openersRunning(), 1u);
  // Creating this file ends the script's waiting loop.
  std::ofstream(dir + "/go").put('\n');
  // Stepping lets the world notice that the opener has ended. 2000 rounds of 5 ms give it at least
  // 10 s before the test fails.
  for (int i = 0; i < 2000 && app.openersRunning() > 0; ++i) {
    world.Step();
    ::usleep(5000);
  }
  EXPECT_EQ(app.openersRunning(), 0u);
  EXPECT_TRUE(Files::Exists(dir + "/done"));
  auto asked = Files::Read(dir + "/asked");
  ASSERT_TRUE(asked);
  EXPECT_EQ(std::string(asked->begin(), asked->end()), "https://x.test/a b?c=1&d=2");  // one argument
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kudak
