// The Colours game (scene "4_Colors"). Each of the eleven colours is asked
// once a visit, in an order shuffled afresh: its big jar rises in the
// middle under the colour's written name, four small buckets pop up (the
// right one and three other colours), the name is spoken (the first turn
// says what to do first), and the child carries the bucket of the same
// colour onto the jar. The bucket pours as soon as the finger is over its
// own jar, without waiting for the release; a bucket of another colour
// makes the jar shake its head, and one let go anywhere goes home with the
// wrong-choice sound. Each poured colour earns 5 coins; after the last one
// the win animation plays and the game returns to the main menu.
//
// The back key opens and closes the pause panel (resume, home), which
// stops the game while it is up; nothing is picked up there, and a bucket
// carried when it opens goes home.
//
// A colour the scene cannot set up (no jar, no name label or no small
// bucket) is named in the log and left out of the visit; with fewer than
// four colours to show, or fewer than four bucket places, the game says so
// and returns to the menu.
#pragma once

#include <optional>
#include <vector>

#include "games/colors/bucket.h"
#include "games/colors/middle_bucket.h"
#include "platform/anim/skeletal_animation.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/action.h"
#include "platform/core/sequence.h"
#include "kit/enums.h"
#include "kit/playable_scene.h"

namespace kudak {

struct Category {
  ColorType colorType = ColorType::Abi;
  Ref<MiddleBucket> middleBucket;
  Ref<Object> name;        // the colour's written name
  AudioClip colorNameAudio;  // may be absent
  void Fields(FieldVisitor& v);
};

class Rangha_GamePlay : public PlayableScene {
  KUDAK_COMPONENT(Rangha_GamePlay)

  static constexpr int kColorCount = 11;
  static constexpr int kBucketsATurn = 4;

  // --- scene configuration
  std::vector<Category> colorsCategoryList;
  std::vector<Ref<Bucket>> bucketsList;
  std::vector<Ref<Object>> bucketPositions;  // four places, in order
  Ref<SkeletalAnimation> winAnimPanel;       // optional
  Vec2 draggedShiftAmount{0, 0};
  AudioClip narratorRahnama;                 // may be absent
  AudioClip winSound;
  AudioClip entekhabeBad;
  AudioClip porShodaneSatleVasati;

  // --- run time
  bool canDrag = false;
  bool roundCompleted = false;
  Ref<MiddleBucket> currentMiddleBucket;
  Ref<Object> currentColorName;
  std::vector<Ref<Bucket>> currentBucketsList;
  std::vector<ColorType> allAvailableColorTypes;
  bool rahnamaAudioHavePlayed = false;
  Ref<AudioSource> currentPlayingSrc;
  Ref<Bucket> draggedBucket;
  std::optional<Vec2> draggedBucketStartPosition;
  int coloursPoured = 0;
  bool winned = false;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void PlayAllColor();
  void Play4CurrentColorType(ColorType colorType, Action onComplete);
  void OnPressed(Vec2 position) override;
  void OnUpdated(Vec2 position) override;
  void OnReleased(Vec2 position) override;
  void WinSection();

  // The category and small bucket of a colour; null when the scene has none.
  Category* CategoryOf(ColorType colorType);
  Bucket* BucketOf(ColorType colorType);

 protected:
  void OnLeaving() override;

 private:
  void HideStage();  // every jar, name label and small bucket
  bool CanPlay(ColorType colorType, bool log);
  void SendHeldHome(bool wrongSound);
  void Pour(Bucket& bucket, MiddleBucket& middle, Vec2 fingerWorld);
  Sequence Start_Co();
  Sequence PlayAllColor_Co();
  Sequence Turn_Co(ColorType colorType, Action onComplete);
  Sequence ClearStage_Co();
  Sequence WinSection_Co();

  // The bucket last sent home while it travels there: caught again on the
  // way, it still belongs at home, not where it was caught.
  struct Travel {
    Ref<Bucket> bucket;
    Vec2 home;
    TweenHandle tween;
  };
  Travel travel_;
  SequenceHandle playSequence_;
  SequenceHandle turnSequence_;
};

}  // namespace kudak
