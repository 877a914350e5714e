// The desktop front end on SDL's dummy video driver (a window that shows
// nowhere, drawn by the software renderer): events in, pixels out.
#include "platform/sdl/desktop_front_end.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/render/shape_renderer.h"
#include "platform/core/world.h"
#include "platform/io/files.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdl/detail/pictures_ahead.h"
#include "platform/sdl/image.h"
#include "platform/sdl/painter.h"
#include "platform/ui/text_field.h"
#include "support/pictures.h"

namespace kudak {
namespace {

class FrontEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void SetUp() override {
    DesktopFrontEnd::Options o;
    o.width = 200;
    o.height = 100;
    o.vsync = false;
    std::string error;
    fe = DesktopFrontEnd::Open(o, error);
    ASSERT_TRUE(fe) << error;
    fe->Attach(world);
    pressSubscription = world.System<Input>().pointersPressed.Add([this](const std::vector<Pointer>& ps) {
      for (const auto& p : ps) pressed.push_back(p);
    });
  }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
  }
  static SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  void Frame(bool forward = true) {
    fe->PollEvents(world, forward);
    world.Step();
  }

  World world;
  std::unique_ptr<DesktopFrontEnd> fe;
  std::vector<Pointer> pressed;
  Subscription pressSubscription;
};

TEST_F(FrontEnd, TheScreenIsTheWindowsDrawableSize) {
  EXPECT_EQ(world.System<Screen>().width, 200);
  EXPECT_EQ(world.System<Screen>().height, 100);
}

TEST_F(FrontEnd, MouseAndFingersArePointersInBottomUpPixels) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 78, 0.5f, 1.0f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 150, 50, SDL_TOUCH_MOUSEID));  // the mouse copy of a touch
  Frame();
  ASSERT_EQ(pressed.size(), 3u);
  EXPECT_EQ(pressed[0].id, 0);
  EXPECT_EQ(pressed[0].position, Vec2(10, 80));
  EXPECT_EQ(pressed[1].id, 1);
  EXPECT_EQ(pressed[1].position, Vec2(50, 75));
  EXPECT_EQ(pressed[2].id, 2);
  EXPECT_EQ(pressed[2].position, Vec2(100, 0));
  // A lifted finger frees its pointer id for the next one.
  Push(Finger(SDL_FINGERUP, 77, 0.25f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f));
  Frame();
  ASSERT_EQ(pressed.size(), 4u);
  EXPECT_EQ(pressed[3].id, 1);
}

TEST_F(FrontEnd, KeysFocusAndClosingReachTheGame) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_7));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  auto& in = world.System<Input>();
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.GetKeyDown(Key::A));
  EXPECT_TRUE(in.GetKeyDown(Key::Num7));
  EXPECT_FALSE(in.focused());
  EXPECT_FALSE(world.System<Application>().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_TRUE(world.System<Application>().quitRequested());
}

// Text input is on only while a field takes typing; the keys that type
// then reach the field as text alone, so what the game binds to a letter
// does not go off while a name is typed. Escape and Backspace stay keys.
TEST_F(FrontEnd, TextInputIsOnWhileAFieldTakesTyping) {
  auto& field = world.CreateObject("Field").AddComponent<TextField>();
  auto& in = world.System<Input>();
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  field.Focus();
  Frame();
  EXPECT_TRUE(SDL_IsTextInputActive());
  Push(KeyEvent(SDL_KEYDOWN, SDLK_l));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "سارا", sizeof text.text.text);
  Push(text);
  Frame();
  EXPECT_FALSE(in.GetKeyDown(Key::L));
  EXPECT_TRUE(in.GetKeyDown(Key::Backspace));
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  EXPECT_EQ(in.typedText(), "سارا");
  field.Blur();
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  Push(KeyEvent(SDL_KEYDOWN, SDLK_l));
  Frame();
  EXPECT_TRUE(in.GetKeyDown(Key::L));
}

// A focused field that goes away, or is hidden, takes no more typing.
TEST_F(FrontEnd, TextInputEndsWithAFocusedFieldThatGoesOrHides) {
  Object& shown = world.CreateObject("Shown");
  shown.AddComponent<TextField>().Focus();
  Frame();
  EXPECT_TRUE(SDL_IsTextInputActive());
  shown.SetActive(false);
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  Object& gone = world.CreateObject("Gone");
  gone.AddComponent<TextField>().Focus();
  Frame();
  EXPECT_TRUE(SDL_IsTextInputActive());
  world.Destroy(gone);
  Frame();
  Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(FrontEnd, AScriptedRunHearsNothingFromTheWindow) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame(false);
  EXPECT_TRUE(pressed.empty());
  EXPECT_FALSE(world.System<Input>().GetKeyDown(Key::Escape));
  EXPECT_FALSE(world.System<Application>().quitRequested());
}

TEST_F(FrontEnd, FrameTimeIsClamped) {
  EXPECT_FLOAT_EQ(fe->FrameTime(), FrameClock::kDefaultStep);  // the first frame
  SDL_Delay(150);  // a stall longer than the clamp (no assertion on how long it took)
  EXPECT_LE(fe->FrameTime(), FrameClock::kMaxStep);
}

TEST_F(FrontEnd, ACaptureShowsTheWorldTheRightWayUp) {
  Object& cam = world.CreateObject("Cam");
  cam.AddComponent<Camera>().backgroundColor = Color::Black();
  Object& box = world.CreateObject("Box");
  box.SetLocalPosition({0, -4, 0});  // near the bottom of the view
  auto& s = box.AddComponent<ShapeRenderer>();
  s.size = {20, 1};
  s.color = Color::Red();
  auto img = fe->Capture(world);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, 200);
  EXPECT_GT(img->At(100, 90)[0], 200) << "red near the bottom";
  EXPECT_LT(img->At(100, 10)[0], 50) << "black near the top";
}

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

TEST_F(FrontEnd, AnUnchangedFrameIsNotDrawnAgainUntilTheWorldOrTheWindowChanges) {
  world.CreateObject("Cam").AddComponent<Camera>();
  Object& box = world.CreateObject("Box");
  box.AddComponent<ShapeRenderer>().size = {2, 2};
  fe->Present(world);
  const int64_t first = fe->framesPresented();
  fe->Present(world);
  EXPECT_EQ(fe->framesPresented(), first) << "nothing moved";
  box.SetLocalPosition({1, 0, 0});
  fe->Present(world);
  EXPECT_EQ(fe->framesPresented(), first + 1);
  Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED));  // uncovered: drawn again as it is
  Frame();
  fe->Present(world);
  EXPECT_EQ(fe->framesPresented(), first + 2);
  ASSERT_TRUE(fe->Capture(world));  // leaves its own frame in the back buffer
  fe->Present(world);
  EXPECT_EQ(fe->framesPresented(), first + 3);
}

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

// A large picture is decoded away from the frame; the first frame of a
// world waits for it (within a bound) so that the game does not open on a
// screen without it, and only the first frame does.
TEST_F(FrontEnd, AWorldsFirstFrameShowsItsLargePicturesWholeAndLaterFramesDoNotWait) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("kudak-first-frame-" + std::to_string(::getpid()))).string();
  ASSERT_TRUE(Files::MakeDirectories(dir));
  auto red = [](int, int, uint8_t* p) { p[0] = 255, p[3] = 255; };
  ASSERT_TRUE(SavePng(Files::Join(dir, "first.png"), test::MakePicture(600, 600, red)));
  ASSERT_TRUE(SavePng(Files::Join(dir, "later.png"), test::MakePicture(600, 600, red)));
  auto source = std::make_shared<DirectorySource>(dir);
  AssetCache cache;
  world.CreateObject("Cam").AddComponent<Camera>();
  world.CreateObject("First").AddComponent<SpriteRenderer>().sprite = LoadAsset<SpriteAsset>(cache, source, "first.png");
  fe->Present(world);
  EXPECT_FALSE(fe->painter().preparing()) << "the first frame waited for its picture";
  EXPECT_TRUE(fe->shownWhole());

  Object& later = world.CreateObject("Later");
  later.SetLocalPosition({1, 0, 0});
  later.AddComponent<SpriteRenderer>().sprite = LoadAsset<SpriteAsset>(cache, source, "later.png");
  fe->Present(world);
  EXPECT_TRUE(fe->painter().preparing()) << "a later frame is not held up by a picture on its way";
  EXPECT_FALSE(fe->shownWhole());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kudak

namespace kudak {
namespace {

// The first scene's large pictures, named when the front end opens, are
// decoded while it starts, at the scale the painter then asks for: its
// first frame takes that decode rather than making its own.
TEST(FrontEndAhead, TheFirstFrameTakesThePicturesDecodedWhileTheWindowOpened) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("kudak-ahead-fe-" + std::to_string(::getpid()))).string();
  ASSERT_TRUE(Files::MakeDirectories(dir));
  const std::string path = Files::Join(dir, "intro.png");
  ASSERT_TRUE(SavePng(path, test::MakePicture(900, 500, [](int, int, uint8_t* p) { p[2] = 255, p[3] = 255; })));
  detail::PicturesAhead::Drop();
  DesktopFrontEnd::Options o;
  o.width = 200;
  o.height = 100;
  o.vsync = false;
  o.picturesAhead = {path, Files::Join(dir, "gone.png")};
  std::string error;
  auto fe = DesktopFrontEnd::Open(o, error);
  ASSERT_TRUE(fe) << error;
  EXPECT_EQ(detail::PicturesAhead::held(), 1u) << "a missing file is left out";
  World world;
  fe->Attach(world);
  world.CreateObject("Cam").AddComponent<Camera>();
  AssetCache cache;
  world.CreateObject("Intro").AddComponent<SpriteRenderer>().sprite =
      LoadAsset<SpriteAsset>(cache, std::make_shared<DirectorySource>(dir), "intro.png");
  fe->Present(world);
  EXPECT_TRUE(fe->shownWhole());
  EXPECT_EQ(detail::PicturesAhead::held(), 0u) << "taken, at the scale the painter wanted";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kudak
