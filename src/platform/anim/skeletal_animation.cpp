/*
 * Plays a rig's named animations on tracks and turns each current entry's time into poses for
 * drawing. Initialize reads the rig, loads its pictures and starts the first animation; Start then
 * makes each entry and either puts it on a track at once or queues it. Advance moves the tracks'
 * time on, and on the way fires completions and lets queued entries take over, while CurrentPose
 * and PartPose only read that time. The tracks live in State, and each entry is shared with the
 * TrackEntry handles given out, so a handle can still be asked after its entry has left the track.
 */
#include "platform/anim/skeletal_animation.h"

#include <cmath>
#include <deque>
#include <limits>

#include "platform/scene/asset_library.h"
#include "platform/anim/detail/animation_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kudak {

namespace detail {
// One animation on a track, current or queued, shared by the track and its handles. `started`
// turns true when it becomes current and `ended` when it is replaced, cleared or passed over;
// `completions` goes up by one at each pass end.
struct TrackEntryState {
  std::string name;
  bool loop = false;
  float duration = RigAnimation::kDefaultDuration;
  int track = 0;
  std::shared_ptr<const RigAsset> rig;  // keeps the motion alive while the entry plays
  int animation = -1;                   // index in rig->animations; -1: played without a rig
  double time = 0;                      // seconds into the entry; negative during a start delay
  int completions = 0;
  bool started = false;
  bool ended = false;
  int64_t heldFrame = -1;  // made current by a call in this frame: no time yet
  float delay = 0;         // queued: seconds after its predecessor's end point
  double startAt = -1;     // queued and next in line: the predecessor's time to take over at
  std::vector<Action> onComplete;

  // Null when the entry plays without a rig, which makes the pose functions skip it.
  const RigAnimation* Animation() const { return rig && animation >= 0 ? &rig->animations[animation] : nullptr; }

  // Where in its passes the entry is: t in 0..1 and the pass index.
  void Phase(float& t, int& pass) const {
    pass = 0;
    t = 0;
    // During a start delay the time is negative, so the first pose is shown.
    if (time <= 0) return;
    if (loop) {
      pass = completions;
      // With a duration of 2, 3 completions and a time of 7, this is (7 - 6) / 2 = 0.5 in pass 3.
      // The subtraction is done in double so that a long-running loop keeps its precision.
      t = static_cast<float>((time - completions * static_cast<double>(duration)) / duration);
    } else {
      // Time goes on counting after a one-shot completes, so the completion count, not the time,
      // holds it at the last pose.
      t = completions > 0 ? 1.0f : static_cast<float>(time / duration);
    }
    t = Clamp01(t);
  }
};
}  // namespace detail

namespace {

using EntryPtr = std::shared_ptr<detail::TrackEntryState>;

constexpr double kEps = 1e-6;           // float frame steps summing to a pass end
constexpr int kMaxEventsPerAdvance = 1000;  // passes and switches in one frame, at most
// name() returns a reference, so an empty handle needs a string that outlives the call.
const std::string kEmpty;

// The time of `current` at which an entry queued behind it takes over.
double StartPointAfter(const detail::TrackEntryState& current, float delay) {
  double d = current.duration;
  // The end of the pass it is in: with 2 completions, a duration of 1.5 and a delay of 0.5, that
  // is 3 * 1.5 + 0.5 = 5.
  if (current.loop) return (current.completions + 1) * d + delay;
  // A one-shot still playing counts from its end. One that finished earlier counts from now:
  // duration 1, time 4 and no delay gives 4, not a point already past.
  return std::max(d, current.time) + delay;
}

// Sets the flag before letting go, because handles share the state and must read it as ended. The
// reference matters: it empties the track's own pointer.
void End(EntryPtr& e) {
  if (e) e->ended = true;
  e.reset();
}

}  // namespace

// ------------------------------------------------------------ TrackEntry

bool TrackEntry::IsComplete() const { return state_ && state_->completions > 0; }
int TrackEntry::CompletedPasses() const { return state_ ? state_->completions : 0; }
bool TrackEntry::HasEnded() const { return state_ && state_->ended; }
bool TrackEntry::HasStarted() const { return state_ && state_->started; }
const std::string& TrackEntry::name() const { return state_ ? state_->name : kEmpty; }
bool TrackEntry::loop() const { return state_ && state_->loop; }
float TrackEntry::duration() const { return state_ ? state_->duration : 0; }
int TrackEntry::track() const { return state_ ? state_->track : 0; }
double TrackEntry::trackTime() const { return state_ ? state_->time : 0; }

const TrackEntry& TrackEntry::OnComplete(Action handler) const {
  // An empty handle or an empty action is ignored, so calls can be chained without a check.
  if (state_ && handler) state_->onComplete.push_back(std::move(handler));
  return *this;
}

WaitUntil TrackEntry::operator co_await() const {
  // The lambda holds its own share of the state, so the wait stays valid after the track and the
  // handle have let the entry go.
  return Until([s = state_] { return !s || s->completions > 0 || s->ended; });
}

// ------------------------------------------------------------ state

struct SkeletalAnimation::State {
  // The queue holds entries only while there is a current one, and only its front has `startAt`
  // set; the start of a later entry depends on when the one before it takes over.
  struct Track {
    EntryPtr current;
    std::deque<EntryPtr> queue;
  };
  // Grows to the highest track used and does not shrink. Growing can move the elements, so a Track
  // reference must not be kept across a call that may start an animation.
  std::vector<Track> tracks;
  bool initialized = false;
  std::shared_ptr<const RigAsset> rig;  // as read by Initialize
  Sprite picture;
  Vec2 pictureSize{1, 1};
  std::vector<RenderPart> parts;
  // Initialize leaves this alone, so subscribers stay when the rig is read again.
  EventList<const TrackEntry&> completed;

  void ClearTrack(size_t i) {
    // A valid track number may not have been used yet, in which case there is nothing to clear.
    if (i >= tracks.size()) return;
    End(tracks[i].current);
    for (auto& q : tracks[i].queue) End(q);
    tracks[i].queue.clear();
  }
  // Handles kept by game code read as ended once the component is gone.
  ~State() {
    for (size_t i = 0; i < tracks.size(); ++i) ClearTrack(i);
  }
};

SkeletalAnimation::StateBox::StateBox() : p_(std::make_unique<State>()) {}
SkeletalAnimation::StateBox::StateBox(const StateBox&) : p_(std::make_unique<State>()) {}
SkeletalAnimation::StateBox& SkeletalAnimation::StateBox::operator=(const StateBox& o) {
  // Replacing the state destroys the old one, which ends its entries. Assigning to itself must not
  // do that.
  if (this != &o) p_ = std::make_unique<State>();
  return *this;
}
// Defined here because unique_ptr needs the full State type to delete it.
SkeletalAnimation::StateBox::~StateBox() = default;

// ------------------------------------------------------------ component

std::string SkeletalAnimation::Describe() const { return "SkeletalAnimation on '" + object().Path() + "'"; }

void SkeletalAnimation::Awake() { Initialize(false); }

void SkeletalAnimation::OnEnable() { world().System<detail::AnimationSystem>().Add(*this); }

// Only the registration is dropped. The tracks keep their times, so the animation goes on from
// there when enabled again.
void SkeletalAnimation::OnDisable() {
  if (auto* s = world().FindSystem<detail::AnimationSystem>()) s->Remove(*this);
}

bool SkeletalAnimation::IsInitialized() const { return state_->initialized; }

void SkeletalAnimation::Initialize(bool overwrite) {
  State& s = *state_;
  if (s.initialized && !overwrite) return;
  for (size_t i = 0; i < s.tracks.size(); ++i) s.ClearTrack(i);
  // Must be set before SetAnimation below, because Start calls Initialize while this is false and
  // would recurse.
  s.initialized = true;
  s.rig = skeletonData.shared();
  s.picture = {};
  s.pictureSize = {1, 1};
  s.parts.clear();

  const RigAsset* rig = s.rig.get();
  if (!rig) {
    Log::Warning(Describe() + " has no rig; each animation plays 1 s with no motion");
  } else {
    auto& lib = world().System<AssetLibrary>();
    auto source = rig->source ? rig->source : lib.builtin();
    auto load = [&](const std::string& path) { return path.empty() ? Sprite() : lib.Load<SpriteAsset>(source, path); };
    auto sizeOf = [](Vec2 given, const Sprite& sprite) {
      // One non-zero side is enough to count as given, so {2, 0} is used as it stands.
      if (given.x != 0 || given.y != 0) return given;
      if (!sprite) return Vec2{1, 1};
      // A picture 300 pixels wide at 100 pixels per unit is 3 local units wide.
      return Vec2{sprite->width / sprite->pixelsPerUnit, sprite->height / sprite->pixelsPerUnit};
    };
    s.picture = load(rig->picture);
    s.pictureSize = sizeOf(rig->pictureSize, s.picture);
    // Parts are added in the rig's order, so an index means the same in both lists. Their values
    // are copied, so SetPartSortingOrder changes this component and not the shared rig.
    for (const RigPart& p : rig->parts) {
      RenderPart part;
      part.name = p.name;
      part.sprite = load(p.sprite);
      part.offset = p.offset;
      part.size = sizeOf(p.size, part.sprite);
      part.sortingOrder = p.drawOrder;
      s.parts.push_back(std::move(part));
    }
  }

  std::string start = startingAnimation;
  bool loop = startingLoop;
  // The rig's default animation loops whatever startingLoop says; that field applies only to a
  // name set in startingAnimation.
  if (start.empty() && rig) {
    start = rig->defaultAnimation;
    loop = true;
  }
  if (!start.empty()) SetAnimation(0, start, loop);
}

TrackEntry SkeletalAnimation::SetAnimation(int track, std::string_view name, bool loop) {
  return Start(track, name, loop, 0, false);
}

TrackEntry SkeletalAnimation::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  // Written as a negated comparison so that NaN is caught along with negative values.
  if (!(delay >= 0) || !std::isfinite(delay)) {
    Log::Warning(Describe() + ": queue delay " + std::to_string(delay) + " for '" + std::string(name) + "'; 0 used");
    delay = 0;
  }
  return Start(track, name, loop, delay, true);
}

// Common path of SetAnimation and AddAnimation. A bad track number or a name unknown to the rig
// returns an empty handle before the track is touched, so whatever plays there goes on.
TrackEntry SkeletalAnimation::Start(int track, std::string_view name, bool loop, float delay, bool queue) {
  if (!state_->initialized) Initialize(false);
  State& s = *state_;
  if (track < 0 || track >= kMaxTracks) {
    Log::Warning(Describe() + ": no track " + std::to_string(track) + " for '" + std::string(name) + "'");
    return {};
  }
  auto e = std::make_shared<detail::TrackEntryState>();
  e->name = std::string(name);
  e->loop = loop;
  e->track = track;
  // Without a rig any name is accepted, and the entry keeps the default duration and no animation
  // index.
  if (s.rig) {
    const RigAnimation* a = s.rig->FindAnimation(name);
    if (!a) {
      Log::Warning(Describe() + ": rig '" + s.rig->path + "' has no animation '" + std::string(name) + "'");
      return {};
    }
    e->rig = s.rig;
    e->animation = static_cast<int>(a - s.rig->animations.data());
    e->duration = a->duration;
  }
  // Has to come before the reference below is taken, since resizing may move the tracks.
  if (s.tracks.size() <= static_cast<size_t>(track)) s.tracks.resize(track + 1);
  State::Track& tr = s.tracks[track];
  if (queue && tr.current) {
    e->delay = delay;
    // Only the first in the queue can know its start now. For later ones AdvanceTrack works it out
    // when they reach the front.
    if (tr.queue.empty()) e->startAt = StartPointAfter(*tr.current, delay);
    tr.queue.push_back(e);
    return TrackEntry(e);
  }
  // Replaces whatever the track had; what was queued goes with it.
  s.ClearTrack(track);
  e->started = true;
  // AdvanceTrack skips the entry while this is the current frame, so its first pose is seen before
  // time counts.
  e->heldFrame = world().frameCount();
  // A delay of 0.5 starts the clock at -0.5, so a 1 s animation completes after 1.5 s.
  e->time = -static_cast<double>(delay);
  tr.current = e;
  return TrackEntry(e);
}

void SkeletalAnimation::ClearTracks() {
  for (size_t i = 0; i < state_->tracks.size(); ++i) state_->ClearTrack(i);
}

void SkeletalAnimation::ClearTrack(int track) {
  if (track < 0 || track >= kMaxTracks) {
    Log::Warning(Describe() + ": no track " + std::to_string(track) + " to clear");
    return;
  }
  state_->ClearTrack(static_cast<size_t>(track));
}

TrackEntry SkeletalAnimation::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= state_->tracks.size()) return {};
  return TrackEntry(state_->tracks[track].current);
}

std::string SkeletalAnimation::CurrentAnimationName(int track) const { return GetCurrent(track).name(); }

bool SkeletalAnimation::HasAnimation(std::string_view name) const {
  // Once initialised, the rig that was read counts, so a change to skeletonData has no effect here
  // until Initialize(true).
  const RigAsset* rig = state_->initialized ? state_->rig.get() : skeletonData.get();
  return !rig || rig->FindAnimation(name);
}

float SkeletalAnimation::AnimationDuration(std::string_view name) const {
  const RigAsset* rig = state_->initialized ? state_->rig.get() : skeletonData.get();
  if (!rig) return RigAnimation::kDefaultDuration;
  const RigAnimation* a = rig->FindAnimation(name);
  return a ? a->duration : -1;
}

EventList<const TrackEntry&>& SkeletalAnimation::Completed() { return state_->completed; }

// ------------------------------------------------------------ time

void SkeletalAnimation::Advance(double seconds) {
  // Also turns NaN into 0. A step of 0 can still let a queued entry take over if its start point
  // has been reached.
  if (!(seconds >= 0)) seconds = 0;
  // The size is read each round because a completion handler may start an animation on a new
  // track.
  for (size_t i = 0; i < state_->tracks.size(); ++i) AdvanceTrack(static_cast<int>(i), seconds);
}

// Spends `remaining` in steps, one pass end or takeover per round. For a 1 s loop at 0.9 given
// 0.35, the first round stops at 1, fires the completion and keeps 0.25; the second finds no event
// and leaves the time at 1.25.
void SkeletalAnimation::AdvanceTrack(int ti, double remaining) {
  const int64_t frame = world().frameCount();
  constexpr double kNever = std::numeric_limits<double>::infinity();
  for (int events = 0; events < kMaxEventsPerAdvance; ++events) {
    // Read afresh each round: a completion handler may have changed the track.
    if (static_cast<size_t>(ti) >= state_->tracks.size()) return;
    State::Track& tr = state_->tracks[ti];
    // A copy, so the entry stays alive if a handler replaces it during FireComplete.
    EntryPtr cur = tr.current;
    // Also ends the loop when a handler has just set a new animation: the rest of this step is not
    // passed on to it.
    if (!cur || cur->heldFrame == frame) return;
    const double d = cur->duration;
    const double target = cur->time + remaining;
    // A one-shot that has completed has no further pass end, so it cannot complete twice while its
    // time counts on.
    const double passEnd = cur->loop || cur->completions == 0 ? (cur->completions + 1) * d : kNever;
    const double switchAt = tr.queue.empty() ? kNever : tr.queue.front()->startAt;
    const bool reachesPass = target >= passEnd - kEps;
    const bool reachesSwitch = target >= switchAt - kEps;
    if (!reachesPass && !reachesSwitch) {
      cur->time = target;
      return;
    }
    // The earlier event goes first, and a tie goes to the pass end. A 1 s one-shot with a follower
    // queued at no delay completes at 1, and the next round makes the switch at the same time.
    if (reachesPass && passEnd <= switchAt + kEps) {
      // A pass that ends where the next entry takes over still completes.
      remaining = std::max(0.0, target - passEnd);
      cur->time = passEnd;
      // Counted before the handlers run, so they see the entry as complete and an animation they
      // queue is timed from the new count.
      ++cur->completions;
      FireComplete(cur);
      // `tr` may no longer be valid after the handlers, so the next round looks the track up
      // again.
      continue;
    }
    // Time past the takeover point goes to the follower: a switch at 1 with a target of 1.25
    // leaves it 0.25 in this same frame.
    remaining = std::max(0.0, target - switchAt);
    cur->time = switchAt;
    cur->ended = true;
    EntryPtr next = tr.queue.front();
    tr.queue.pop_front();
    next->started = true;
    next->time = 0;
    next->startAt = -1;
    tr.current = next;
    // The next in line can be timed only now, measured on the clock of the entry that has just
    // started at 0.
    if (!tr.queue.empty()) tr.queue.front()->startAt = StartPointAfter(*next, tr.queue.front()->delay);
  }
  // Passes far shorter than a frame: the rest of this frame's time is dropped.
}

void SkeletalAnimation::FireComplete(const EntryPtr& entry) {
  TrackEntry handle(entry);
  // Adding to the list during the loop could move its elements. A handler added here first runs at
  // the next completion.
  std::vector<Action> handlers = entry->onComplete;  // a handler may add more
  for (auto& h : handlers) Invoke(h);
  state_->completed.Invoke(handle);
}

// ------------------------------------------------------------ drawing

Pose SkeletalAnimation::CurrentPose() const {
  Pose pose;
  // Tracks are combined from 0 upwards, so the order of the layers is fixed by track number.
  for (auto& tr : state_->tracks) {
    if (!tr.current) continue;
    const RigAnimation* a = tr.current->Animation();
    if (!a) continue;
    float t;
    int pass;
    tr.current->Phase(t, pass);
    pose = Combine(pose, MotionPose(a->motion, t, pass));
  }
  return pose;
}

Pose SkeletalAnimation::PartPose(std::string_view part) const {
  Pose pose;
  for (auto& tr : state_->tracks) {
    if (!tr.current) continue;
    const RigAnimation* a = tr.current->Animation();
    // Gives only the part's own motion, from the tracks whose animation names it. The whole
    // character's motion is left out because drawing applies CurrentPose as well.
    const MotionParams* m = a ? a->PartMotion(part) : nullptr;
    if (!m) continue;
    float t;
    int pass;
    tr.current->Phase(t, pass);
    pose = Combine(pose, MotionPose(*m, t, pass));
  }
  return pose;
}

const Sprite& SkeletalAnimation::Picture() const { return state_->picture; }
Vec2 SkeletalAnimation::PictureSize() const { return state_->pictureSize; }
const std::vector<RenderPart>& SkeletalAnimation::Parts() const { return state_->parts; }

// With two parts of the same name the first is found; the other can be reached only by its index.
int SkeletalAnimation::FindPart(std::string_view name) const {
  for (size_t i = 0; i < state_->parts.size(); ++i)
    if (state_->parts[i].name == name) return static_cast<int>(i);
  return -1;
}

void SkeletalAnimation::SetPartSortingOrder(int index, int order) {
  if (index < 0 || static_cast<size_t>(index) >= state_->parts.size()) {
    Log::Warning(Describe() + ": no render part " + std::to_string(index) + " (it has " +
                 std::to_string(state_->parts.size()) + ")");
    return;
  }
  state_->parts[index].sortingOrder = order;
}

SortKey SkeletalAnimation::GetSortKey() const { return {world().SortingLayerIndex(sortingLayer), sortingOrder}; }

SortKey SkeletalAnimation::PartSortKey(int index) const {
  SortKey key = GetSortKey();
  // With a component order of 10 and a part order of 2 the result is 12. An index out of range
  // gives the component's own key without a warning.
  if (index >= 0 && static_cast<size_t>(index) < state_->parts.size()) key.order += state_->parts[index].sortingOrder;
  return key;
}

}  // namespace kudak
