// Small scene helpers: the letterbox for screens narrower than 16:9, a
// position label, and two buttons that open a web page.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kudak {

// Sits on a camera. On a screen narrower than 16:9 the camera's viewport
// keeps 16:9 with equal bars above and below; wider screens are unchanged.
class DifferentAspectRatio : public Component {
  KUDAK_COMPONENT(DifferentAspectRatio)
  void Start() override;
};

// Shows the parent's world X and Y through a format with two placeholders
// ({0} and {1}); the Arabic format when the system language is Arabic.
class SpriteText : public Component {
  KUDAK_COMPONENT(SpriteText)

  std::string MyText = "{0} , {1}";
  std::string MytextArabic = "{0} , {1}";

  void Fields(FieldVisitor& v) override {
    v("MyText", MyText);
    v("MytextArabic", MytextArabic);
  }
  void Start() override;
  static std::string Format(const std::string& format, float x, float y);
};

class Openurl : public Component {
  KUDAK_COMPONENT(Openurl)

  std::string myUrl;
  void Fields(FieldVisitor& v) override { v("myUrl", myUrl); }
  void Methods(MethodVisitor& m) override { m("OpenURL", [this] { OpenURL(); }); }
  void OpenURL();
};

class opensite : public Component {
  KUDAK_COMPONENT(opensite)

  std::string TargetSite;
  void Fields(FieldVisitor& v) override { v("TargetSite", TargetSite); }
  void Methods(MethodVisitor& m) override { m("OpenMySite", [this] { OpenMySite(); }); }
  void OpenMySite();
};

}  // namespace kudak
