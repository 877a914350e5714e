// The sound card's capture device through SDL: where the sound system does
// not start (an audio driver that is not there) opening fails at once and
// says why, so the recording screen can say the microphone is missing; on
// SDL's dummy driver a device opens, hears only silence, and closes and
// opens again cleanly. Nothing waits for real time.
#include "platform/sdl/sdl_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kudak {
namespace {

struct Driver {
  const char* name;
  const char* driver;
  bool opens;
};
void PrintTo(const Driver& d, std::ostream* os) { *os << d.name; }
class SdlCaptureOn : public ::testing::TestWithParam<Driver> {
 protected:
  void SetUp() override {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    had_ = was != nullptr;
    if (had_) before_ = was;
  }
  void TearDown() override {
    if (had_) setenv("SDL_AUDIODRIVER", before_.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }

 private:
  bool had_ = false;
  std::string before_;
};

TEST_P(SdlCaptureOn, OpensOrSaysWhyNotAndNeverHearsWhatIsNotThere) {
  setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
  SdlCapture mic;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string why;
    EXPECT_EQ(mic.Open(why), GetParam().opens) << why;
    EXPECT_EQ(why.empty(), GetParam().opens) << why;
    for (int16_t s : mic.Read(1.0 / 60)) ASSERT_EQ(s, 0);
    mic.Close();
    EXPECT_TRUE(mic.Read(1.0 / 60).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlCaptureOn,
                         ::testing::Values(Driver{"NoSoundSystem", "no_such_driver", false},
                                           Driver{"Dummy", "dummy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kudak
