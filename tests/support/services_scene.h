// The five services that live through every scene change, as the start-up
// scene holds them: the settings controller, the audio service with its
// music, effect and loop sources, the loading overlay, the fading screen
// and General. A test scene starts from these and states only where it
// differs; `Objects()` goes in front of a scene's own objects, `Scene()`
// makes a scene of the services alone (or with a few objects after them).
#pragma once

#include <string>
#include <vector>

namespace kudak::test {

struct ServicesScene {
  bool tutorialIsPlaying = false;
  std::vector<std::string> bgMusics;   // music tracks; none when empty
  std::vector<std::string> sfxMusics;  // the clips of the effect types (click, right, wrong, win)
  bool musicLoops = false;             // the music and loop sources loop by themselves
  bool loadingScreen = true;
  bool loadingMascot = false;  // the overlay's animated mascot (its `nimboraAnimation`)
  bool fadingScreen = true;
  std::string fadeColor;  // the fading screen's colour; the image's default when empty
  bool general = true;

  // The service objects as JSON list items, each followed by a comma.
  std::string Objects() const;
  // {"objects": [services..., more]}; `more` is a JSON list of objects
  // without its brackets.
  std::string Scene(const std::string& more = "") const;
};

}  // namespace kudak::test
