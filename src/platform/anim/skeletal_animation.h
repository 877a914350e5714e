// The skeletal animation stand-in. A SkeletalAnimation plays a rig's named
// animations (rig.h) on tracks; track 0 is what the games use, higher
// tracks layer their poses on top. Each track has a current entry and a
// queue: SetAnimation replaces the current entry (and drops the queue),
// AddAnimation queues one after the last. An entry completes at the end of every pass: a looping entry
// once per loop, a one-shot once, after which it holds its last pose until
// something replaces it. A replaced or cleared entry ends without
// completing.
//
// Ownership: the component owns its tracks; a TrackEntry is a shared handle
// to one entry's state that outlives the entry (it then reads as ended),
// so game code and sequences may keep it across frames.
//
// Time: the animation system advances every active and enabled animation
// once a frame in the world's AfterUpdate phase (world.h step 5), by
// deltaTime * timeScale. One point after Update and the sequence phase
// treats every change made during the frame alike, whatever the order of
// the components that made it; completion callbacks all run there, and a
// sequence awaiting an entry resumes in the next frame's sequence phase.
// An entry set during a frame shows its first pose in that frame and
// starts counting at the next, so a 1 s animation and a Wait(1) started
// together end together. A hidden or disabled animation is paused. Passes
// far shorter than a frame are capped at 1000 events per frame.
//
// Without a rig every animation name plays as a 1 s pass with no motion
// and no parts, so game flows that wait for completions go on; the missing
// rig is a warning when the component initialises. With a rig, an unknown
// name is a warning naming the rig and the animation, and no entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/action.h"
#include "platform/scene/asset.h"
#include "platform/core/component.h"
#include "platform/anim/motion.h"
#include "platform/anim/rig.h"
#include "platform/core/sequence.h"
#include "platform/render/draw_roles.h"
#include "platform/render/sort_key.h"

namespace kudak {

namespace detail {
struct TrackEntryState;
}

// A handle to one entry. Empty when no entry was made (an unknown name);
// every query on an empty handle reads false, 0 or "".
class TrackEntry {
 public:
  TrackEntry() = default;
  explicit TrackEntry(std::shared_ptr<detail::TrackEntryState> state) : state_(std::move(state)) {}

  bool IsEmpty() const { return !state_; }
  explicit operator bool() const { return state_ != nullptr; }
  bool operator==(const TrackEntry& o) const { return state_ == o.state_; }

  bool IsComplete() const;     // has completed at least one pass
  int CompletedPasses() const;
  bool HasEnded() const;       // replaced (by a call or its queued follower), cleared, or its component is gone
  bool HasStarted() const;     // has become the current entry of its track
  const std::string& name() const;
  bool loop() const;
  float duration() const;      // seconds per pass
  int track() const;
  double trackTime() const;    // seconds since it started (negative during a start delay)

  // Runs at the end of every pass (a looping entry: each loop), never for a
  // pass cut short. Handlers run in the order added.
  const TrackEntry& OnComplete(Action handler) const;

  // Resumes at the entry's first completion, or once it ends without one
  // (replaced or cleared), so a sequence never hangs on an interrupted
  // animation; an empty handle does not wait. Code that must tell the two
  // apart asks IsComplete() afterwards.
  WaitUntil operator co_await() const;

 private:
  std::shared_ptr<detail::TrackEntryState> state_;
};

// A render part as the renderer draws it. With W the object's world
// matrix, the character's picture (PictureSize, centred) is drawn with
// W * CurrentPose().Matrix() at the component's sort key, and part i
// (`size`, centred on its offset) with
// W * CurrentPose().Matrix() * Trs(offset, 0, 1) * PartPose(name).Matrix()
// at PartSortKey(i); colours are `color` with alpha times both poses'.
struct RenderPart {
  std::string name;
  Sprite sprite;      // empty: the rig names no picture for it
  Vec2 offset{0, 0};  // local units
  Vec2 size{1, 1};    // local units
  int sortingOrder = 0;  // relative to the component's sortingOrder
};

class SkeletalAnimation : public Component, public SortKeyProvider, public LayeredDrawable {
  KUDAK_COMPONENT(SkeletalAnimation)

  static constexpr int kMaxTracks = 8;

  // --- scene configuration
  Rig skeletonData;
  std::string startingAnimation;  // empty: the rig's default animation
  bool startingLoop = true;
  float timeScale = 1;            // negative reads as 0
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  Color color{1, 1, 1, 1};        // tints the whole character (alpha fades it)

  void Fields(FieldVisitor& v) override {
    v("skeletonData", skeletonData);
    v("startingAnimation", startingAnimation);
    v("startingLoop", startingLoop);
    v("timeScale", timeScale);
    v("sortingLayer", sortingLayer);
    v("sortingOrder", sortingOrder);
    v("color", color);
  }

  // --- animation state
  TrackEntry SetAnimation(int track, std::string_view name, bool loop);
  // Starts after the last entry of the track: a looping one after the pass
  // it is in ends, a one-shot after it completes (at once if it already
  // has), plus `delay` seconds; on an empty track, after `delay`.
  TrackEntry AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
  void ClearTracks();
  void ClearTrack(int track);
  TrackEntry GetCurrent(int track) const;  // empty when the track is empty
  std::string CurrentAnimationName(int track = 0) const;
  bool HasAnimation(std::string_view name) const;
  float AnimationDuration(std::string_view name) const;  // -1 unknown; 1 without a rig

  // Reads skeletonData again: parts and pictures, then the starting
  // animation (or the rig's default, looping) takes over track 0. Ends
  // every entry. Without `overwrite`, does nothing once initialised; Awake
  // calls it so, and any call to Set/AddAnimation before then does too.
  void Initialize(bool overwrite);
  bool IsInitialized() const;

  // Every entry's completion, after the entry's own handlers.
  EventList<const TrackEntry&>& Completed();

  // --- drawing
  Pose CurrentPose() const;                  // the whole character, all tracks layered
  Pose PartPose(std::string_view part) const;  // a part's own motion inside CurrentPose
  const Sprite& Picture() const;             // the whole character's picture; may be empty
  Vec2 PictureSize() const;
  const std::vector<RenderPart>& Parts() const;
  int FindPart(std::string_view name) const;  // -1 when there is none
  // Render part `index`'s order relative to sortingOrder, until the next
  // Initialize (a carried basket switches between hand and table so).
  void SetPartSortingOrder(int index, int order);
  SortKey GetSortKey() const override;
  SortKey PartSortKey(int index) const;
  // The picture with the whole pose, then each part with its own pose
  // inside it, each at its own key.
  void DrawLayered(const DrawContext& ctx, DrawLayers& out) const override;

  // --- engine
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Moves every track on by `seconds` (already scaled); the animation
  // system calls it once a frame.
  void Advance(double seconds);

 private:
  struct State;
  TrackEntry Start(int track, std::string_view name, bool loop, float delay, bool queue);
  void AdvanceTrack(int track, double seconds);
  void FireComplete(const std::shared_ptr<detail::TrackEntryState>& entry);
  std::string Describe() const;

  // The playing state. A copy of the component (a template copy) keeps
  // the fields and starts with a fresh state of its own.
  class StateBox {
   public:
    StateBox();
    StateBox(const StateBox&);
    StateBox& operator=(const StateBox&);
    ~StateBox();
    State* operator->() const { return p_.get(); }
    State& operator*() const { return *p_; }

   private:
    std::unique_ptr<State> p_;
  };
  StateBox state_;
};

}  // namespace kudak
