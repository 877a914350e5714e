/*
 * Lays out levels 5 to 24 as plain data and hands them out as one shared, read-only table. Small
 * builders fill in the pictures and pieces, so that a row reads as names, pictures and places. The
 * rows are made once, on the first request, and later callers get a reference to the same vector.
 * The scene writers walk it in order and pick a writer by each row's activity, so a row has to
 * fill the parts its activity reads. Nothing here checks the rows, so a missing round or a
 * misspelt picture name goes through to the writers unnoticed.
 */
#include "classic_level_table.h"

namespace scenegen {
namespace {

using A = ClassicActivity;

// Three pictures across the screen, in one of a few shapes, so that the
// levels asking "which one?" do not all look alike.
enum class Across { Hill, Valley, Rising, Falling };

// Places a, b and c from left to right at fixed x values and at the heights of the chosen shape.
// Whatever x and y the items came with is overwritten, while name, picture, size and `right` are
// kept. With the usual size of 2.4 the pictures stand 4.4 apart, which leaves a gap of 2 units
// between neighbours.
std::vector<ClassicItem> Row(Across shape, const ClassicItem& a, const ClassicItem& b, const ClassicItem& c) {
  std::vector<ClassicItem> items = {a, b, c};
  const double xs[] = {-4.4, 0, 4.4};
  // Heights are listed left to right. Rising climbs by 0.9 a step, from -1.4 over -0.5 to 0.4, and
  // Falling is the same list turned round.
  const double hill[] = {-0.8, -0.2, -0.8}, valley[] = {0.2, -1.4, 0.2}, rising[] = {-1.4, -0.5, 0.4};
  const double falling[] = {0.4, -0.5, -1.4};
  // Falling is the last branch and takes whatever is not named before it, so a new shape needs its
  // own test here or it will be laid out as Falling.
  const double* ys = shape == Across::Hill     ? hill
                     : shape == Across::Valley ? valley
                     : shape == Across::Rising ? rising
                                               : falling;
  for (size_t i = 0; i < 3; ++i) {
    items[i].x = xs[i];
    items[i].y = ys[i];
  }
  return items;
}

// For use inside Row, which sets the place; on its own the picture would stay at 0, 0. Here
// `right` comes before `size`, the other way round than in At, and bool and double convert into
// each other silently, so a swapped argument still compiles.
ClassicItem Pic(const std::string& name, const std::string& picture, bool right = false, double size = 2.4) {
  return {name, picture, 0, 0, size, right};
}

// For rounds that choose their own places, such as the big and small pictures of level 8, where
// the sizes differ and Row's even spacing would not suit them.
ClassicItem At(const std::string& name, const std::string& picture, double x, double y, double size, bool right = false) {
  return {name, picture, x, y, size, right};
}

ClassicPiece Piece(const std::string& name, const std::string& picture, double x, const std::string& target,
                   double targetX) {
  return {{name, picture, x, 3.1, 1.5, false}, target, targetX};
}

// Built when the table is: the table may be asked for while other files'
// statics are made.
std::vector<ClassicItem> DaySights() {
  // Places are measured along the road, not on the screen, so they may run past the screen's edge.
  // The road slides by 19.2 at most, so the last tulip at 25.6 comes to rest at 6.4 on the screen.
  // The home stands at 23.2, between the last two sights.
  return {
    {"Sight0", "cl_tree", -7.5, -1.3, 2.6}, {"Sight1", "cl_tulip", -3.8, -2.6, 1}, {"Sight2", "cl_tree", 1.5, -1.1, 3},
    {"Sight3", "cl_mushroom", 4.6, -2.7, 1}, {"Sight4", "cl_arrow", 5.8, -1.4, 1.2}, {"Sight5", "cl_sunflower", 11, -1.6, 2},
    {"Sight6", "cl_tulip", 14.6, -2.6, 1}, {"Sight7", "cl_tree", 17.5, -1.1, 3}, {"Sight8", "cl_tulip", 25.6, -2.7, 1}};
}
std::vector<ClassicItem> NightSights() {
  // The x values are those of DaySights, so both roads are spaced alike. The arrow keeps its place
  // too, while the fireflies and the owl float higher than the flowers and mushrooms they replace.
  return {
    {"Sight0", "cl_pine", -7.5, -1.3, 2.6}, {"Sight1", "cl_mushroom", -3.8, -2.7, 1}, {"Sight2", "cl_pine", 1.5, -1.1, 3},
    {"Sight3", "cl_firefly", 4.6, -0.8, 0.8}, {"Sight4", "cl_arrow", 5.8, -1.4, 1.2}, {"Sight5", "cl_owl", 11, -0.6, 1.8},
    {"Sight6", "cl_mushroom", 14.6, -2.7, 1}, {"Sight7", "cl_pine", 17.5, -1.1, 3}, {"Sight8", "cl_firefly", 25.6, -0.6, 0.8}};
}

// Each row is filled by position, in the order of ClassicLevelRow's fields, and parts left off at
// the end stay empty. A Road row therefore needs the two empty braces for rounds and pieces before
// its road. A Sort row still has one round, without items, because WriteSort takes the question's
// guide voice from it.
std::vector<ClassicLevelRow> Rows() {
  // Number and island are the same in every row, and Choose and TapAll pay 10 coins while Sort and
  // Road pay 15. In the Sort rows no piece starts above its own target: the nearest is "Te" in
  // level 24, from 2.4 to 4. That is 1.6 apart, more than the 0.65 + 0.8 = 1.45 at which the two
  // boxes would touch, so a piece that drops straight down misses.
  return {
      {5, A::TapAll, "counting to three", 5, 10, "cl_sky", "cl_star", "cl_l5_bye",
       {{"cl_q_three_balloons", "cl_l5_guide",
         {At("Balloon1", "cl_balloon", -6, 0.4, 2.2, true), At("Teddy", "cl_teddy", -3, -1.8, 2.2),
          At("Balloon2", "cl_balloon", 0, 0.8, 2.2, true), At("Ball", "cl_football", 3, -1.6, 2),
          At("Balloon3", "cl_balloon", 5.6, 0.2, 2.2, true)},
         ""}}},
      {6, A::Choose, "shapes: the circle and the triangle", 6, 10, "cl_sky", "cl_star", "cl_l6_bye",
       {{"cl_q_circle", "cl_l6_guide1",
         Row(Across::Hill, Pic("Square", "cl_square"), Pic("Circle", "cl_circle", true), Pic("Triangle", "cl_triangle")), "cl_l6_circle"},
        {"cl_q_triangle", "cl_l6_guide2",
         Row(Across::Rising, Pic("Triangle", "cl_triangle", true), Pic("Heart", "cl_heart"), Pic("Star", "cl_star_shape")),
         "cl_l6_triangle"}}},
      {7, A::Sort, "colours: each ball into the bucket of its colour", 7, 15, "cl_sky", "cl_star", "cl_l7_bye",
       {{"cl_speech", "cl_l7_guide", {}, ""}},
       {Piece("Red", "cl_ball_red", 2.4, "cl_bucket_red", -6.8), Piece("Blue", "cl_ball_blue", -6.4, "cl_bucket_blue", -3.2),
        Piece("Yellow", "cl_ball_yellow", 6.2, "cl_bucket_yellow", 0.4), Piece("Green", "cl_ball_green", -2, "cl_bucket_green", 4)}},
      {8, A::Choose, "big and small", 8, 10, "cl_sky", "cl_star", "cl_l8_bye",
       {{"cl_q_big", "cl_l8_guide1",
         {At("Small", "cl_elephant", -3.4, -1.6, 1.3), At("Big", "cl_elephant", 2.6, -0.4, 3.6, true)}, "cl_l8_big"},
        {"cl_q_small", "cl_l8_guide2",
         {At("Big", "cl_mouse", -3, -0.4, 3.4), At("Small", "cl_mouse", 3, -1.6, 1.3, true)}, "cl_l8_small"}}},
      {9, A::Sort, "animals and their young", 9, 15, "cl_sky", "cl_star", "cl_l9_bye",
       {{"cl_speech", "cl_l9_guide", {}, ""}},
       {Piece("Calf", "cl_calf", -6.4, "cl_cow_mother", -3.2), Piece("Chick", "cl_chick", -1.6, "cl_hen", 4),
        Piece("Kitten", "cl_cat", 2.4, "cl_cat_mother", -6.8), Piece("Puppy", "cl_dog", 6.2, "cl_dog_mother", 0.4)}},
      {10, A::Choose, "fruits: the watermelon and the strawberry", 10, 10, "cl_sky", "cl_star", "cl_l10_bye",
       {{"cl_q_fruit", "cl_l10_guide1",
         Row(Across::Valley, Pic("Cherries", "cl_cherries"), Pic("Pineapple", "cl_pineapple"), Pic("Watermelon", "cl_watermelon", true)),
         "cl_l10_watermelon"},
        {"cl_q_fruit", "cl_l10_guide2",
         Row(Across::Falling, Pic("Strawberry", "cl_strawberry", true), Pic("Kiwi", "cl_kiwi"), Pic("Peach", "cl_peach")),
         "cl_l10_strawberry"}}},
      {11, A::Choose, "day and night", 11, 10, "cl_night", "cl_star", "cl_l11_bye",
       {{"cl_q_night", "cl_l11_guide1",
         Row(Across::Rising, Pic("Sun", "cl_sun"), Pic("Rainbow", "cl_rainbow"), Pic("Moon", "cl_moon", true)), "cl_l11_moon"},
        {"cl_q_night", "cl_l11_guide2",
         Row(Across::Hill, Pic("Beach", "cl_beach"), Pic("Bed", "cl_bed", true), Pic("Kite", "cl_kite")), "cl_l11_bed"}}},
      {12, A::Choose, "opposites: hot and cold, open and closed", 12, 10, "cl_sky", "cl_star", "cl_l12_bye",
       {{"cl_q_hot", "cl_l12_guide1",
         {At("Cold", "cl_icecream", -3, -0.6, 2.6), At("Hot", "cl_tea", 3, -0.6, 2.6, true)}, "cl_l12_hot"},
        {"cl_q_open", "cl_l12_guide2",
         {At("Open", "cl_book_open", -3, -0.6, 2.6, true), At("Closed", "cl_book_closed", 3, -0.6, 2.6)},
         "cl_l12_open"}}},
      {13, A::Choose, "first letters: be and sin", 13, 10, "cl_sky", "cl_star", "cl_l13_bye",
       {{"cl_letter_be", "cl_l13_guide1",
         Row(Across::Falling, Pic("Duck", "cl_duck"), Pic("Balloon", "cl_balloon", true), Pic("Fish", "cl_fish")), "cl_l13_balloon"},
        {"cl_letter_sin", "cl_l13_guide2",
         Row(Across::Valley, Pic("Car", "cl_car"), Pic("Horse", "cl_horse"), Pic("Apple", "cl_apple", true)), "cl_l13_apple"}}},
      {14, A::Choose, "listening: who makes this sound", 14, 10, "cl_sky", "cl_star", "cl_l14_bye",
       {{"cl_q_listen", "cl_l14_guide1",
         {At("Sheep", "cl_sheep", -5, -0.2, 2.4), At("Dog", "cl_dog", 0, -1.4, 2.4, true),
          At("Hen", "cl_hen", 5, -0.2, 2.4)},
         "cl_l14_dog"},
        {"cl_q_listen", "cl_l14_guide2",
         {At("Horse", "cl_horse", -5, -1.4, 2.4), At("Rooster", "cl_rooster", 0, -0.2, 2.4, true),
          At("Cow", "cl_cow", 5, -1.4, 2.4)},
         "cl_l14_rooster"}}},
      {15, A::Choose, "numbers: five and ten", 15, 10, "cl_sky", "cl_star", "cl_l15_bye",
       {{"cl_q_five", "cl_l15_guide1",
         Row(Across::Hill, Pic("Three", "cl_card_3"), Pic("Five", "cl_card_5", true), Pic("Eight", "cl_card_8")), "cl_l15_five"},
        {"cl_q_ten", "cl_l15_guide2",
         Row(Across::Valley, Pic("Ten", "cl_card_10", true), Pic("Seven", "cl_card_7"), Pic("Two", "cl_card_2")), "cl_l15_ten"}}},
      {16, A::Choose, "listening: the car's horn and the train's whistle", 16, 10, "cl_sky", "cl_star", "cl_l16_bye",
       {{"cl_q_listen", "cl_l16_guide1",
         Row(Across::Falling, Pic("Plane", "cl_plane"), Pic("Train", "cl_train"), Pic("Car", "cl_car", true)), "cl_l16_car"},
        {"cl_q_listen", "cl_l16_guide2",
         Row(Across::Rising, Pic("Train", "cl_train", true), Pic("Boat", "cl_boat"), Pic("Bike", "cl_bike")), "cl_l16_train"}}},
      {17, A::Sort, "shapes: each shape into its hole", 17, 15, "cl_sky", "cl_balloon", "cl_l17_bye",
       {{"cl_speech", "cl_l17_guide", {}, ""}},
       {Piece("Circle", "cl_circle", 6.2, "cl_hole_circle", -6.8), Piece("Square", "cl_square", 2.4, "cl_hole_square", -3.2),
        Piece("Triangle", "cl_triangle", -6.4, "cl_hole_triangle", 0.4), Piece("Star", "cl_star_shape", -1.6, "cl_hole_star", 4)}},
      {18, A::Choose, "colours: red and green", 18, 10, "cl_sky", "cl_star", "cl_l18_bye",
       {{"cl_q_red", "cl_l18_guide1",
         Row(Across::Rising, Pic("Blue", "cl_paint_blue"), Pic("Red", "cl_paint_red", true), Pic("Yellow", "cl_paint_yellow")),
         "cl_l18_red"},
        {"cl_q_green", "cl_l18_guide2",
         Row(Across::Hill, Pic("Purple", "cl_paint_purple"), Pic("Orange", "cl_paint_orange"), Pic("Green", "cl_paint_green", true)),
         "cl_l18_green"}}},
      {19, A::Road, "animals and their young: the chick finds its mother", 19, 15, "cl_sky", "cl_sun", "cl_l19_bye",
       {}, {},
       {"cl_walk_chick", "cl_hen", "cl_corn", "cl_l19_guide", "cl_l19_home", DaySights()}},
      {20, A::TapAll, "big and small: the small fish", 20, 10, "cl_sky", "cl_star", "cl_l20_bye",
       {{"cl_q_small_fish", "cl_l20_guide",
         {At("Small1", "cl_tropical_fish", -6, -1.4, 1.2, true), At("Big1", "cl_tropical_fish", -3, 0.4, 3),
          At("Small2", "cl_tropical_fish", 0.4, -1.8, 1.2, true), At("Big2", "cl_tropical_fish", 3.4, 0.2, 3),
          At("Small3", "cl_tropical_fish", 6, -1.2, 1.2, true)},
         ""}}},
      {21, A::TapAll, "fruits among vegetables", 21, 10, "cl_sky", "cl_star", "cl_l21_bye",
       {{"cl_q_fruit", "cl_l21_guide",
         {At("Banana", "cl_banana", -6.2, 0.8, 2, true), At("Carrot", "cl_carrot", -3.6, -1.6, 2),
          At("Peach", "cl_peach", -1.2, 0.8, 2, true), At("Broccoli", "cl_broccoli", 1.2, -1.6, 2),
          At("Cherries", "cl_cherries", 3.6, 0.8, 2, true), At("Strawberry", "cl_strawberry", 5.4, -1.4, 2, true)},
         ""}}},
      {22, A::Road, "day and night: the rabbit goes home to sleep", 22, 15, "cl_night", "cl_moon", "cl_l22_bye",
       {}, {},
       {"cl_walk_rabbit", "cl_hut", "cl_carrot", "cl_l22_guide", "cl_l22_home", NightSights()}},
      {23, A::TapAll, "opposites: happy and sad", 23, 10, "cl_sky", "cl_star", "cl_l23_bye",
       {{"cl_q_happy", "cl_l23_guide",
         {At("Happy1", "cl_happy", -5.6, -1, 2, true), At("Sad1", "cl_sad", -2.8, 0.6, 2),
          At("Happy2", "cl_happy", 0, -1.4, 2, true), At("Sad2", "cl_sad", 2.8, 0.6, 2),
          At("Happy3", "cl_happy", 5.4, -0.6, 2, true)},
         ""}}},
      {24, A::Sort, "first letters: each picture onto its first letter", 24, 15, "cl_sky", "cl_star", "cl_l24_bye",
       {{"cl_speech", "cl_l24_guide", {}, ""}},
       {Piece("Mim", "cl_fish", -1.6, "cl_tile_mim", -6.8), Piece("Alef", "cl_horse", 6.2, "cl_tile_alef", -3.2),
        Piece("Khe", "cl_bear", -6.4, "cl_tile_khe", 0.4), Piece("Te", "cl_egg", 2.4, "cl_tile_te", 4)}},
  };
}

}  // namespace

// The reference stays valid until the program ends, so callers may keep it or pointers to its
// rows. The order of the rows is the order in which the scenes get written.
const std::vector<ClassicLevelRow>& ClassicLevelTable() {
  // A static inside the function is made on the first call, so it is ready even when another
  // file's static asks for it during start-up. A table at file level could still be empty then.
  static const std::vector<ClassicLevelRow> table = Rows();
  return table;
}

// The writers use this as the scene's file name, so 7 gives "classic_level_7" and the file
// "classic_level_7.scene". The number is not checked against the table, and levels 1 to 4 have
// scene names of their own.
std::string ClassicLevelScene(int number) { return "classic_level_" + std::to_string(number); }

}  // namespace scenegen
