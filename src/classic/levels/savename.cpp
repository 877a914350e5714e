#include "classic/levels/savename.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

namespace kudak {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
// U+200C (zero-width non-joiner) belongs inside Persian words, never at
// their ends; U+00A0 is a blank too.
size_t BlankAt(std::string_view s, size_t i) {
  if (i < s.size() && Blank(s[i])) return 1;
  if (s.substr(i, 2) == "\xC2\xA0") return 2;
  if (s.substr(i, 3) == "\xE2\x80\x8C") return 3;
  return 0;
}
size_t BlankBefore(std::string_view s, size_t end) {
  if (end >= 1 && Blank(s[end - 1])) return 1;
  if (end >= 2 && s.substr(end - 2, 2) == "\xC2\xA0") return 2;
  if (end >= 3 && s.substr(end - 3, 3) == "\xE2\x80\x8C") return 3;
  return 0;
}
std::string_view Trimmed(std::string_view s) {
  while (size_t n = BlankAt(s, 0)) s.remove_prefix(n);
  while (size_t n = BlankBefore(s, s.size())) s.remove_suffix(n);
  return s;
}
}  // namespace

std::string savename::Cleaned(std::string_view typed) {
  // Filtering drops control characters and broken UTF-8 and cuts at a
  // character boundary; what the cut leaves at the end is trimmed again.
  const std::string kept = TextField::Filter(Trimmed(typed), "text", kMaxCharacters, true);
  return std::string(Trimmed(kept));
}

void savename::Fields(FieldVisitor& v) {
  v("nameOfText", nameOfText);
  v("classSave", classSave);
  v("nameOfuser", nameOfuser);
  v("input", input);
}

void savename::Start() {
  Prefs& prefs = world().System<Prefs>();
  const std::string stored =
      !classSave.empty() && prefs.GetInt(classSave) == 2 ? prefs.GetString(nameOfText) : std::string();
  if (nameOfuser) nameOfuser->text = stored;
  if (TextField* f = input.Get()) {
    if (f->maxCharacters <= 0 || static_cast<size_t>(f->maxCharacters) > kMaxCharacters)
      f->maxCharacters = static_cast<int>(kMaxCharacters);
    f->SetValue(stored);  // a parent corrects the name rather than retyping it
  }
}

// Every preference write is committed at once, so the name is on disk
// when this returns.
void savename::SaveUsername() {
  if (classSave.empty() || nameOfText.empty()) {
    Log::Warning("savename: no key names; nothing saved");
    return;
  }
  TextField* f = input.Get();
  if (f) f->Blur();
  const std::string name = Cleaned(f ? f->value : std::string());
  Prefs& prefs = world().System<Prefs>();
  if (name.empty()) {
    Log::Info("savename: no name typed; the stored one is kept");
    // The plate shows what is kept, not the blank that was not saved.
    if (f) f->SetValue(prefs.GetInt(classSave) == 2 ? prefs.GetString(nameOfText) : std::string());
    return;
  }
  prefs.SetInt(classSave, 2);
  prefs.SetString(nameOfText, name);
  if (f) f->SetValue(name);
  if (nameOfuser) nameOfuser->text = name;
}

}  // namespace kudak
