// The back key (Escape) outside the scene controllers: a guard that quits
// only on a second press within 3 s, a back key that opens a fixed scene,
// and quit and restart buttons.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kudak {

class ClickAgainForExit : public Component {
  KUDAK_COMPONENT(ClickAgainForExit)

  Ref<Object> quitobject;  // the hint that a second press quits
  bool clickedBefore = false;

  void Fields(FieldVisitor& v) override {
    v("quitobject", quitobject);
    v("clickedBefore", clickedBefore);
  }
  void Methods(MethodVisitor& m) override { m("Quit", [this] { Quit(); }); }
  void Update() override;
  void Quit();

 private:
  Sequence QuitWindow_Co();
};

class BackAndroid : public Component {
  KUDAK_COMPONENT(BackAndroid)

  std::string MySceneName;
  void Fields(FieldVisitor& v) override { v("MySceneName", MySceneName); }
  // The same for an on-screen button.
  void Methods(MethodVisitor& m) override { m("Back", [this] { Back(); }); }
  void Update() override;
  void Back();
};

class exitapp : public Component {
  KUDAK_COMPONENT(exitapp)
  void Methods(MethodVisitor& m) override { m("exit", [this] { exit(); }); }
  void exit();
};

class resetScene : public Component {
  KUDAK_COMPONENT(resetScene)
  void Methods(MethodVisitor& m) override { m("reset", [this] { reset(); }); }
  void reset();
};

}  // namespace kudak
