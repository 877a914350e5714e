// User-interface objects under a canvas (1920 x 1080 reference units,
// origin at the centre): canvases, pictures, texts and buttons whose taps
// call the scene's controller.
#pragma once

#include <string>
#include <vector>

#include "kit/objects.h"

namespace scenegen::kit {

// Wider and taller than any screen from 4:3 to 21:9 at the canvas's scale
// (4:3 needs 1440 units of height): covers it whole, at a picture's aspect.
inline constexpr double kCoverWidth = 2572, kCoverHeight = 1500;

// The component a scene's buttons call: the object it sits on and its type.
struct Controller {
  std::string name;  // an object at the scene's root
  std::string type;
  Path path() const { return Path("/" + name); }
};

Json Rect(double w, double h);
// A canvas object; a higher sorting order draws above lower ones.
Json Canvas(const std::string& name, int sortingOrder);

Json UiImage(const std::string& name, double x, double y, double w, double h, const std::string& sprite,
             bool raycast = true);
// A right-to-left (Persian) text, or left-to-right with rtl false (numbers).
Json Label(const std::string& name, double x, double y, double w, double h, const std::string& text, double size,
           const std::string& color, bool rtl = true);

// A tap handler list: each method of the controller in turn.
Json Calls(const Controller& c, const std::vector<std::string>& methods);
// A square picture button with these tap handlers (none when null: its
// owner adds them at run time); `flip` mirrors the picture.
Json Button(const std::string& name, double x, double y, double size, const std::string& sprite,
            const Json& onClick = nullptr, bool flip = false);
// A button that plays the controller's click and then calls `method`.
Json UiButton(const std::string& name, double x, double y, double size, const std::string& sprite,
              const Controller& c, const std::string& method);

}  // namespace scenegen::kit
