/*
 * Prepares a world to work with the platform's own component types. It first gives the scene
 * manager a function that lists the pictures a rig needs, then enters the component types in the
 * world's registry. The listing function runs later, when the scene manager calls it, and works
 * only from its arguments; it captures nothing, so it does not depend on this call's locals.
 */
#include "platform/builtin_components.h"

#include "platform/audio/audio_source.h"
#include "platform/video/video_player.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "platform/scene/asset_library.h"
#include "platform/scene/scene_manager.h"
#include "platform/physics/hit_area.h"
#include "platform/ui/list_view.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/physics2d.h"
#include "platform/render/shape_renderer.h"
#include "platform/anim/show_after.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/render/sprite_renderer.h"
#include "platform/anim/state_animation.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/scrollbar.h"
#include "platform/gesture/pinned_rotation_gesture.h"
#include "platform/gesture/rotation_applier.h"

namespace kudak {

void RegisterBuiltinComponents(World& world) {
  world.System<SceneManager>().NamePicturesOf(
      ".rig", [](AssetLibrary& library, const std::shared_ptr<const AssetSource>& source, const std::string& path) {
        std::vector<std::string> pictures;
        // A rig that does not load yields an empty list instead of an error. Otherwise the rig's
        // own picture comes first, then one name per part in part order: three parts give four
        // names. Repeated names are not removed here.
        if (Rig rig = library.Load<RigAsset>(source, path)) {
          pictures.push_back(rig->picture);
          for (const RigPart& part : rig->parts) pictures.push_back(part.sprite);
        }
        return pictures;
      });
  // Register takes the type as a template argument, so a component added to this list also needs
  // its header included above.
  ComponentRegistry& r = world.Registry();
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
  r.Register<TextField>();
  r.Register<Slider>();
  r.Register<Scrollbar>();
  r.Register<ShowAfter>();
  r.Register<BoxCollider2D>();
  r.Register<CircleCollider2D>();
  r.Register<PolygonCollider2D>();
  r.Register<Rigidbody2D>();
  r.Register<AudioSource>();
  r.Register<VideoPlayer>();
  r.Register<ParticleSystem>();
  r.Register<ListView>();
  r.Register<SkeletalAnimation>();
  r.Register<StateAnimation>();
  r.Register<PinnedRotationGesture>();
  r.Register<RotationApplier>();
}

}  // namespace kudak
