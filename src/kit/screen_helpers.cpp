/*
 * Fits a camera's viewport, fills a position label, and sends two buttons' addresses through
 * ParentalGate. The camera and the label are set once, in Start, so later changes of screen size,
 * language or parent position are not followed.
 */
#include "kit/screen_helpers.h"

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/core/field_path.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/render/text_mesh.h"
#include "kit/parental_gate.h"

namespace kudak {

void DifferentAspectRatio::Start() {
  auto* cam = object().GetComponent<Camera>();
  if (!cam) return;
  auto& s = world().System<Screen>();
  // Screen ratio relative to 16:9: 1024x768 gives 1.333 / 1.778 = 0.75, so the viewport is 0.75
  // high and starts at 0.125.
  float a = (static_cast<float>(s.width) / static_cast<float>(s.height)) / 1.7777778f;
  if (a < 1) cam->viewport = {0, (1 - a) / 2, 1, a};
}

std::string SpriteText::Format(const std::string& format, float x, float y) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // Only the exact {0} and {1} are replaced; other brace text, such as {2}, is copied through
    // unchanged.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && (format[i + 1] == '0' || format[i + 1] == '1')) {
      out += FormatNumber(format[i + 1] == '0' ? x : y);
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

void SpriteText::Start() {
  Object* parent = object().parent();
  Vec3 p = parent ? parent->position() : Vec3{};
  const std::string& fmt = world().System<Application>().systemLanguage == "Arabic" ? MytextArabic : MyText;
  if (auto* mesh = object().GetComponent<TextMesh>()) mesh->text = Format(fmt, p.x, p.y);
}

// Outside addresses are for parents: they open behind the parents' gate.
void Openurl::OpenURL() { ParentalGate::OpenThroughGate(myUrl); }
void opensite::OpenMySite() { ParentalGate::OpenThroughGate(TargetSite); }

}  // namespace kudak
