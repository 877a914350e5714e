#include "kit/fading_screen.h"

#include "platform/core/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/anim/tween.h"
#include "platform/core/world.h"
#include "kit/service_instance.h"

namespace kudak {

void FadingScreen::Awake() {
  ClaimServiceInstance(instance, *this);
  // A cover is never up when a scene starts.
  if (Object* root = fadingLayerRoot.Get()) root->SetActive(false);
  if (Image* img = fadingScreen.Get()) img->object().SetActive(false);
}

void FadingScreen::Update() {
  if (world().System<Input>().GetDevelopmentKeyDown(Key::F)) LoadFadingScreen({}, {}, 0);
}

void FadingScreen::LoadSceneFaded(const std::string& scene) {
  auto load = [scene] {
    if (World* w = World::Current()) w->System<SceneManager>().LoadScene(scene);
  };
  if (FadingScreen* fade = instance.Get()) fade->LoadFadingScreen(load, {}, 0);
  else load();
}

void FadingScreen::LoadFadingScreen(Action onShowComplete, Action onHideComplete, float delay) {
  Image* img = fadingScreen.Get();
  if (Object* root = fadingLayerRoot.Get()) root->SetActive(true);
  if (!img) {
    // Without its image the fade cannot cover anything; the actions still
    // run at their times so callers go on.
    Invoke(onShowComplete);
    Invoke(onHideComplete);
    return;
  }
  Color c = img->color;
  img->color = c.WithAlpha(0);
  img->object().SetActive(true);
  Ref<Image> ref = img;
  TweenColor(*img, c.WithAlpha(1), 0.5f).OnComplete([ref, c, delay, onShowComplete, onHideComplete] {
    Invoke(onShowComplete);
    Image* im = ref.Get();
    if (!im) return;
    TweenColor(*im, c.WithAlpha(0), 0.5f).SetDelay(delay).OnComplete([ref, onHideComplete] {
      if (Image* i = ref.Get()) i->object().SetActive(false);  // the layer root stays shown
      Invoke(onHideComplete);
    });
  });
}

}  // namespace kudak
