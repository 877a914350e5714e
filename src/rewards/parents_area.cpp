/*
 * Runs the screen where a parent fills in the child's profile, switches the score board on or off
 * and deletes what is stored. Start copies the stored profile into the fields, and edits and the
 * consent switch stay on the screen until Save has checked and written them. Start, Save and
 * DeleteData can each start a removal of the child's row from the score service; its callback then
 * replaces the message on the screen. Save and DeleteData change the device first, so their local
 * result does not wait for the network.
 */
#include "rewards/parents_area.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "rewards/leader_board_manager.h"
#include "rewards/own_voices.h"
#include "kit/navigation.h"
#include "rewards/score_erasure.h"

namespace kudak {

namespace {
const char* kSaved = "ذخیره شد.";
const char* kSavedNoConsent = "ذخیره شد. جدول امتیازها خاموش است و چیزی فرستاده نمی‌شود.";
const char* kErased = "اطلاعات کودک از این دستگاه و از سرور جدول امتیازها پاک شد.";
const char* kErasedHere = "اطلاعات کودک از این دستگاه پاک شد. سرور در دسترس نبود؛ درخواست پاک کردن دوباره فرستاده می‌شود تا سرور آن را انجام دهد.";
const char* kNothingToErase = "اطلاعاتی از کودک ذخیره نشده است.";
const char* kTakenOff = "ذخیره شد. جدول امتیازها خاموش شد و کودک از جدول امتیازهای سرور برداشته شد.";
const char* kTakenOffLater = "ذخیره شد. جدول امتیازها خاموش شد. سرور در دسترس نبود؛ کودک در اولین فرصت از جدول امتیازهای سرور برداشته می‌شود.";
// A removal left over from an earlier visit, whichever way it was asked for.
const char* kPendingDone = "کودک از جدول امتیازهای سرور برداشته شد.";
// Said after the line above when the parent's recordings went too.
const char* kRecordingsErased = " صداهای ضبط‌شدهٔ شما هم پاک شد.";
const char* kPendingLater = "سرور در دسترس نبود؛ کودک در اولین فرصت از جدول امتیازهای سرور برداشته می‌شود.";

// Lengths count bytes, which here equal characters, since any byte outside '0' to '9' refuses the
// text.
bool Digits(const std::string& s, size_t least, size_t most) {
  if (s.size() < least || s.size() > most) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

void SetField(const Ref<TextField>& field, const std::string& value) {
  if (TextField* f = field.Get()) f->SetValue(value);
}
// An unset field reads as empty text, which Check refuses.
std::string FieldValue(const Ref<TextField>& field) { return field ? field.Get()->value : std::string(); }
}  // namespace

void ParentsArea::Fields(FieldVisitor& v) {
  KitFields(v);
  v.Required("nameField", nameField);
  v.Required("ageField", ageField);
  v.Required("cityField", cityField);
  v.Required("phoneField", phoneField);
  // The references from here on may be unset, so their uses test Get() first.
  v("consentOn", consentOn);
  v("message", message);
  v("confirmDelete", confirmDelete);
  v("recordingsTooOn", recordingsTooOn);
  v("consent", consent);
}

void ParentsArea::Methods(MethodVisitor& m) {
  KitMethods(m);
  m("ToggleConsent", [this] { ToggleConsent(); });
  m("Save", [this] { Save(); });
  m("AskDelete", [this] { AskDelete(); });
  m("CancelDelete", [this] { CancelDelete(); });
  m("ToggleDeleteRecordings", [this] { ToggleDeleteRecordings(); });
  m("DeleteData", [this] { DeleteData(); });
  m("GoHome", [this] { GoHome(); });
  m("OpenVoices", [this] { OpenVoices(); });
}

void ParentsArea::Start() {
  onBackButton = [this] { GoHome(); };
  ChildProfile p = ChildProfile::Read(world());
  SetField(nameField, p.childName);
  SetField(ageField, p.childAge);
  SetField(cityField, p.city);
  SetField(phoneField, p.phoneNumber);
  consent = p.consent;
  ShowConsent();
  // A removal the service has not confirmed is tried again on each visit to this screen.
  std::string pending = ScoreErasure::Pending(world());
  if (!pending.empty())
    StartSequence(ScoreErasure_Co(world(), pending, [this](bool confirmed) { Say(confirmed ? kPendingDone : kPendingLater); }));
}

// Returns the message for the first field that fails, or empty text when all pass. Save calls it
// whatever the consent, so the fields must be filled in even with the board off.
std::string ParentsArea::Check(const ChildProfile& p) {
  // Counted in characters, not bytes: a Persian name of 40 letters takes about 80 bytes in UTF-8
  // and still passes.
  size_t name = TextField::Characters(p.childName), city = TextField::Characters(p.city);
  if (name < 1 || name > 40) return "نام کودک باید ۱ تا ۴۰ حرف باشد.";
  if (!ChildProfile::ShowsAsText(p.childName)) return "نام کودک را فقط با حرف، عدد و فاصله بنویسید.";
  // Digits runs first, so atoi sees at most three digits and cannot overflow. "007" passes as 7,
  // while "000" is refused as 0.
  if (!Digits(p.childAge, 1, 3) || std::atoi(p.childAge.c_str()) < 1 || std::atoi(p.childAge.c_str()) > 120)
    return "سن کودک را با عدد بنویسید.";
  if (city < 1 || city > 40) return "نام شهر باید ۱ تا ۴۰ حرف باشد.";
  if (!ChildProfile::ShowsAsText(p.city)) return "نام شهر را فقط با حرف، عدد و فاصله بنویسید.";
  // One leading plus is left out of the check but stays in the stored number: "+1234" passes with
  // four digits, "++1234" does not.
  std::string phone = p.phoneNumber.starts_with("+") ? p.phoneNumber.substr(1) : p.phoneNumber;
  if (!Digits(phone, 4, 15)) return "شمارهٔ تلفن همراه را با عدد بنویسید، مانند ۰۹۱۲۳۴۵۶۷۸۹.";
  return "";
}

ChildProfile ParentsArea::FromFields() const {
  ChildProfile p;
  p.childName = FieldValue(nameField);
  p.childAge = FieldValue(ageField);
  p.city = FieldValue(cityField);
  p.phoneNumber = FieldValue(phoneField);
  p.consent = consent;
  return p;
}

void ParentsArea::ToggleConsent() {
  consent = !consent;
  ShowConsent();
}

bool ParentsArea::Save() {
  ChildProfile p = FromFields();
  if (std::string wrong = Check(p); !wrong.empty()) {
    Say(wrong);
    Log::Info("parents' area: the profile was not saved (a field is not filled in as asked)");
    return false;
  }
  // Must be read before Write replaces it: the old consent and the old number decide below whether
  // a row has to go.
  const ChildProfile before = ChildProfile::Read(world());
  p.Write(world());
  Log::Info(std::string("parents' area: profile saved, score board ") + (p.consent ? "on" : "off"));
  // With the board on, a removal still waiting for this number would take the child off again.
  if (p.consent) ScoreErasure::Drop(world(), p.phoneNumber);
  // Turning the board off takes her off it as deleting does: the row of the
  // number her reports went under goes.
  if (before.consent && !p.consent && !before.phoneNumber.empty()) {
    Log::Info("parents' area: the score board was turned off; the child's row is taken off it");
    // Shown until the service answers or the attempt fails; the callback then puts the outcome in
    // its place.
    Say(kSavedNoConsent);
    // Uses the number from before this save, because the parent may have changed the number in the
    // same step.
    StartSequence(ScoreErasure_Co(world(), before.phoneNumber,
                                  [this](bool confirmed) { Say(confirmed ? kTakenOff : kTakenOffLater); }));
    return true;
  }
  Say(p.consent ? kSaved : kSavedNoConsent);
  return true;
}

void ParentsArea::AskDelete() {
  // Each time the question opens, deleting the recordings has to be chosen anew.
  deleteRecordings = false;
  if (Object* on = recordingsTooOn.Get()) on->SetActive(false);
  if (Object* o = confirmDelete.Get()) {
    o->SetActive(true);
    // While the question is open, the back button closes it instead of leaving the screen.
    onBackButton = [this] { CancelDelete(); };
  } else {
    // Without a question to show, the data is deleted at once; the recordings stay, as the flag
    // was just cleared.
    DeleteData();
  }
}

// Leaves `deleteRecordings` alone, because DeleteData calls this first to close the question and
// reads the flag afterwards.
void ParentsArea::CancelDelete() {
  if (Object* o = confirmDelete.Get()) o->SetActive(false);
  onBackButton = [this] { GoHome(); };
}

void ParentsArea::ToggleDeleteRecordings() {
  deleteRecordings = !deleteRecordings;
  if (Object* on = recordingsTooOn.Get()) on->SetActive(deleteRecordings);
}

void ParentsArea::DeleteData() {
  CancelDelete();
  const bool recordingsToo = deleteRecordings;
  deleteRecordings = false;
  if (recordingsToo) OwnVoices::RemoveAll(world());
  const std::string also = recordingsToo ? kRecordingsErased : "";
  // The number and whether a profile existed are read before Forget, as the removal request and
  // the message still need them.
  std::string phone = world().System<Prefs>().GetString(ChildProfile::kPhone);
  bool hadProfile = ChildProfile::AnyStored(world());
  ChildProfile::Forget(world());
  // The fields are emptied too, so the deleted values do not stay on the screen, where Save could
  // store them again.
  for (auto* field : {&nameField, &ageField, &cityField, &phoneField}) SetField(*field, "");
  consent = false;
  ShowConsent();
  Log::Info("parents' area: the child's data was deleted from this device");
  // Without a stored number there is no row to ask the service to remove, so no request is
  // started.
  if (phone.empty()) {
    Say((hadProfile ? kErased : kNothingToErase) + also);
    return;
  }
  // The callback holds its own copy of `also`, since it can run after this method has returned.
  StartSequence(
      ScoreErasure_Co(world(), phone, [this, also](bool confirmed) { Say((confirmed ? kErased : kErasedHere) + also); }));
}

void ParentsArea::GoHome() {
  // Switched off before the scene change is asked for, so a second press does not ask for it
  // again.
  canPressBackButton = false;
  world().System<Navigation>().OpenCovered("Main_Menu", 0);
}

void ParentsArea::OpenVoices() {
  canPressBackButton = false;
  world().System<Navigation>().OpenCovered("Parents_Voices", 0);
}

void ParentsArea::Say(const std::string& text) {
  if (Text* t = message.Get()) t->text = text;
}

// Called after each change of `consent` here, so the mark on the screen matches what Save would
// write.
void ParentsArea::ShowConsent() {
  if (Object* on = consentOn.Get()) on->SetActive(consent);
}

}  // namespace kudak
