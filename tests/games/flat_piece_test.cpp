// The kit's flat piece under both games' options: each row is one game's
// piece, and every behaviour is checked against what its options say.
#include <gtest/gtest.h>

#include <string>

#include "games/alphabet/spiny_alphabet.h"
#include "games/shapes/shape_spiny_tarkib.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "kit/flat_piece.h"
#include "support/case_name.h"
#include "support/game_test.h"
#include "support/piece_rig.h"
#include "support/services_scene.h"
#include "support/wav.h"

namespace kudak {
namespace {

struct PieceCase {
  const char* name;
  const char* type;       // the component
  const char* kindField;  // its kind and spoken name in the scene
  const char* voiceField;
  FlatPiece::Options options;
};

using Hiding = FlatPiece::Options::Hiding;

// What each game's piece is documented to do, written out rather than
// read from its options, so a changed option fails here.
const PieceCase kPieces[] = {
    // A shape hides by switching its animation off, takes touches while
    // sliding in, plays "end-t" when placed and settles below the map.
    {"Shape", "Shape_Spiny_Tarkib", "shapeType", "shapeNameAudio", {Hiding::SwitchedOff, true, "end-t", 4}},
    // A letter's piece hides under a clear colour, takes touches once in
    // its slot, settles a frame after it is placed and stays above the map.
    {"Letter", "Spiny_Alphabet", "alphabetType", "nameAudio", {Hiding::Transparent, false, "", 6}},
};

// Both games' pieces side by side, so a row can also meet the other game's.
std::string PieceObject(const std::string& name, const std::string& type, const std::string& kindField,
                        const std::string& voiceField, int kind, int segment, const std::string& rig, float x) {
  return R"({"name": ")" + name + R"(", "layer": "Shape_Spiny_Tarkib", "position": [)" + std::to_string(x) +
         R"(, 0], "components": [{"type": "SkeletalAnimation", "skeletonData": ")" + rig + R"("},
      {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": ")" + type + R"(", ")" + kindField + R"(": )" + std::to_string(kind) + R"(, "segment": )" +
         std::to_string(segment) + R"(, ")" + voiceField + R"(": "voices/name.wav"}]})";
}

class FlatPieceTest : public test::GameTest, public ::testing::WithParamInterface<PieceCase> {
 protected:
  void SetUp() override {
    const PieceCase& c = GetParam();
    ASSERT_TRUE(test::WriteWav(assetDir() + "/voices/name.wav", 0.3));
    const std::string rig = test::WritePieceRig(assetDir(), "piece");
    const std::string other = c.type == std::string("Spiny_Alphabet") ? "Shape_Spiny_Tarkib" : "Spiny_Alphabet";
    const std::string otherKind = c.type == std::string("Spiny_Alphabet") ? "shapeType" : "alphabetType";
    const std::string otherVoice = c.type == std::string("Spiny_Alphabet") ? "shapeNameAudio" : "nameAudio";
    test::ServicesScene services;  // the audio service says the names
    AddScene("Pieces", services.Scene(
                           PieceObject("A", c.type, c.kindField, c.voiceField, 2, 1, rig, 0) + "," +
                           PieceObject("Twin", c.type, c.kindField, c.voiceField, 2, 1, rig, 2) + "," +
                           PieceObject("OtherSegment", c.type, c.kindField, c.voiceField, 2, 2, rig, 4) + "," +
                           PieceObject("OtherKind", c.type, c.kindField, c.voiceField, 3, 1, rig, 6) + "," +
                           PieceObject("OtherGame", other, otherKind, otherVoice, 2, 1, rig, 8)));
    Boot("Pieces");
    world().Step();
  }
  FlatPiece& Get(const std::string& name) { return *world().FindPath(name)->GetComponent<FlatPiece>(); }
  FlatPiece& piece() { return Get("A"); }
  const FlatPiece::Options& options() { return GetParam().options; }
  bool Hit() { return piece().myCollider->enabled(); }
  std::string Playing() { return std::string(piece().skelAnim->CurrentAnimationName()); }
};

TEST_P(FlatPieceTest, TheGamesPieceCarriesItsOptions) {
  const FlatPiece::Options& o = piece().options();
  EXPECT_EQ(o.hiding, options().hiding);
  EXPECT_EQ(o.touchableWhileSliding, options().touchableWhileSliding);
  EXPECT_EQ(o.placedAnimation, options().placedAnimation);
  EXPECT_EQ(o.placedOrder, options().placedOrder);
}

TEST_P(FlatPieceTest, APieceOnTheMapIsUnseenOnTopAndTakesDrops) {
  piece().correctShapeLocated = true;
  piece().InitializeForOriginalShape();
  EXPECT_FALSE(piece().Visible());
  EXPECT_EQ(piece().DrawOrder(), FlatPiece::kOnTopOrder);
  EXPECT_TRUE(Hit());
  EXPECT_FALSE(piece().correctShapeLocated);
  EXPECT_TRUE(piece().object().activeSelf());
  // Unseen either by a clear colour over a running animation or by the
  // animation switched off.
  const bool transparent = options().hiding == FlatPiece::Options::Hiding::Transparent;
  EXPECT_EQ(piece().skelAnim->enabled(), transparent);
  EXPECT_EQ(piece().skelAnim->color.a, transparent ? 0.0f : 1.0f);
}

TEST_P(FlatPieceTest, ACopyEntersItsSlotSeenAndTakesTouchesAsItsOptionsSay) {
  piece().InitializeForOriginalShape();
  piece().object().SetPosition({-20, 0, 0});
  piece().InitializeForLeftSizeMenu(PositionIndex::LM_2, {-5, 1, 0});
  EXPECT_TRUE(piece().Visible());
  EXPECT_TRUE(piece().skelAnim->enabled());
  EXPECT_EQ(piece().DrawOrder(), FlatPiece::kTrayOrder);
  EXPECT_EQ(piece().positionIndex, PositionIndex::LM_2);
  EXPECT_EQ(Hit(), options().touchableWhileSliding);
  world().Advance(0.3);
  EXPECT_EQ(Hit(), options().touchableWhileSliding) << "still sliding";
  world().Advance(0.3);
  EXPECT_TRUE(Hit());
  EXPECT_EQ(piece().object().position(), Vec3(-5, 1, 0));
}

TEST_P(FlatPieceTest, AHeldCopyPlaysOnTopAndAWrongDropGoesHomeUnhit) {
  piece().InitializeForLeftSizeMenu(PositionIndex::LM_1, {0, 0, 0});
  world().Advance(0.5);
  piece().SetDragOptions();
  EXPECT_FALSE(Hit());
  EXPECT_EQ(piece().DrawOrder(), FlatPiece::kOnTopOrder);
  EXPECT_EQ(Playing(), "play");
  int arrived = 0;
  piece().GoBackToStartPosition({-7, 2, 0}, [&] { ++arrived; });
  EXPECT_EQ(Playing(), "idle");
  world().Advance(0.2);
  EXPECT_FALSE(Hit()) << "a copy travelling home cannot be caught";
  EXPECT_EQ(arrived, 0);
  world().Advance(0.3);
  EXPECT_EQ(arrived, 1);
  EXPECT_TRUE(Hit());
  EXPECT_EQ(piece().DrawOrder(), FlatPiece::kTrayOrder);
  EXPECT_EQ(piece().object().position(), Vec3(-7, 2, 0));
  // Without a callback it still comes home whole.
  piece().SetDragOptions();
  piece().GoBackToStartPosition({0, 0, 0}, {});
  world().Advance(0.5);
  EXPECT_TRUE(Hit());
  EXPECT_EQ(piece().DrawOrder(), FlatPiece::kTrayOrder);
}

TEST_P(FlatPieceTest, APlacedPieceShowsSaysItsNameAndSettlesAtItsPlacedOrder) {
  piece().InitializeForOriginalShape();
  Audio& audio = world().System<Audio>();
  const int before = audio.CountStarts("name");
  piece().CorrectFlatShapeLocated();
  EXPECT_TRUE(piece().correctShapeLocated);
  EXPECT_TRUE(piece().Visible());
  EXPECT_EQ(audio.CountStarts("name"), before + 1);
  if (!options().placedAnimation.empty()) {
    EXPECT_EQ(Playing(), options().placedAnimation);
    world().Advance(0.5);  // the rig's animations last a second
    EXPECT_TRUE(Hit()) << "a piece still takes drops while it plays";
    EXPECT_EQ(piece().DrawOrder(), FlatPiece::kOnTopOrder);
    world().Advance(0.6);
  } else {
    world().Step();
    world().Step();
  }
  EXPECT_FALSE(Hit());
  EXPECT_EQ(piece().DrawOrder(), options().placedOrder);
  EXPECT_EQ(Playing(), "idle");
  EXPECT_TRUE(piece().Visible());
}

TEST_P(FlatPieceTest, ACopyMatchesItsOwnKindAndSegmentAndLooksLikeItsKindInOnePicture) {
  EXPECT_TRUE(piece().Equals(Get("Twin")));
  EXPECT_FALSE(piece().Equals(Get("OtherSegment")));
  EXPECT_FALSE(piece().Equals(Get("OtherKind")));
  EXPECT_FALSE(piece().Equals(Get("OtherGame"))) << "a shape never matches a letter of the same number";
  EXPECT_TRUE(piece().LooksLike(Get("OtherSegment")));
  EXPECT_FALSE(piece().LooksLike(Get("OtherKind")));
  EXPECT_FALSE(piece().LooksLike(Get("OtherGame")));
}

INSTANTIATE_TEST_SUITE_P(BothGames, FlatPieceTest, ::testing::ValuesIn(kPieces),
                         [](const auto& tc) { return test::CaseName(tc.param.name); });

}  // namespace
}  // namespace kudak
