/*
 * Checks the easing functions from three sides: sampled values, behaviour at the ends, and names.
 * A table of curve, input and expected output feeds one parameterized test, which calls Evaluate
 * once per row. The plain tests then walk the enum by number, so they rely on the curves being
 * numbered from 0 without gaps up to kEaseCount. The tests share no mutable state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/anim/ease.h"

namespace kudak {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Reference values of the standard curves, computed in double precision.
// The back rows include each curve's extreme (about 10% beyond 0 or 1).
constexpr float kTolerance = 1e-5f;
// The in-out rows for sine, quad, cubic, quart, expo, circ and bounce at 0.25 are half the
// matching In value at 0.50: InOutQuad gives 0.125 from 0.25 / 2. Back and elastic do not follow
// that rule, so their in-out rows cannot be derived this way. OutBack is sampled at 0.58 because
// it mirrors InBack at 0.42: 1 - (-0.100004) = 1.100004.
constexpr EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.250000f}, {Ease::Linear, 0.50f, 0.500000f}, {Ease::Linear, 0.75f, 0.750000f},
    {Ease::InSine, 0.25f, 0.076120f}, {Ease::InSine, 0.50f, 0.292893f}, {Ease::InSine, 0.75f, 0.617317f},
    {Ease::OutSine, 0.25f, 0.382683f}, {Ease::OutSine, 0.50f, 0.707107f}, {Ease::OutSine, 0.75f, 0.923880f},
    {Ease::InOutSine, 0.25f, 0.146447f}, {Ease::InOutSine, 0.50f, 0.500000f}, {Ease::InOutSine, 0.75f, 0.853553f},
    {Ease::InQuad, 0.25f, 0.062500f}, {Ease::InQuad, 0.50f, 0.250000f}, {Ease::InQuad, 0.75f, 0.562500f},
    {Ease::OutQuad, 0.25f, 0.437500f}, {Ease::OutQuad, 0.50f, 0.750000f}, {Ease::OutQuad, 0.75f, 0.937500f},
    {Ease::InOutQuad, 0.25f, 0.125000f}, {Ease::InOutQuad, 0.50f, 0.500000f}, {Ease::InOutQuad, 0.75f, 0.875000f},
    {Ease::InCubic, 0.25f, 0.015625f}, {Ease::InCubic, 0.50f, 0.125000f}, {Ease::InCubic, 0.75f, 0.421875f},
    {Ease::OutCubic, 0.25f, 0.578125f}, {Ease::OutCubic, 0.50f, 0.875000f}, {Ease::OutCubic, 0.75f, 0.984375f},
    {Ease::InOutCubic, 0.25f, 0.062500f}, {Ease::InOutCubic, 0.50f, 0.500000f}, {Ease::InOutCubic, 0.75f, 0.937500f},
    {Ease::InQuart, 0.25f, 0.003906f}, {Ease::InQuart, 0.50f, 0.062500f}, {Ease::InQuart, 0.75f, 0.316406f},
    {Ease::OutQuart, 0.25f, 0.683594f}, {Ease::OutQuart, 0.50f, 0.937500f}, {Ease::OutQuart, 0.75f, 0.996094f},
    {Ease::InOutQuart, 0.25f, 0.031250f}, {Ease::InOutQuart, 0.50f, 0.500000f}, {Ease::InOutQuart, 0.75f, 0.968750f},
    {Ease::InExpo, 0.25f, 0.005524f}, {Ease::InExpo, 0.50f, 0.031250f}, {Ease::InExpo, 0.75f, 0.176777f},
    {Ease::OutExpo, 0.25f, 0.823223f}, {Ease::OutExpo, 0.50f, 0.968750f}, {Ease::OutExpo, 0.75f, 0.994476f},
    {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InOutExpo, 0.50f, 0.500000f}, {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.25f, 0.031754f}, {Ease::InCirc, 0.50f, 0.133975f}, {Ease::InCirc, 0.75f, 0.338562f},
    {Ease::OutCirc, 0.25f, 0.661438f}, {Ease::OutCirc, 0.50f, 0.866025f}, {Ease::OutCirc, 0.75f, 0.968246f},
    {Ease::InOutCirc, 0.25f, 0.066987f}, {Ease::InOutCirc, 0.50f, 0.500000f}, {Ease::InOutCirc, 0.75f, 0.933013f},
    {Ease::InBack, 0.25f, -0.064137f}, {Ease::InBack, 0.42f, -0.100004f}, {Ease::InBack, 0.75f, 0.182590f},
    {Ease::OutBack, 0.25f, 0.817410f}, {Ease::OutBack, 0.58f, 1.100004f}, {Ease::OutBack, 0.75f, 1.064137f},
    {Ease::InOutBack, 0.25f, -0.099682f}, {Ease::InOutBack, 0.50f, 0.500000f}, {Ease::InOutBack, 0.75f, 1.099682f},
    {Ease::InElastic, 0.25f, -0.005524f}, {Ease::InElastic, 0.50f, -0.015625f}, {Ease::InElastic, 0.75f, 0.088388f},
    {Ease::OutElastic, 0.25f, 0.911612f}, {Ease::OutElastic, 0.50f, 1.015625f}, {Ease::OutElastic, 0.75f, 1.005524f},
    {Ease::InOutElastic, 0.25f, 0.011969f}, {Ease::InOutElastic, 0.50f, 0.500000f}, {Ease::InOutElastic, 0.75f, 0.988031f},
    {Ease::InBounce, 0.25f, 0.027344f}, {Ease::InBounce, 0.50f, 0.234375f}, {Ease::InBounce, 0.75f, 0.527344f},
    {Ease::OutBounce, 0.25f, 0.472656f}, {Ease::OutBounce, 0.50f, 0.765625f}, {Ease::OutBounce, 0.75f, 0.972656f},
    {Ease::InOutBounce, 0.25f, 0.117188f}, {Ease::InOutBounce, 0.50f, 0.500000f}, {Ease::InOutBounce, 0.75f, 0.882812f},
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, MatchesTheReferenceCurve) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EaseCase>& row) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, so two rows with the same curve and percentage would
                           // clash. Adding 0.5 before the cast rounds instead of truncating: 0.42
                           // becomes 42.5 and then 42, giving a suffix of _42.
                           return std::string(EaseName(row.param.ease)) + "_" +
                                  std::to_string(static_cast<int>(row.param.t * 100 + 0.5f));
                         });

// The ends are compared exactly, without kTolerance. A plain exponential such as 2^(10t - 10)
// gives about 0.00098 at t = 0, so the expo curves need their ends pinned to pass.
TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);  // clamped, not extrapolated
    EXPECT_EQ(Evaluate(e, 2.0f), 1.0f);
  }
}

// Samples t from 0.01 to 0.99. Step 42 lands on InBack's low point of about -0.100004 and step 58
// on OutBack's high point, so a grid of 100 is fine enough for the 1e-3 tolerance below. Elastic
// curves cannot join the inner list, since the table has InElastic at -0.005524.
TEST(Ease, BackCurvesOvershootAndOthersStayInRange) {
  float inBackMin = 0, outBackMax = 0;
  for (int step = 1; step < 100; ++step) {
    float t = step / 100.0f;
    inBackMin = std::min(inBackMin, Evaluate(Ease::InBack, t));
    outBackMax = std::max(outBackMax, Evaluate(Ease::OutBack, t));
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::InExpo, Ease::OutCirc, Ease::InOutBounce}) {
      EXPECT_GE(Evaluate(e, t), 0.0f) << EaseName(e) << " at " << t;
      EXPECT_LE(Evaluate(e, t), 1.0f) << EaseName(e) << " at " << t;
    }
  }
  EXPECT_NEAR(inBackMin, -0.1f, 1e-3f);
  EXPECT_NEAR(outBackMax, 1.1f, 1e-3f);
}

// Also proves that names are distinct: if two curves shared one, parsing it could give back only
// one of them. Parsing is case-sensitive, and an unknown or empty name yields no value instead of
// falling back to kDefaultEase.
TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(EaseName(e)), e);
  }
  EXPECT_FALSE(ParseEase("outquad").has_value());
  EXPECT_FALSE(ParseEase("").has_value());
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace kudak
