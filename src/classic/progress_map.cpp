/*
 * Turns progress kept in the preferences into what the player sees: level buttons dimmed or open,
 * a star total built from digit objects, and an island map that celebrates a win. The three
 * components hold no references to one another. Unlocker checks for changes in every Update and
 * caches its answer, while StarCounter and StarControler read their keys once as they start, so a
 * later write does not alter what they show.
 */
#include "classic/progress_map.h"

#include "classic/show.h"

#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/physics/hit_area.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"

namespace kudak {

namespace {

void Tint(Object& o, Color c) {
  if (auto* s = o.GetComponent<SpriteRenderer>()) s->color = c;
  if (auto* i = o.GetComponent<Image>()) i->color = c;
  if (auto* a = o.GetComponent<SkeletalAnimation>()) a->color = c;
}

void Place(const Ref<Object>& what, const Ref<Object>& anchor) {
  Object* w = what.Get();
  Object* a = anchor.Get();
  if (w && a) w->SetPosition(a->position());
}

}  // namespace

// --- Unlocker

void Unlocker::Fields(FieldVisitor& v) {
  v("Lock", Lock);
  v("LockName", LockName);
  v("LockNumber", LockNumber);
}

bool Unlocker::IsOpen() const {
  // Level 1 needs no key. The others need an exact match: with LockNumber 5 a stored 5 opens the
  // lock, a stored 6 does not.
  return LockNumber == 1 || world().System<Prefs>().GetInt(LockName) == LockNumber;
}

void Unlocker::Update() {
  // The key is read again only after a write to the prefs (or another key).
  const uint64_t changes = world().System<Prefs>().changes();
  // `readOnce_` forces the first read, since the change counter could equal the initial `readAt_`
  // of 0.
  if (!readOnce_ || changes != readAt_ || LockName != readName_ || LockNumber != readNumber_) {
    open_ = IsOpen();
    readOnce_ = true;
    readAt_ = changes;
    readName_ = LockName;
    readNumber_ = LockNumber;
  }
  const bool open = open_;
  // Applied every frame, even when the cached answer is used, so a tint or hit area changed
  // elsewhere is set back.
  if (Object* button = Lock.Get())
    if (auto* area = button->GetComponent<Collider2D>()) area->SetEnabled(open);
  Tint(object(), open ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1});
}

// --- StarCounter

int StarCounter::TotalStars(World& world) {
  Prefs& prefs = world.System<Prefs>();
  int total = 0;
  for (int i = 1; i <= kLevels; ++i) {
    const std::string key = "c" + std::to_string(i);
    const int stars = prefs.GetInt(key);
    if (stars < 0 || stars > 3) {
      Log::WarningOnce("classic: \"" + key + "\" holds " + std::to_string(stars) + " stars; counted as none");
      continue;
    }
    total += stars;
  }
  return total;
}

// Zero still takes one digit. Three are enough for the total, which is at most 56 * 3 = 168.
int StarCounter::DigitCount(int total) { return total >= 100 ? 3 : total >= 10 ? 2 : 1; }

void StarCounter::Fields(FieldVisitor& v) {
  v("number", number);
  v("field", field);
  v("yekan", yekan);
  v("dahgan", dahgan);
  v("sadgan", sadgan);
  v("one", one);
  v("two", two);
  v("three", three);
  v("four", four);
  v("five", five);
  v("six", six);
}

void StarCounter::Start() {
  const int total = TotalStars(world());
  // The total is added to whatever `shown` already holds.
  if (total > 0) shown += total;
  digits = DigitCount(shown);
  // One anchor set per digit count, which keeps the number placed properly for its length. This
  // runs before the copies are made, as they take their slots' positions.
  if (digits == 3) {
    Place(yekan, four);
    Place(dahgan, five);
    Place(sadgan, six);
  } else if (digits == 2) {
    SetShown(sadgan, false);
    Place(yekan, two);
    Place(dahgan, three);
  } else {
    SetShown(dahgan, false);
    SetShown(sadgan, false);
    Place(yekan, one);
  }
  int power = 1;
  for (const Ref<Object>& slotRef : field) {
    Object* slot = slotRef.Get();
    // Reads digits from the ones upward: 47 gives 7 for slot 0, 4 for slot 1 and 0 for slot 2.
    // `power` grows before the skip below, so an unset slot does not shift the later digits.
    const int digit = (shown / power) % 10;
    power *= 10;
    if (!slot || digit >= static_cast<int>(number.size())) continue;
    Object* model = number[static_cast<size_t>(digit)].Get();
    if (!model) continue;
    Object& copy = world().Instantiate(*model, slot);
    copy.name = slot->name;
    copy.SetPosition(slot->position());
    copy.SetRotation(slot->rotation());
    copy.SetActive(true);
    created.push_back(Ref<Object>(&copy));
  }
}

void StarCounter::clear() {
  for (Ref<Object>& c : created)
    if (Object* o = c.Get()) world().Destroy(*o);
  created.clear();
}

// --- StarControler

void StarControler::Fields(FieldVisitor& v) {
  v("islands", islands);
  v("m_string", m_string);
  v("pos", pos);
  v("content", content);
  v("getStar", getStar);
}

void StarControler::Start() { StartSequence(Start_Co()); }

Sequence StarControler::Start_Co() {
  co_await Wait(0.01);
  Prefs& prefs = world().System<Prefs>();
  // Stops at the shorter list, so an island without a key, or a key without an island, is passed
  // over.
  const size_t n = std::min(islands.size(), m_string.size());
  for (size_t i = 0; i < n; ++i)
    if (prefs.GetInt(m_string[i]) == 1)
      if (SkeletalAnimation* a = islands[i].Get()) a->SetAnimation(0, "idle2", true);
  if (!prefs.HasKey("witch")) co_return;
  const int won = prefs.GetInt("witch");
  // "witch" holds the won island counted from 1, so 5 means index 4. A 0 means no win and ends
  // quietly.
  if (won < 1 || won > kIslands) {
    if (won != 0) Log::Warning("classic: \"witch\" holds " + std::to_string(won) + "; no island to celebrate");
    co_return;
  }
  const size_t i = static_cast<size_t>(won - 1);
  // Stored before the celebration, so leaving the map during the wait does not lose the win.
  if (i < m_string.size()) prefs.SetInt(m_string[i], 1);
  if (i < pos.size())
    if (Object* c = content.Get()) c->SetLocalPosition(pos[i]);
  PlaySoundOn(getStar);
  SkeletalAnimation* island = i < islands.size() ? islands[i].Get() : nullptr;
  if (!island) co_return;
  island->SetAnimation(0, "play", false);
  co_await Wait(3);
  // Looked up again because the island may be gone after three seconds.
  if (SkeletalAnimation* a = islands[i].Get()) a->SetAnimation(0, "idle2", true);
}

void StarControler::beforeExit() {
  // With 0 stored, the next start of the map celebrates nothing.
  world().System<Prefs>().SetInt("witch", 0);
  world().System<Application>().Quit();
}

}  // namespace kudak
