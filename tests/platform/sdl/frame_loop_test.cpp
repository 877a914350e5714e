#include <gtest/gtest.h>

#include "platform/sdl/frame_loop.h"

namespace kudak {
namespace {

// On the desktop the loop runs the frames in the caller and returns after
// the first one that answers false, so what follows the loop (shutting the
// world down before the window) still runs.
TEST(FrameLoop, RunsFramesUntilOneAnswersFalseThenReturns) {
  int frames = 0;
  RunFrames([&] { return ++frames < 3; });
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace kudak
