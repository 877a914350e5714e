/*
 * Builds scene JSON by joining text pieces, with the struct's fields choosing which objects and
 * keys go in. Objects() writes the services one after another, each ending in a comma, and Scene()
 * wraps that list and any further objects into a whole scene. The pieces are cut in the middle of
 * JSON objects, so each choice must close exactly the brackets its neighbours leave open.
 */
#include "support/services_scene.h"

namespace kudak::test {
namespace {

// Two items a and b give ["a", "b"]; an empty list gives [].
std::string List(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", \"" : "\"") + items[i] + "\"";
  return out + "]";
}

std::string Source(const char* name, bool loop) {
  return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "AudioSource")" +
         (loop ? R"(, "loop": true)" : "") + "}]}";
}

}  // namespace

std::string ServicesScene::Objects() const {
  std::string s = R"({"name": "GameController", "components": [{"type": "GameController", "tutorialIsPlaying": )" +
                  std::string(tutorialIsPlaying ? "true" : "false") + "}]},\n";
  s += R"({"name": "AudioController", "components": [{"type": "AudioController", )";
  if (!bgMusics.empty()) s += R"("bgMusics": )" + List(bgMusics) + ", ";
  if (!sfxMusics.empty()) s += R"("sfxMusics": )" + List(sfxMusics) + ", ";
  s += R"("bgAudioSource": "/AudioController/Music", "sfxSource_1": "/AudioController/Effects1",
          "sfxSource_2": "/AudioController/Effects2", "loopSoundAudioSource": "/AudioController/Loop"}],
       "children": [)" +
       Source("Music", musicLoops) + ", " + Source("Effects1", false) + ", " + Source("Effects2", false) + ", " +
       Source("Loop", musicLoops) + "]},\n";
  if (loadingScreen) {
    s += R"({"name": "LoadingScreen", "components": [{"type": "LoadingScreen", "overlayRoot": "/LoadingScreen/Overlay")";
    // The mascot is chosen twice: here as a path, and below as the child object that path names.
    // Both must follow the same flag.
    s += loadingMascot ? R"(, "nimboraAnimation": "/LoadingScreen/Overlay/Mascot"}],)" : "}],";
    s += R"( "children": [{"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 100}])";
    s += loadingMascot ? R"(, "children": [{"name": "Mascot", "components": [{"type": "SkeletalAnimation"}]}]}]},)"
                       : "}]},";
    s += "\n";
  }
  if (fadingScreen) {
    // The text stops inside the Image component so that a colour can still be added before the
    // brackets close.
    s += R"({"name": "FadingScreen", "components": [{"type": "FadingScreen", "fadingLayerRoot": "/FadingScreen/Layer",
                                                     "fadingScreen": "/FadingScreen/Layer/Image"}],
             "children": [{"name": "Layer", "components": [{"type": "Canvas", "sortingOrder": 90}],
                           "children": [{"name": "Image", "components": [{"type": "RectTransform", "size": [1920, 1080]},
                                                                         {"type": "Image")" +
         (fadeColor.empty() ? "" : R"(, "color": ")" + fadeColor + "\"") + "}]}]}]},\n";
  }
  if (general) s += R"({"name": "General", "components": [{"type": "General"}]},)" "\n";
  return s;
}

std::string ServicesScene::Scene(const std::string& more) const {
  std::string objects = Objects();
  // JSON allows no comma after the last item. The last comma in the text is the one that ends the
  // last service, so this drops it and the newline behind it.
  if (more.empty()) objects.erase(objects.find_last_of(','));
  return R"({"objects": [)" + objects + more + "]}";
}

}  // namespace kudak::test
