/*
 * Assembles a menu canvas from a CarouselMenu description: one hidden cell as the list's template,
 * the list around it, and the title, arrows and home button beside it. The component on the menu
 * root finds its parts by paths built from m.root, so the object names used here must match those
 * paths.
 */
#include "kit/carousel.h"

#include "kit/furniture.h"

namespace scenegen::kit {

Json CarouselMenuCanvas(const CarouselMenu& m, const Controller& game) {
  Json cell = Hidden("Cell");
  Json content = Obj("Content");
  content["components"] = Json::array({Rect(m.cellWidth, m.cellHeight)});
  content["children"] = m.content;
  cell["components"] = Json::array({Rect(m.cellWidth, m.cellHeight), Comp("Image", {{"color", "#ffffff00"}}),
                                    Comp("Button"), m.cellComponent});
  cell["children"] = Json::array({content});
  // The carousel below is flipped too, and the two flips cancel (-1 * -1 = 1): the cells run from
  // right to left, yet their content reads normally.
  if (m.rightToLeft) cell["scale"] = Vec(-1, 1);
  Json carousel = At("Carousel", 0, -40);
  if (m.rightToLeft) carousel["scale"] = Vec(-1, 1);
  carousel["components"] = Json::array({Rect(m.carouselWidth, 720), Comp("ListView", {{"cellTemplate", "./Cell"},
                                                                                      {"itemSpacing", m.spacing},
                                                                                      {"viewportWidth", 3 * m.spacing}})});
  carousel["children"] = Json::array({cell});
  Json menuRoot = Hidden(m.root.name());
  Json menuFields = {{"listView", m.root / "Carousel"},
                     {"previousButton", m.root / "Previous"},
                     {"nextButton", m.root / "Next"}};
  // Comes after the three standard fields, so a caller's field of the same name replaces the
  // standard one.
  menuFields.update(m.menuFields);
  menuRoot["components"] = Json::array({Comp(m.menuComponent, menuFields)});
  // Only the names swap sides; the paths above still find each arrow by its name.
  const std::string left = m.rightToLeft ? "Next" : "Previous", right = m.rightToLeft ? "Previous" : "Next";
  menuRoot["children"] = Json::array({UiImage("Backdrop", 0, 0, kCoverWidth, kCoverHeight, m.background, true),
                                      Label("Title", 0, 420, 900, 160, m.title, 110, "#5a3e8c"),
                                      carousel,
                                      Button(left, -870, -40, 150, "pictures/shell/button_back.png"),
                                      Button(right, 870, -40, 150, "pictures/shell/button_back.png", nullptr, true),
                                      HomeButton(game)});
  // The canvas takes its name from the root's parent, so the root must sit directly under a
  // top-level canvas for its paths to hold.
  const std::string canvasPath = m.root.parent().name();
  Json canvas = Canvas(canvasPath, m.sortingOrder);
  canvas["children"] = Json::array({menuRoot});
  return canvas;
}

}  // namespace scenegen::kit
