// A one-line text entry. Tapping the field (its Button calls Focus) makes
// it the one that takes typed text: what the input system reports as typed
// (input.h: the desktop's text input, a scenario's `type`) is appended,
// and Backspace takes off the last character. Only one field in the world
// is focused at a time.
//
// `contentType` filters what is typed: "text" keeps everything printable;
// "digits" keeps digits only, and "phone" digits and a leading "+"; both
// take Persian (۰..۹) and Arabic-Indic (٠..٩) digits as ASCII ones, which
// is what the keyboards of the app's users type. Line breaks and other
// control characters never enter a field. `maxCharacters` counts
// characters (code points), not bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace kudak {

class TextField : public Component {
  KUDAK_COMPONENT(TextField)

  Ref<Text> textComponent;  // shows the value; the placeholder while empty and not focused
  std::string value;
  std::string placeholder;
  std::string contentType = "text";  // "text", "digits" or "phone"
  int maxCharacters = 40;
  bool focused = false;

  void Fields(FieldVisitor& v) override {
    v("textComponent", textComponent);
    v("value", value);
    v("placeholder", placeholder);
    v("contentType", contentType);
    v("maxCharacters", maxCharacters);
    v("focused", focused);
  }
  void Methods(MethodVisitor& m) override {
    m("Focus", [this] { Focus(); });
    m("Blur", [this] { Blur(); });
  }
  void Start() override;
  void Update() override;

  void Focus();
  void Blur();
  void SetValue(std::string_view text);
  // Appends typed text as the field's rules allow.
  void Append(std::string_view typed);
  void EraseLast();

  // `typed` as a field of this content type keeps it, up to `room` characters.
  static std::string Filter(std::string_view typed, std::string_view contentType, size_t room, bool atStart);
  static size_t Characters(std::string_view text);

 private:
  void Show();
};

}  // namespace kudak
