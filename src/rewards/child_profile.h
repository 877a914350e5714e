// The child's profile as the score board reads it, and the parent's
// consent to send it. Only the parents' area writes these keys; without
// "scoreConsent" = 1 no score exchange happens, whatever else is stored.
#pragma once

#include <string>

#include "platform/core/world.h"

namespace kudak {

struct ChildProfile {
  static constexpr const char* kName = "childName";
  static constexpr const char* kAge = "childAge";
  static constexpr const char* kCity = "city";
  static constexpr const char* kPhone = "phoneNumber";
  static constexpr const char* kConsent = "scoreConsent";

  std::string childName, childAge, city, phoneNumber;
  bool consent = false;

  static ChildProfile Read(World& world);
  void Write(World& world) const;
  // Clears the four profile keys and the consent.
  static void Forget(World& world);
  // A stored city and the parent's consent: what a score exchange needs.
  bool CanExchange() const { return consent && !city.empty(); }
};

}  // namespace kudak
