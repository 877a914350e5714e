// The parents' area (scene "Parents", reached through the menu's parents'
// gate): the child's profile for the score board in four fields, a plain
// statement of what is sent, to whom and why, a consent switch that starts
// off, and "delete my child's data", which clears every key that names or
// describes the child here (the profile and the name plate's name,
// child_profile.h) and asks the score service to delete the child's row.
//
// Saving checks the fields first (the score service takes names and cities
// of 1 to 40 characters, ages up to 120 and phone numbers of 4 to 15
// digits) and stores nothing while one is wrong; the message line says
// which. Saving with the consent turned off takes the child off the score
// board as deleting does. What the service could not take yet is sent
// again until it confirms it (score_erasure.h), and the message line says
// so. The parent's own recordings of the game's voices (parents_voices.h)
// are hers, not the child's: deleting leaves them unless she turns on the
// confirm panel's second switch.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "rewards/child_profile.h"
#include "rewards/score_erasure.h"
#include "kit/scene_controller.h"

namespace kudak {

class ParentsArea : public SceneController {
  KUDAK_COMPONENT(ParentsArea)

  static constexpr const char* kErasePending = ScoreErasure::kPendingKey;

  Ref<TextField> nameField, ageField, cityField, phoneField;
  Ref<Object> consentOn;  // the switch's "on" look
  Ref<Text> message;
  Ref<Object> confirmDelete;  // "really delete?" panel
  bool consent = false;  // the switch as shown; stored only by Save
  Ref<Object> recordingsTooOn;  // the confirm panel's "recordings too" switch's "on" look
  bool deleteRecordings = false;  // starts off each time the panel opens

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;

  void ToggleConsent();
  // False (nothing stored) when a field is wrong.
  bool Save();
  void AskDelete();
  void CancelDelete();
  void ToggleDeleteRecordings();
  void DeleteData();
  void GoHome();
  void OpenVoices();

  // What is wrong with a profile, in Persian for the parent; "" when nothing.
  static std::string Check(const ChildProfile& p);

 private:
  void Say(const std::string& text);
  void ShowConsent();
  ChildProfile FromFields() const;
};

}  // namespace kudak
