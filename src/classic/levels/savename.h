// The player's name: entered once in an input field and shown from then
// on. Both preference keys are named by the scene: `classSave` holds 2 once
// a name was saved, `nameOfText` the name. The name is the child's own
// data: it stays in the preference store on the device and is never
// logged. A name longer than kMaxCharacters is cut there; a name of
// blanks only saves nothing, so a stray tap on OK keeps the stored one
// (and the field shows it again).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace kudak {

class Text;
class TextField;

class savename : public Component {
  KUDAK_COMPONENT(savename)

  static constexpr size_t kMaxCharacters = 24;
  // The name as it is stored: surrounding blanks gone, at most
  // kMaxCharacters characters; empty when nothing is worth keeping.
  static std::string Cleaned(std::string_view typed);

  std::string nameOfText;
  std::string classSave;
  Ref<Text> nameOfuser;
  Ref<TextField> input;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override { m("SaveUsername", [this] { SaveUsername(); }); }
  void Start() override;
  void SaveUsername();
};

}  // namespace kudak
