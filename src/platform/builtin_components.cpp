#include "platform/builtin_components.h"

#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/component_registry.h"
#include "platform/hit_area.h"
#include "platform/list_view.h"
#include "platform/particle_system.h"
#include "platform/physics2d.h"
#include "platform/shape_renderer.h"
#include "platform/show_after.h"
#include "platform/skeletal_animation.h"
#include "platform/sprite_renderer.h"
#include "platform/state_animation.h"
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
  r.Register<BoxCollider2D>();
  r.Register<CircleCollider2D>();
  r.Register<PolygonCollider2D>();
  r.Register<Rigidbody2D>();
  r.Register<AudioSource>();
  r.Register<ParticleSystem>();
  r.Register<ListView>();
  r.Register<SkeletalAnimation>();
  r.Register<StateAnimation>();
}

}  // namespace kudak
