// The classic levels after the first four, one row each: what the child
// does there (the activity, built from the classic level kinds), on what
// pictures, with which voices, where the pieces stand, which island of the
// map it marks and what it pays. The writers in classic_levels_scene.cpp
// turn a row into its scene "classic_level_N".
#pragma once

#include <string>
#include <vector>

namespace scenegen {

enum class ClassicActivity {
  Choose,  // the right picture among others, one or two rounds (animal scene kind)
  TapAll,  // every right picture among others, each counted once (animal scene kind)
  Sort,    // four pieces, each dropped onto its own target (four-piece puzzle kind)
  Road,    // a character carried along a long road home, then a gift carried in (one-piece kind)
};

// A picture to touch, or a piece to drop. Pictures name the classic_levels
// content's pictures without their folder.
struct ClassicItem {
  std::string name, picture;
  double x, y, size;
  bool right = false;  // Choose, TapAll: the one(s) asked for
};

// One question: the picture that asks it (top middle), the spoken guidance,
// the pictures, and the voice said when the right one is touched.
struct ClassicRound {
  std::string question, guide;
  std::vector<ClassicItem> items;
  std::string answer;  // voice; empty: none
};

// Sort: a piece starts on a shelf at its place and belongs on the target
// of its own name, at the bottom.
struct ClassicPiece {
  ClassicItem piece;
  std::string target;  // the target's picture
  double targetX;
};

// Road: the character, its home at the road's end, what it passes on the
// way, and the gift carried into the home once it is there.
struct ClassicRoad {
  std::string character;  // a rig with idle, play, idle-left and idle-right
  std::string home, gift, guide, homeVoice;
  std::vector<ClassicItem> sights;
};

struct ClassicLevelRow {
  int number;  // the level's place in the chain: scene, star, time and lock keys
  ClassicActivity activity;
  std::string aim;  // what the level teaches, for the reader of the table
  int island;
  int coins;
  std::string background;  // "cl_sky" or "cl_night"
  std::string title;       // the floating picture that says goodbye: none of the level's pieces
  std::string goodbye;     // its voice
  std::vector<ClassicRound> rounds;  // Choose: 1 or 2; TapAll: 1
  std::vector<ClassicPiece> pieces;  // Sort: 4
  ClassicRoad road;                  // Road
};

// Levels 5 .. 24, in the order the hub shows them.
const std::vector<ClassicLevelRow>& ClassicLevelTable();

// The scene of level `number` (5 .. 24).
std::string ClassicLevelScene(int number);

}  // namespace scenegen
