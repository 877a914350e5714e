/*
 * Runs a visit as chained sequences: setup filters the colours, a loop starts one turn per colour
 * and sleeps until roundCompleted, and the win follows the last. A turn clears the previous stage,
 * builds its own and opens canDrag. Touches then carry one bucket at a time in draggedBucket, and
 * the matching jar under the finger shuts canDrag and starts the pour. The pour's callback sends
 * the bucket home and raises roundCompleted, which lets the loop go on.
 */
#include "games/colors/rangha_gameplay.h"

#include <algorithm>
#include <string>

#include "platform/anim/tween.h"
#include "platform/core/await.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "kit/audio_controller.h"
#include "kit/celebrations.h"
#include "rewards/coin_credit.h"
#include "kit/game_sounds.h"
#include "kit/my_touch_manager.h"
#include "kit/my_utilities.h"

namespace kudak {
namespace {

// Used for log lines. The table is indexed by the enum's value, so its order has to follow
// ColorType; a value outside 0 .. 10 gives "?" instead of reading past the end.
const char* ColorName(ColorType c) {
  static const char* const kNames[] = {"Abi",  "Banafsh", "Zard",   "Sabz",     "Sepid",  "Siah",
                                       "Soorati", "Toosi", "Ghermez", "Ghahveie", "Narengi"};
  const int i = static_cast<int>(c);
  return i >= 0 && i < Rangha_GamePlay::kColorCount ? kNames[i] : "?";
}

Vec2 Xy(Vec3 p) { return {p.x, p.y}; }

}  // namespace

void Category::Fields(FieldVisitor& v) {
  v("colorType", colorType);
  v("middleBucket", middleBucket);
  v("name", name);
  v("colorNameAudio", colorNameAudio);
}

void Rangha_GamePlay::Fields(FieldVisitor& v) {
  v("colorsCategoryList", colorsCategoryList);
  v("bucketsList", bucketsList);
  v("bucketPositions", bucketPositions);
  v("winAnimPanel", winAnimPanel);
  v("draggedShiftAmount", draggedShiftAmount);
  v("narratorRahnama", narratorRahnama);
  v("winSound", winSound);
  v("entekhabeBad", entekhabeBad);
  v("porShodaneSatleVasati", porShodaneSatleVasati);
  v("canDrag", canDrag);
  v("roundCompleted", roundCompleted);
  v("currentMiddleBucket", currentMiddleBucket);
  v("currentColorName", currentColorName);
  v("currentBucketsList", currentBucketsList);
  v("allAvailableColorTypes", allAvailableColorTypes);
  v("rahnamaAudioHavePlayed", rahnamaAudioHavePlayed);
  v("currentPlayingSrc", currentPlayingSrc);
  v("draggedBucket", draggedBucket);
  v("coloursPoured", coloursPoured);
  v("winned", winned);
  PlayableFields(v);
}

void Rangha_GamePlay::Methods(MethodVisitor& m) {
  PlayableMethods(m);
  // Lets the win be started by name as well as by the end of the colour loop.
  m("WinSection", [this] { WinSection(); });
}

// ---------------------------------------------------------------- lifecycle

void Rangha_GamePlay::Awake() {
  PlayableScene::Awake();
  // Before the first frame is drawn: shown there, every jar, label and
  // bucket of the scene would flash up and have its pictures made at once.
  HideStage();
}

// Runs from Awake and again at the head of Start_Co. Empty references are skipped, so a scene with
// gaps is still hidden.
void Rangha_GamePlay::HideStage() {
  for (auto& c : colorsCategoryList) {
    if (MiddleBucket* m = c.middleBucket.Get()) m->object().SetActive(false);
    if (Object* n = c.name.Get()) n->SetActive(false);
  }
  for (auto& b : bucketsList)
    if (Bucket* bucket = b.Get()) bucket->object().SetActive(false);
}

void Rangha_GamePlay::Start() {
  playSequence_ = StartSequence(Start_Co());
}

// Whichever way the pause panel opened (its button or the back key),
// nothing stays carried under it.
void Rangha_GamePlay::Update() {
  // Tested each frame, but SendHeldHome empties draggedBucket, so a held bucket is sent off once.
  // It goes without the wrong-choice sound, as the child did not let go of it.
  if (pause.isActivePausePanel && draggedBucket) SendHeldHome(false);
}

Sequence Rangha_GamePlay::Start_Co() {
  HideStage();                                                              // 1
  HideCelebration(winAnimPanel);
  allAvailableColorTypes.clear();                                           // 2
  for (int i = 0; i < kColorCount; ++i)
    if (CanPlay(static_cast<ColorType>(i), true)) allAvailableColorTypes.push_back(static_cast<ColorType>(i));
  // Empty entries are not counted, and Turn_Co skips them too, so four usable places are enough
  // wherever they sit in the list.
  const size_t places = std::count_if(bucketPositions.begin(), bucketPositions.end(), [](auto& p) { return bool(p); });
  if (allAvailableColorTypes.size() < kBucketsATurn || places < kBucketsATurn) {
    Log::Error("the colours game needs four colours and four bucket places, and the scene has " +
               std::to_string(allAvailableColorTypes.size()) + " and " + std::to_string(places) +
               "; back to the menu");
    ExitLevel();
    co_return;
  }
  co_await Wait(2);                                                         // 3
  PlayAllColor();
}

// A colour is played only with its jar, its written name and its bucket.
bool Rangha_GamePlay::CanPlay(ColorType colorType, bool log) {
  // The tests stop at the first gap, so the log names one missing part per colour even when
  // several are absent. The category comes first because the jar and label are read through it.
  Category* c = CategoryOf(colorType);
  std::string missing;
  if (!c) missing = "no category";
  else if (!c->middleBucket) missing = "no middle bucket";
  else if (!c->name) missing = "no name label";
  else if (!BucketOf(colorType)) missing = "no small bucket";
  if (!missing.empty() && log)
    Log::Error(std::string("colour ") + ColorName(colorType) + " has " + missing + " in the scene; it is left out");
  return missing.empty();
}

// The first match wins. The pointer leads into colorsCategoryList itself, so it holds only while
// that vector is not resized.
Category* Rangha_GamePlay::CategoryOf(ColorType colorType) {
  for (auto& c : colorsCategoryList)
    if (c.colorType == colorType) return &c;
  return nullptr;
}

Bucket* Rangha_GamePlay::BucketOf(ColorType colorType) {
  for (auto& b : bucketsList)
    if (Bucket* bucket = b.Get(); bucket && bucket->colorType == colorType) return bucket;
  return nullptr;
}

void Rangha_GamePlay::OnLeaving() {
  if (AudioSource* narration = currentPlayingSrc.Get(); narration && narration->isPlaying()) narration->Stop();
}

// ---------------------------------------------------------------- play

void Rangha_GamePlay::PlayAllColor() { playSequence_ = StartSequence(PlayAllColor_Co()); }

Sequence Rangha_GamePlay::PlayAllColor_Co() {
  const std::vector<ColorType> order = MyUtilities::MixMe(allAvailableColorTypes, 100);  // 1
  for (ColorType colorType : order) {                                       // 2
    // Lowered before the turn starts, because the pour's callback raises it; a value left over
    // from the last round would end the wait below at once.
    roundCompleted = false;
    Play4CurrentColorType(colorType, [] {});
    co_await Until([this] { return roundCompleted; });
    // With all eleven colours playable a visit earns 11 x 5 = 55 coins.
    CreditCoins(5);
    ++coloursPoured;
  }
  // The last jar and buckets leave first, so the win has the stage.
  if (currentMiddleBucket) co_await ClearStage_Co();
  // From here on OnPressed refuses to pick anything up.
  winned = true;                                                            // 3
  WinSection();
}

void Rangha_GamePlay::Play4CurrentColorType(ColorType colorType, Action onComplete) {
  turnSequence_ = StartSequence(Turn_Co(colorType, std::move(onComplete)));
}

// Jar and label shrink together, then the buckets go 0.1 s apart. With four buckets the shrinks
// start at about 0, 0.1, 0.2 and 0.3 s, and the last ends at about 0.8 s.
Sequence Rangha_GamePlay::ClearStage_Co() {
  if (MiddleBucket* middle = currentMiddleBucket.Get()) {                   // a
    Object& jar = middle->object();
    TweenPunchPosition(jar, {0, 2, 0}, 0.4f, 1, 1);
    TweenScale(jar, 0, 0.5f).SetEase(Ease::InBack);
  }
  if (Object* label = currentColorName.Get()) {
    const Vec3 s = label->localScale();
    TweenScale(*label, {s.x, 0, s.z}, 0.3f);
  }
  // Longer than the jar's 0.5 s shrink, so it has vanished before it is switched off. Both
  // references are looked up again afterwards, since the objects may have gone during the wait.
  co_await Wait(0.6);
  if (Object* label = currentColorName.Get()) label->SetActive(false);
  if (MiddleBucket* middle = currentMiddleBucket.Get()) middle->object().SetActive(false);
  std::vector<TweenHandle> going;                                           // b
  for (auto& ref : currentBucketsList) {
    Bucket* bucket = ref.Get();
    if (!bucket) continue;
    Object& o = bucket->object();
    TweenPunchPosition(o, {0, 1.6f, 0}, 0.4f, 1, 1);
    Ref<Object> self = &o;
    going.push_back(TweenScale(o, 0, 0.5f).SetEase(Ease::InBack).OnComplete([self] {
      if (Object* b = self.Get()) b->SetActive(false);
    }));
    co_await Wait(0.1);
  }
  co_await All(going);                                                      // c
  // Turn_Co appends to this list, so it has to be empty before the next four buckets come in.
  currentBucketsList.clear();
}

// Ends when the buckets can be dragged, not when the colour is poured: onComplete means "ready to
// play", and PlayAllColor_Co waits for the pour through roundCompleted.
Sequence Rangha_GamePlay::Turn_Co(ColorType colorType, Action onComplete) {
  canDrag = false;                                                          // 1
  // The first turn finds no jar here and goes straight on.
  if (currentMiddleBucket) co_await ClearStage_Co();                        // 2

  Category& category = *CategoryOf(colorType);                              // 3 (CanPlay holds)
  currentMiddleBucket = category.middleBucket;
  currentColorName = category.name;
  Object& jar = currentMiddleBucket->object();
  // Flattened before it is switched on, so the jar is not seen at full size before it grows. The
  // label and the buckets are treated the same way.
  jar.SetLocalScale({0, 0, 1});
  jar.SetActive(true);
  TweenScale(jar, 1, 0.4f).SetEase(Ease::OutBack);
  TweenPunchPosition(jar, {0, 2, 0}, 0.4f, 1, 1);
  Object& label = *currentColorName;
  label.SetLocalScale({1, 0, 1});
  label.SetActive(true);
  TweenScale(label, {1, 1, 1}, 0.3f);

  std::vector<ColorType> chosen = {colorType};                              // 4
  std::vector<ColorType> others = allAvailableColorTypes;
  // The asked colour leaves the pool first, so it cannot be drawn again as one of the three
  // others.
  others.erase(std::remove(others.begin(), others.end(), colorType), others.end());
  for (int k = 0; k < kBucketsATurn - 1 && !others.empty(); ++k) {
    const int at = world().random().Range(0, static_cast<int>(others.size()));
    chosen.push_back(others[static_cast<size_t>(at)]);
    // Each pick leaves the pool too, so no colour stands there twice: with eleven colours the
    // draws are from 10, 9 and 8.
    others.erase(others.begin() + at);
  }
  // The asked colour was put in first; without this shuffle its bucket would stand at the first
  // place in every turn.
  chosen = MyUtilities::MixMe(chosen, 100);

  std::vector<TweenHandle> arriving;                                        // 5
  std::vector<Ref<Object>> places;
  for (auto& p : bucketPositions)
    if (p) places.push_back(p);
  for (size_t i = 0; i < chosen.size() && i < places.size(); ++i) {
    Bucket* bucket = BucketOf(chosen[i]);
    if (!bucket || !places[i]) continue;
    Object& o = bucket->object();
    o.SetPosition(places[i]->position());
    // Recorded as it is shown, so ClearStage_Co takes away just the buckets of this turn.
    currentBucketsList.emplace_back(bucket);
    bucket->SetToIdleAnim();
    o.SetLocalScale({0, 0, 1});
    o.SetActive(true);
    arriving.push_back(TweenScale(o, 1, 0.4f).SetEase(Ease::OutBack));
    TweenPunchPosition(o, {0, 1.6f, 0}, 0.4f, 1, 1);
    co_await Wait(0.1);
  }
  // OnPressed takes a bucket's current position as its home, so dragging stays shut until the
  // punches, as long as these tweens, have stopped moving the buckets.
  co_await All(arriving);                                                   // 6

  if (!rahnamaAudioHavePlayed) {                                            // 7
    // Set even when there is no clip or no audio controller, so the guide is tried once. The wait
    // below lasts as long as the clip, which keeps the colour's name from being spoken over it.
    rahnamaAudioHavePlayed = true;
    if (narratorRahnama) {
      if (AudioController* audio = AudioController::instance.Get()) {
        currentPlayingSrc = audio->PlaySound(narratorRahnama, false);
        co_await Wait(Sounds::Length(narratorRahnama));
      }
    }
  }
  if (CategoryOf(colorType)) Sounds::OneShot(CategoryOf(colorType)->colorNameAudio);  // 8
  canDrag = true;
  Invoke(onComplete);
}

// ---------------------------------------------------------------- touches

void Rangha_GamePlay::OnPressed(Vec2 position) {
  // A bucket already in hand blocks the press, so a second finger cannot take another one.
  if (!canDrag || draggedBucket || pause.isActivePausePanel || winned) return;
  const Vec2 p = MyUtilities::GetWorldPosition(position);
  Collider2D* hit = world().System<Physics2D>().OverlapPoint(p, world().LayerMask({"Bucket"}));
  if (!hit) return;
  Bucket* bucket = hit->object().GetComponent<Bucket>();
  if (!bucket) return;
  draggedBucket = bucket;
  bucket->SetDragOptions();
  draggedBucketStartPosition = Xy(bucket->object().position());
  // A bucket caught in flight is not standing at home. With home at (-4, -3) and a catch at (-1,
  // 0), the line above stores (-1, 0) and this block puts (-4, -3) back. The tween is killed so
  // that it does not pull against the finger.
  if (travel_.bucket.Get() == bucket && travel_.tween.IsActive()) {
    travel_.tween.Kill();
    draggedBucketStartPosition = travel_.home;
  }
}

void Rangha_GamePlay::OnUpdated(Vec2 position) {
  Bucket* bucket = draggedBucket.Get();
  if (!bucket) return;
  const Vec2 p = MyUtilities::GetWorldPosition(position);
  bucket->object().SetPosition({p.x + draggedShiftAmount.x, p.y + draggedShiftAmount.y, 0});  // 1
  // The jar is looked for under the finger itself, not under the bucket, which may be drawn away
  // from it by draggedShiftAmount.
  Collider2D* hit = world().System<Physics2D>().OverlapPoint(p, world().LayerMask({"MiddleBucket"}));  // 2
  if (!hit) return;
  MiddleBucket* middle = hit->object().GetComponent<MiddleBucket>();
  if (!middle) return;
  // A refusal leaves the bucket in hand. This runs again on each move over the jar, and the jar's
  // own gate keeps the reaction from restarting.
  if (middle->colorType != bucket->colorType) {                             // 3
    middle->BadDraggedBucket(entekhabeBad);
    return;
  }
  Pour(*bucket, *middle, p);                                                // 4
}

void Rangha_GamePlay::Pour(Bucket& bucket, MiddleBucket& middle, Vec2 fingerWorld) {
  const Vec2 home = draggedBucketStartPosition.value_or(Xy(bucket.object().position()));
  // The hold ends before the pour starts, so the finger's later release finds nothing to send home
  // and plays no wrong-choice sound. The home position was copied just above because it is reset
  // here as well.
  draggedBucket = {};
  draggedBucketStartPosition.reset();
  // The sign of the finger's world x picks the side: -0.3 pours from the left, while 0 and above
  // pour from the right.
  const Side side = fingerWorld.x < 0 ? Side::Left : Side::Right;
  bucket.object().SetPosition(middle.GetBucketPosition(side));
  bucket.FillMiddleBucket(side);
  // Stays shut until the next turn opens it, so the other buckets cannot be picked up during the
  // pour.
  canDrag = false;
  Ref<Bucket> poured = &bucket;
  middle.FillMe([this, poured, home] {                                      // 5
    Bucket* b = poured.Get();
    // With the bucket gone there is no trip home to wait for, so the round is ended here;
    // otherwise the colour loop would wait for ever.
    if (!b) {
      roundCompleted = true;
      return;
    }
    b->SetToIdleAnim();
    Sounds::OneShot(porShodaneSatleVasati);
    Ref<Rangha_GamePlay> self = this;
    TweenMove(b->object(), {home.x, home.y, 0}, 0.4f).OnComplete([self] {
      if (Rangha_GamePlay* game = self.Get()) game->roundCompleted = true;
    });
  });
}

void Rangha_GamePlay::OnReleased(Vec2 position) {
  (void)position;
  SendHeldHome(true);
}

// Shared by release, pause and win. With nothing held it does nothing, so a release after a pour
// is harmless.
void Rangha_GamePlay::SendHeldHome(bool wrongSound) {
  Bucket* bucket = draggedBucket.Get();
  if (!bucket) return;
  bucket->SetToIdleAnim();
  const Vec2 home = draggedBucketStartPosition.value_or(Xy(bucket->object().position()));
  draggedBucketStartPosition.reset();
  // Keeps the bucket, its home and the tween together for OnPressed, and must copy draggedBucket
  // before the next line empties it.
  travel_ = {draggedBucket, home, TweenMove(bucket->object(), {home.x, home.y, 0}, 0.5f)};
  draggedBucket = {};
  if (wrongSound) Sounds::OneShot(entekhabeBad);
}

// ---------------------------------------------------------------- win and pause

void Rangha_GamePlay::WinSection() { Win(WinSection_Co()); }

Sequence Rangha_GamePlay::WinSection_Co() {
  canDrag = false;
  // The win can also be started by name, with a bucket still in the child's hand.
  SendHeldHome(false);
  co_await WinPanel_Co(winAnimPanel, winSound);
  LeaveAfterWin();
}

}  // namespace kudak
