// A keyboard-driven scene loader for testing: the first release of Space
// shows a waiting message, and 3 s later loads the configured scene in the
// background; the message pulses while it waits.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class SceneLoader : public Component {
  KUDAK_COMPONENT(SceneLoader)

  bool loadScene = false;
  std::string scene;
  Ref<Text> loadingText;

  void Fields(FieldVisitor& v) override {
    v("loadScene", loadScene);
    v("scene", scene);
    v("loadingText", loadingText);
  }
  void Update() override;

 private:
  Sequence Load_Co();
};

}  // namespace kudak
