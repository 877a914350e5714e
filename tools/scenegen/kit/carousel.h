// A game's own menu: an endless carousel of cells between two arrows,
// under a title, over a full-screen backdrop, with the home button, on a
// canvas of its own (the menu root starts hidden; the game shows it).
// Three cells are in view, so the arrows move the centre by one cell. A
// right-to-left carousel (letters, as they are read) is mirrored with each
// cell mirrored back, and its "Next" arrow is the left one.
#pragma once

#include <string>

#include "kit/objects.h"
#include "kit/ui.h"

namespace scenegen::kit {

struct CarouselMenu {
  Path root;                  // the menu root's path: "/" + canvas + "/MenuRoot"
  std::string menuComponent;  // the carousel component on the menu root
  Json cellComponent;         // the cell's component, its fields relative to the cell ("./Content/...")
  Json content;               // the cell content's children
  double cellWidth, cellHeight;
  double carouselWidth;
  std::string title;
  std::string background;
  int sortingOrder;
  bool rightToLeft = false;
  double spacing = 420;     // between cell centres; three spacings are in view
  Json menuFields = Json::object();  // further fields of the carousel component
};

Json CarouselMenuCanvas(const CarouselMenu& menu, const Controller& game);

}  // namespace scenegen::kit
