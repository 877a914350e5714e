/*
 * Maps the profile's fields to preference keys one by one, while Forget and AnyStored walk
 * kAllKeys, so a new key that describes the child must join that array or it outlives a deletion.
 */
#include "rewards/child_profile.h"

#include "platform/core/shown_text.h"
#include "platform/io/prefs.h"

namespace kudak {

bool ChildProfile::ShowsAsText(std::string_view text) { return ShownTextLength(text) >= 0; }

ChildProfile ChildProfile::Read(World& world) {
  Prefs& p = world.System<Prefs>();
  ChildProfile c;
  c.childName = p.GetString(kName);
  c.childAge = p.GetString(kAge);
  c.city = p.GetString(kCity);
  c.phoneNumber = p.GetString(kPhone);
  // Anything but a stored 1 reads as no consent, and Write stores just 1 or 0.
  c.consent = p.GetInt(kConsent) == 1;
  return c;
}

void ChildProfile::Write(World& world) const {
  Prefs& p = world.System<Prefs>();
  p.SetString(kName, childName);
  p.SetString(kAge, childAge);
  p.SetString(kCity, city);
  p.SetString(kPhone, phoneNumber);
  p.SetInt(kConsent, consent ? 1 : 0);
}

void ChildProfile::Forget(World& world) {
  Prefs& p = world.System<Prefs>();
  for (const char* key : kAllKeys) p.DeleteKey(key);
}

bool ChildProfile::AnyStored(World& world) {
  Prefs& p = world.System<Prefs>();
  for (const char* key : kAllKeys)
    if (p.HasKey(key)) return true;
  return false;
}

}  // namespace kudak
