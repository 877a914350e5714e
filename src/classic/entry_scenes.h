// The classic world's own way in, without the main menu: the start-up that
// asks the back end how long the intro clip runs (`introToMain`), the
// automatic loader of the hub (`introAuto`), the intro video
// (`VideoController`), the word intro with its nine touchable letters
// (`intro`) and two loaders for buttons (`loading`, `loadscene`).
#pragma once

#include <array>
#include <string>

#include "classic/own_touch.h"
#include "platform/anim/state_animation.h"
#include "platform/core/component.h"
#include "platform/io/http.h"
#include "platform/ui/slider.h"

namespace kudak {

class introToMain : public Component {
  KUDAK_COMPONENT(introToMain)

  // The clip time in an answer's body, seconds; 0 for anything that is not
  // a plain finite decimal of at most an hour.
  static float ParseClipTime(const std::string& body);

  inline static float newtime = 0;

  Ref<Object> levelloader;
  std::string textFromWWW;  // run time

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override { touch_.Disable(); }
  void OnDestroy() override { request_.Release(); }

  void LoadScene();
  void LoadScene2();
  void LoadScene3();

 private:
  Sequence Start_Co();
  Sequence Fetch_Co();
  OwnTouch touch_;
  HttpRequest request_;
};

class introAuto : public Component {
  KUDAK_COMPONENT(introAuto)

  Ref<Object> loadingScreen;
  Ref<Slider> slider;

  void Fields(FieldVisitor& v) override;
  void Start() override { StartSequence(Load_Co()); }

 private:
  Sequence Load_Co();
};

class VideoController : public Component {
  KUDAK_COMPONENT(VideoController)

  // Whether an operating-system description names a platform that plays
  // the clip: Android 6 .. 11 ("API-23" .. "API-30"), "Windows", and the
  // desktop this game runs on ("Linux").
  static bool PlaysVideoOn(const std::string& operatingSystem);

  inline static float mytime = 0;

  Ref<Object> videoplayer;
  Ref<Object> Bksound;
  Ref<Object> hobabb;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;

  void Videostop();
  void showhobab();

 private:
  Sequence EndTimer_Co();
  Sequence Videostop_Co(float after);
  void LoadMain();
  bool leaving_ = false;
};

class intro : public Component {
  KUDAK_COMPONENT(intro)

  Ref<Object> kamrang, Word, Pronunciation;
  Ref<StateAnimation> gardone, WordDestroy;
  std::array<Ref<Object>, 9> g;  // the scene's g1 .. g9

  void Fields(FieldVisitor& v) override;
  void Start() override;

 private:
  Sequence Timeline_Co();
  void SetLetterAreas(bool on);
};

class loading : public Component {
  KUDAK_COMPONENT(loading)
  void Methods(MethodVisitor& m) override;
  void go2LevelAsync(const std::string& lName);

 private:
  SequenceHandle go_;
};

class loadscene : public Component {
  KUDAK_COMPONENT(loadscene)
  void Methods(MethodVisitor& m) override;
  void Update() override;
  void go2LevelAsync(const std::string& lName);

 private:
  SequenceHandle go_;
};

}  // namespace kudak
