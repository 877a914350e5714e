/*
 * Moves an object by finger, drops it under physics on release, and catches it on the area that
 * bears its own name. A touch makes the body kinematic, a release makes it dynamic and sets
 * `falling`, and a contact ends the fall on ground or in `Catch`. `caught` is final and shuts off
 * touches and contacts.
 */
#include "classic/levels/drage_qollab.h"

#include "classic/levels/level_bits.h"
#include "classic/levels/reaction.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/physics2d.h"

namespace kudak {

namespace {
bool IsGround(std::string_view name) { return name == "zamin" || name == "1" || name == "2" || name == "3"; }
}  // namespace

void DrageQollab::Fields(FieldVisitor& v) {
  v("laki", laki);
  v("pop", pop);
  v("bubble", bubble);
  v("snd", snd);
  v("lastbox", lastbox);
  v("newbox", newbox);
  v("onCaught", onCaught);
  v("falling", falling);
  v("caught", caught);
}

void DrageQollab::OnTouchDown(Vec2) {
  if (caught) return;
  falling = false;
  if (auto* body = object().GetComponent<Rigidbody2D>()) {
    body->SetBodyType(Rigidbody2D::BodyType::Static);  // stops it
    body->SetBodyType(Rigidbody2D::BodyType::Kinematic);
  }
}

void DrageQollab::OnTouchDrag(Vec2 finger) {
  if (caught) return;
  const Vec2 w = finger;
  object().SetPosition({w.x, w.y, 0});
}

void DrageQollab::OnTouchUp(Vec2) {
  if (caught) return;
  StartSequence(classic::Mood_Co(laki, "sad"));
  if (auto* body = object().GetComponent<Rigidbody2D>()) body->SetBodyType(Rigidbody2D::BodyType::Dynamic);
  falling = true;
  classic::Show(pop, true);
  classic::PlaySound(bubble);
}

void DrageQollab::Fix() {
  if (auto* body = object().GetComponent<Rigidbody2D>()) {
    // Static first stops the body, as on touch; Kinematic leaves it movable but out of gravity.
    body->SetBodyType(Rigidbody2D::BodyType::Static);
    body->SetBodyType(Rigidbody2D::BodyType::Kinematic);
  }
}

void DrageQollab::OnContactBegin(Collider2D&, Collider2D& other) {
  if (caught) return;
  const std::string& name = other.object().name;
  // The own name is tested first and without `falling`: an object named "2" is caught by an area
  // "2" even mid-drag, but lands on "3" only while falling.
  if (name == object().name) {
    Catch(other.object());
  } else if (falling && IsGround(name)) {
    classic::StopSound(bubble);
    Fix();
    falling = false;
    classic::Show(pop, false);
  }
}

void DrageQollab::Catch(Object& slot) {
  // From here a finger still holding the object cannot drag it off the slot.
  caught = true;
  falling = false;
  classic::StopSound(bubble);
  object().SetPosition(slot.position());
  classic::SetHitAreas(objectRef(), false);
  Log::Info("gereftesh");
  classic::PlaySound(snd);
  classic::Show(lastbox, false);
  classic::Show(newbox, true);
  StartSequence(classic::Mood_Co(laki, "happy"));
  Fix();
  classic::Show(pop, false);
  onCaught.Invoke();
}

}  // namespace kudak
