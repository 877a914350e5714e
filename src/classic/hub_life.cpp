/*
 * Runs the hub's small behaviours with timed sequences and with marks kept in Prefs. The marks
 * link the components: sytemTime stores "timeofday" 0.01 s after its start, DayNight reads it
 * after 0.05 s and touchmain after 0.1 s, so these delays must keep their order. GuideControl
 * stores a key for a followed hint, and "Issayhello" holds back the automatic greeting once it was
 * given. backgroundLoop stands apart: it builds its tiles once, then scrolls its object in Update
 * and moves tiles from end to end in LateUpdate.
 */
#include "classic/show.h"
#include "classic/hub_life.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace kudak {

namespace {

constexpr const char* kDone = "done";

// An object without a collider is left as it is.
void SetHitArea(Object& o, bool on) {
  if (auto* area = o.GetComponent<Collider2D>()) area->SetEnabled(on);
}

}  // namespace

// --- GuideControl

void GuideControl::Fields(FieldVisitor& v) {
  v("hand", hand);
  v("isMain", isMain);
  v("Level1", Level1);
  v("Level2", Level2);
  v("Level3", Level3);
  v("Level4", Level4);
  v("isdakheli", isdakheli);
}

// The first flag set wins, level flags before isdakheli and isMain: with both Level2 and isMain
// set, a touch marks only the level hint.
std::string GuideControl::DoneKey() const {
  if (Level1) return "GuideDakheli_part1";
  if (Level2) return "GuideDakheli_part2";
  if (Level3) return "GuideDakheli_part3";
  if (Level4) return "GuideDakheli_part4";
  if (isdakheli) return "guidedakheli";
  if (isMain) return "guidemain";
  return "";
}

// Unlike in DoneKey, a flag whose key is already stored falls through to the next: with Level1
// done and isdakheli still open, the result is 0.7. isMain has no case here because Start handles
// it.
float GuideControl::LevelHintDelay() const {
  Prefs& p = world().System<Prefs>();
  if (Level1 && !p.HasKey("GuideDakheli_part1")) return 3;
  if (Level2 && !p.HasKey("GuideDakheli_part2")) return 2;
  if (Level3 && !p.HasKey("GuideDakheli_part3")) return 2.5f;
  if (Level4 && !p.HasKey("GuideDakheli_part4")) return 2.5f;
  if (isdakheli && !p.HasKey("guidedakheli")) return 0.7f;
  return -1;
}

void GuideControl::OnEnable() {
  // Keeps a later enable from bringing back the touch that Start has given up.
  if (off_) return;
  touch_.Enable(*this, [this](Vec2) {
    SetShown(hand, false);
    const std::string key = DoneKey();
    if (!key.empty()) world().System<Prefs>().SetString(key, kDone);
  });
}

void GuideControl::Start() {
  Prefs& p = world().System<Prefs>();
  // Once part 4 is stored, no hint timer starts here, whatever flags are set. handindakheli can
  // still show the hand.
  if (p.HasKey("GuideDakheli_part4")) {
    off_ = true;
    touch_.Disable();
    return;
  }
  OnEnable();
  // A stored main or inner hint hides the hand, yet the level check below runs all the same: with
  // "guidemain" done and Level1 still open, the hand is hidden now and comes up after 3 s.
  if (p.GetString("guidemain") == kDone || p.GetString("guidedakheli") == kDone) SetShown(hand, false);
  else if (isMain) StartSequence(ShowHand_Co(1.5f));
  if (const float delay = LevelHintDelay(); delay >= 0) StartSequence(ShowHand_Co(delay));
}

Sequence GuideControl::ShowHand_Co(float delay) {
  co_await Wait(delay);
  SetShown(hand, true);
}

void GuideControl::handindakheli() {
  SetShown(hand, true);
  // Stored as soon as the hand shows, without waiting for a touch.
  world().System<Prefs>().SetString("guidedakheli", kDone);
}

// --- buttonDropController

void buttonDropController::Fields(FieldVisitor& v) {
  v("Button", Button);
  v("fadelock", fadelock);
  v("mod1", mod1);
  v("mod2", mod2);
  v("mod3", mod3);
  v("firstbutton", firstbutton);
}

void buttonDropController::Start() {
  // No touch until the button has landed.
  SetHitArea(object(), false);
  // The first mod flag set decides the delay: 0, 1 or 2 s, with sound for the last two. With none
  // set the button settles at once.
  if (mod1) {
    if (firstbutton) SetShown(fadelock, false);
    StartSequence(Drop_Co(0, false));
  } else if (mod2) {
    StartSequence(Drop_Co(1, true));
  } else if (mod3) {
    StartSequence(Drop_Co(2, true));
  } else {
    Settle();
  }
}

Sequence buttonDropController::Drop_Co(float delay, bool withSound) {
  if (delay > 0) co_await Wait(delay);
  if (SkeletalAnimation* b = Button.Get()) b->SetAnimation(0, "play", false);
  if (withSound)
    if (auto* s = object().GetComponent<AudioSource>()) s->Play();
  // Both routes settle 1.8 s after the drop begins; the first button only leaves out the lock
  // sprite at 1.4 s. With mod2, the 1 s delay puts the lock at 2.4 s and the touch at 2.8 s after
  // the start.
  if (mod1 && firstbutton) {
    co_await Wait(1.8);
    Settle();
    co_return;
  }
  co_await Wait(1.4);
  ShowLockSprite();
  co_await Wait(0.4);
  Settle();
}

void buttonDropController::ShowLockSprite() {
  if (Object* f = fadelock.Get())
    if (auto* s = f->GetComponent<SpriteRenderer>()) s->SetEnabled(true);
}

// The one place that gives back the hit area Start took away, so every route through the drop has
// to end here.
void buttonDropController::Settle() {
  if (SkeletalAnimation* b = Button.Get()) b->SetAnimation(0, "play2", true);
  SetHitArea(object(), true);
}

// --- sytemTime

Greeting sytemTime::GreetingFor(int hour) {
  // Both ends of each range count. Hours outside 1 to 23, the unset -1 among them, reach the empty
  // greeting at the end. The narration names are compared as text in NarrationFor, so a changed
  // spelling must be changed there too.
  if (hour >= 22 && hour <= 23) return {"Good Night", "NaritionNight"};
  if (hour >= 12 && hour <= 21) return {"Good Afternoon", "NaritionAfternon"};
  if (hour >= 7 && hour <= 11) return {"Good Morning", "NaritionMorning"};
  if (hour >= 1 && hour <= 6) return {"Go To Bed", "gotobed"};
  return {};
}

std::string sytemTime::TimeOfDayFor(int hour) {
  // These limits are not those of GreetingFor: at 20 the time of day is "night" while the greeting
  // is still "Good Afternoon".
  if (hour >= 20 && hour <= 23) return "night";
  if (hour >= 8 && hour <= 19) return "day";
  return "";
}

void sytemTime::Fields(FieldVisitor& v) {
  v("hour", hour);
  v("background", background);
  v("ismain", ismain);
  v("timeofday", timeofday);
  v("box", box);
  v("mybox", mybox);
  v("NaritionMorning", NaritionMorning);
  v("NaritionAfternon", NaritionAfternon);
  v("NaritionNight", NaritionNight);
  v("gotobed", gotobed);
}

void sytemTime::Methods(MethodVisitor& m) {
  m("playnarition", [this] { playnarition(); });
  m("changestate", [this] { changestate(); });
}

void sytemTime::Awake() {
  // An hour already set through the field is kept; only a negative one is replaced by the clock.
  if (hour < 0) hour = world().System<Application>().Now().hour;
}

void sytemTime::Start() {
  Prefs& p = world().System<Prefs>();
  if (!p.HasKey("Issayhello")) p.SetInt("Issayhello", 0);
  StartSequence(Start_Co());
}

// Gives an empty reference when the hour has no greeting, which playnarition tests for before it
// opens the box.
Ref<Object> sytemTime::NarrationFor(int h) const {
  const std::string which = GreetingFor(h).narration;
  if (which == "NaritionNight") return NaritionNight;
  if (which == "NaritionAfternon") return NaritionAfternon;
  if (which == "NaritionMorning") return NaritionMorning;
  if (which == "gotobed") return gotobed;
  return {};
}

Sequence sytemTime::Start_Co() {
  co_await Wait(0.01);
  const std::string part = TimeOfDayFor(hour);
  if (!part.empty()) {
    if (SkeletalAnimation* b = background.Get()) b->SetAnimation(0, part, true);
    world().System<Prefs>().SetString("timeofday", part);
  }
  // Tested after the time of day is stored, so a clock without ismain still serves DayNight and
  // touchmain.
  if (!ismain) co_return;
  const Greeting greeting = GreetingFor(hour);
  if (greeting.text.empty()) co_return;
  if (world().System<Prefs>().GetInt("Issayhello") == 1) co_return;
  if (Text* t = timeofday.Get()) t->text = greeting.text;
  SetShown(NarrationFor(hour), true);
  co_await Wait(1.5);
  co_await Greet_Co(true);
}

// The box stays up for 3.1 s, the last 1.1 s of them with its animation. The mark is set after it
// closes, so a greeting cut short stays due.
Sequence sytemTime::Greet_Co(bool store) {
  SetShown(box, true);
  co_await Wait(2);
  if (StateAnimation* a = mybox.Get()) a->SetBool("anim", true);
  co_await Wait(1.1);
  SetShown(box, false);
  if (store) changestate();
}

// Does not look at "Issayhello", so the greeting can be repeated on request.
void sytemTime::playnarition() {
  if (!ismain) return;
  const Ref<Object> narration = NarrationFor(hour);
  if (!narration) return;
  SetShown(narration, true);
  PlaySoundOn(narration);
  StartSequence(Greet_Co(true));
}

void sytemTime::changestate() { world().System<Prefs>().SetInt("Issayhello", 1); }

// --- touchmain

void touchmain::Fields(FieldVisitor& v) {
  v("touch", touch);
  v("NightVoive", NightVoive);
  v("timerr", timerr);
  v("timerNight", timerNight);
  v("fade", fade);
  v("isMain", isMain);
}

void touchmain::OnEnable() {
  touch_.Enable(*this, {}, {}, [this](Vec2) { Touched(); });
}

void touchmain::Start() {
  OnEnable();
  StartSequence(Start_Co());
}

Sequence touchmain::Start_Co() {
  co_await Wait(0.1);
  // Read once and kept. Until then time_ is empty, and a touch on an isMain character plays the
  // day animation.
  time_ = world().System<Prefs>().GetString("timeofday");
  const std::string idle = IdleName();
  if (!idle.empty())
    if (SkeletalAnimation* t = touch.Get()) t->SetAnimation(0, idle, true);
}

std::string touchmain::IdleName() const {
  if (!isMain) return "idle-m";
  if (time_ == "day") return "idle-day";
  if (time_ == "night") return "idle-night";
  return "";
}

void touchmain::Rest() {
  const std::string idle = IdleName();
  if (SkeletalAnimation* t = touch.Get(); t && !idle.empty()) t->SetAnimation(0, idle, true);
  // Given back even when there is no idle animation to play; otherwise the character would stay
  // deaf after its first touch.
  SetHitArea(object(), true);
}

void touchmain::Touched() {
  SkeletalAnimation* t = touch.Get();
  // Off before the answer starts, so another touch cannot restart it halfway; Rest turns it on
  // again.
  SetHitArea(object(), false);
  const bool night = isMain && time_ == "night";
  if (t) t->SetAnimation(0, !isMain ? "win" : night ? "play-night" : "play-day", false);
  if (night) PlaySoundOn(NightVoive);
  else if (auto* s = object().GetComponent<AudioSource>()) s->Play();
  if (night) StartSequence(Rest_Co(timerNight));
  // With fade the picture and the skeleton go out after timerr. By day no Rest follows, so the hit
  // area stays off and the character answers once.
  if (fade) {
    StartSequence(Fade_Co(timerr));
  } else {
    StartSequence(Rest_Co(timerr));
  }
}

Sequence touchmain::Fade_Co(float after) {
  co_await Wait(after);
  if (auto* s = object().GetComponent<SpriteRenderer>()) s->SetEnabled(false);
  if (SkeletalAnimation* a = touch.Get()) a->SetEnabled(false);
}

Sequence touchmain::Rest_Co(float after) {
  co_await Wait(after);
  Rest();
}

// --- DayNight

void DayNight::Fields(FieldVisitor& v) {
  v("day", day);
  v("night", night);
}

Sequence DayNight::Start_Co() {
  // After the clock has written the time of day (0.01 s after start).
  co_await Wait(0.05);
  const bool isNight = world().System<Prefs>().GetString("timeofday") == "night";
  for (const Ref<Object>& o : day) SetShown(o, !isNight);
  for (const Ref<Object>& o : night) SetShown(o, isNight);
}

// --- backgroundLoop

void backgroundLoop::Fields(FieldVisitor& v) {
  v("levels", levels);
  v("choke", choke);
  v("scrollSpeed", scrollSpeed);
}

float backgroundLoop::TileWidth(const Object& tile) const {
  auto* s = tile.GetComponent<SpriteRenderer>();
  // World width of the tile; the absolute value keeps it positive for a mirrored object, and
  // without a sprite it is 0.
  return s ? s->DrawSize().x * std::abs(tile.lossyScale().x) : 0;
}

void backgroundLoop::Start() {
  Screen& screen = world().System<Screen>();
  const Vec2 corner = ScreenToWorldPoint(world(), screen.size());
  // Corner minus centre gives half the view in world units, wherever the camera stands.
  bounds_ = corner - ScreenToWorldPoint(world(), screen.size() * 0.5f);
  for (const Ref<Object>& layerRef : levels) {
    Object* layer = layerRef.Get();
    if (!layer) continue;
    const float w = TileWidth(*layer);
    // The step w - choke is a divisor below, so a step near zero would ask for a huge number of
    // tiles.
    if (w - choke <= 0.01f) {
      Log::Warning("classic: background layer " + layer->name + " has no width to tile");
      continue;
    }
    // The loop below runs to count inclusive, which adds a spare tile: a half view of 9 and a step
    // of 5 give ceil(18 / 5) = 4, so five tiles.
    const int count = static_cast<int>(std::ceil(2 * bounds_.x / (w - choke)));
    // Tiles are copies of the layer as it was, made before any tile is its
    // child, so no copy holds copies.
    Object& model = world().Instantiate(*layer, nullptr);
    for (int i = 0; i <= count; ++i) {
      Object& tile = world().Instantiate(model, layer);
      tile.name = layer->name + std::to_string(i);
      // Divided by the layer's scale because local positions are scaled by the parent: a world
      // step of 5 under scale 2 is a local step of 2.5.
      tile.SetLocalPosition({(w - choke) * static_cast<float>(i) / std::abs(layer->lossyScale().x), 0, 0});
      // The layer's scale already applies to its children; keeping the copied scale would apply it
      // twice.
      tile.SetLocalScale({1, 1, 1});
    }
    world().Destroy(model);
    // The tiles do the drawing from here on; the layer's own sprite would lie over the first one.
    if (auto* s = layer->GetComponent<SpriteRenderer>()) world().Destroy(*s);
  }
  ready_ = true;
}

void backgroundLoop::Update() {
  const float dt = world().deltaTime();
  if (dt <= 0) return;
  Vec3 p = object().localPosition();
  // One step of a critically damped follow that starts from rest.
  const float omega = 2 / 0.3f;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  // The target is set anew from the current x, so it is never reached and the motion stays steady.
  // At dt = 0.03, x is 0.2 and decay about 0.82, so the object moves about 0.18 of scrollSpeed.
  // However long the frame, the step stays below scrollSpeed.
  const float target = p.x + scrollSpeed;
  p.x = target + (p.x - target) * decay;
  object().SetLocalPosition(p);
}

void backgroundLoop::LateUpdate() {
  if (!ready_) return;
  // The view is taken as centred on this object, the one Update scrolls.
  const float camX = object().position().x;
  for (const Ref<Object>& layerRef : levels) {
    Object* layer = layerRef.Get();
    if (!layer || layer->children().empty()) continue;
    const std::vector<Object*>& tiles = layer->children();
    // Both ends are taken as pointers before any reordering, because SetSiblingIndex changes the
    // order they were read from.
    Object* first = tiles.front();
    Object* last = tiles.back();
    const float half = TileWidth(*last) / 2 - choke;
    // Sibling order must stay left to right, since front and back stand for the ends. With tiles 6
    // wide, no choke, the last at 12 and a half view of 9, the edge is at 15: once camX passes 6,
    // the first tile goes to 18 and becomes the last. One tile at most moves per layer and frame,
    // so a long jump takes several frames to cover.
    if (camX + bounds_.x > last->position().x + half) {
      Vec3 p = last->position();
      first->SetSiblingIndex(static_cast<int>(tiles.size()) - 1);
      first->SetPosition({p.x + 2 * half, first->position().y, first->position().z});
    } else if (camX - bounds_.x < first->position().x - half) {
      Vec3 p = first->position();
      last->SetSiblingIndex(0);
      last->SetPosition({p.x - 2 * half, last->position().y, last->position().z});
    }
  }
}

}  // namespace kudak
