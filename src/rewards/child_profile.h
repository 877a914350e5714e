// The child's profile as the score board reads it, and the parent's
// consent to send it. Only the parents' area writes these keys; without
// "scoreConsent" = 1 no score exchange happens, whatever else is stored.
// The name a parent types on the classic turtle level's name plate is the
// child's too: its two keys are the plate's scene data, named here so that
// deleting the child's data reaches them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace kudak {

struct ChildProfile {
  static constexpr const char* kName = "childName";
  static constexpr const char* kAge = "childAge";
  static constexpr const char* kCity = "city";
  static constexpr const char* kPhone = "phoneNumber";
  static constexpr const char* kConsent = "scoreConsent";
  static constexpr const char* kPlateName = "username";
  static constexpr const char* kPlateNameSaved = "usernamesaved";
  // Every key that names or describes the child, and the consent.
  static constexpr std::array<const char*, 7> kAllKeys = {kName, kAge, kCity, kPhone, kConsent, kPlateName,
                                                          kPlateNameSaved};

  std::string childName, childAge, city, phoneNumber;
  bool consent = false;

  static ChildProfile Read(World& world);
  void Write(World& world) const;
  // Clears every key of kAllKeys.
  static void Forget(World& world);
  // Whether any key of kAllKeys is stored.
  static bool AnyStored(World& world);
  // Whether `text` shows as itself on every child's board line, for the
  // name and the city: valid UTF-8 with something besides spaces, and none
  // of what shows nothing or turns the line around (controls, bidi
  // controls and isolates, zero-width and other invisible characters,
  // spaces other than the plain one, line and paragraph separators). The
  // zero-width non-joiner stays where Persian writes it, between two
  // letters of a word. The score service holds to the same rule.
  static bool ShowsAsText(std::string_view text);
  // A stored city and the parent's consent: what a score exchange needs.
  bool CanExchange() const { return consent && !city.empty(); }
};

}  // namespace kudak
