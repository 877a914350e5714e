#include "platform/builtin_components.h"

#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/component_registry.h"
#include "platform/shape_renderer.h"
#include "platform/show_after.h"
#include "platform/sprite_renderer.h"
#include "platform/text_mesh.h"
#include "platform/ui_widgets.h"

namespace kudak {

void RegisterBuiltinComponents(ComponentRegistry& r) {
  r.Register<Camera>();
  r.Register<SpriteRenderer>();
  r.Register<ShapeRenderer>();
  r.Register<TextMesh>();
  r.Register<Canvas>();
  r.Register<RectTransform>();
  r.Register<CanvasGroup>();
  r.Register<Image>();
  r.Register<Text>();
  r.Register<Button>();
  r.Register<Slider>();
  r.Register<Scrollbar>();
  r.Register<ShowAfter>();
}

}  // namespace kudak
