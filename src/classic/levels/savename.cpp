#include "classic/levels/savename.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

namespace kudak {

void savename::Fields(FieldVisitor& v) {
  v("nameOfText", nameOfText);
  v("classSave", classSave);
  v("nameOfuser", nameOfuser);
  v("input", input);
}

void savename::Start() {
  if (!nameOfuser) return;
  Prefs& prefs = world().System<Prefs>();
  nameOfuser->text = !classSave.empty() && prefs.GetInt(classSave) == 2 ? prefs.GetString(nameOfText) : std::string();
}

// Every preference write is committed at once, so the name is on disk
// when this returns.
void savename::SaveUsername() {
  if (classSave.empty() || nameOfText.empty()) {
    Log::Warning("savename: no key names; nothing saved");
    return;
  }
  const std::string name = input ? input->value : std::string();
  Prefs& prefs = world().System<Prefs>();
  prefs.SetInt(classSave, 2);
  prefs.SetString(nameOfText, name);
  if (nameOfuser) nameOfuser->text = name;
}

}  // namespace kudak
