// Scenes by name or by a pack's scene path. Loading replaces every
// non-persistent object; the switch happens at the end of a frame (after
// LateUpdate), old objects first, then the new scene's Awake. A background
// load reports progress 0 until its file is read, then 0.9 while activation
// is held back, and 1 once the new scene is active. A name that no source
// has is a logged error and the old scene stays; so is a damaged file or
// one the loader refuses (scene_file.h). Every such failure is also told to
// sceneLoadFailed, where the shell decides where the player goes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"

namespace kudak {

class AssetLibrary;
class AssetSource;
struct SceneLimits;
struct SceneDocument;

struct SceneLoadFailure {
  std::string request;  // the name or path asked for
  std::string reason;   // the loader's error: file, object and field
};

// A background load's scene is read and waits for activation: what it will
// draw can be made ready meanwhile (the desktop front end decodes its
// pictures), so the switch itself has less to do. A scene whose rigs name
// pictures of their own is announced again once its rigs are read, with
// those pictures after the scene's: the whole list, so a front end that
// replaces what it has not yet made loses nothing.
struct ScenePreparing {
  std::string name;
  std::shared_ptr<const AssetSource> assets;
  std::vector<std::string> pictures;  // paths in `assets`, as the scene names them
};

struct FoundScene {
  std::string name;      // the scene's name: its file name without extension
  std::string fileName;  // for error messages
  std::string text;
  std::shared_ptr<const AssetSource> assets;
};

// A place scenes come from: the built-in scenes folder, or a loaded pack.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual std::optional<FoundScene> Find(std::string_view nameOrPath) const = 0;
};

namespace detail {
struct LoadState {
  std::string request;
  std::optional<FoundScene> found;
  std::shared_ptr<const SceneDocument> doc;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  bool failed = false;
  int preparedFrames = -1;  // frames waited for the front end's preparation; -1: not announced
  std::vector<std::string> sprites, clips, rigs;  // to load into the asset cache while waiting
  size_t nextSprite = 0, nextClip = 0, nextRig = 0;
  bool rigPicturesUntold = false;  // sprites has pictures the rigs named, not yet announced
};
}  // namespace detail

class LoadOperation {
 public:
  LoadOperation() = default;
  explicit LoadOperation(std::shared_ptr<detail::LoadState> s) : s_(std::move(s)) {}
  float progress() const { return s_ ? s_->progress : 0; }
  bool isDone() const { return !s_ || s_->isDone; }
  bool failed() const { return !s_ || s_->failed; }
  bool allowSceneActivation() const { return s_ && s_->allowSceneActivation; }
  void SetAllowSceneActivation(bool allow) {
    if (s_) s_->allowSceneActivation = allow;
  }
  explicit operator bool() const { return s_ != nullptr; }
  WaitUntil operator co_await() const {
    auto s = s_;
    return Until([s] { return !s || s->isDone; });
  }

 private:
  std::shared_ptr<detail::LoadState> s_;
};

class SceneManager : public WorldSystem {
 public:
  explicit SceneManager(World& world);
  ~SceneManager() override;

  void LoadScene(std::string_view nameOrPath);
  LoadOperation LoadSceneAsync(std::string_view nameOrPath);
  // At once, outside a frame: the app's first scene, tests.
  bool LoadSceneNow(std::string_view nameOrPath);
  void ReloadActiveScene() { LoadScene(activeName_); }
  bool Exists(std::string_view nameOrPath) const { return Find(nameOrPath).has_value(); }

  const std::string& activeSceneName() const { return activeName_; }

  // An asset kind that names pictures of its own (a character's rig): a
  // scene's preparation reads such assets first and the pictures they name
  // ahead with the scene's. The namer loads the asset at `path` and gives
  // its pictures' paths.
  using PictureNamer = std::function<std::vector<std::string>(
      AssetLibrary&, const std::shared_ptr<const AssetSource>&, const std::string& path)>;
  void NamePicturesOf(std::string extension, PictureNamer namer);

  // Later sources are searched after earlier ones; the built-in one is first.
  void AddSource(std::shared_ptr<SceneSource> source);
  void RemoveSource(const SceneSource* source);
  // The source a load of `nameOrPath` would read from; null when none has it.
  const SceneSource* SourceOf(std::string_view nameOrPath) const;

  // Loads that are due switch here, at the end of every frame.
  void BetweenFrames() override;
  void OnWorldEnding() override;

  // After each switch, with the new scene's name.
  EventList<const std::string&> sceneLoaded;
  // When a load's file is read (a background load's progress is then 0.9),
  // before the switch; again once its rigs are read, if they named
  // pictures (only while a front end prepares it).
  EventList<const ScenePreparing&> scenePreparing;
  // Set by a front end that prepares scenes: true while it still has work
  // for the last scene announced. The switch waits for it, at most
  // kMaxPrepareFrames frames, and meanwhile the scene's rigs, pictures (its
  // rigs' too) and clips go into the asset cache, kLoadAheadMs a frame (reading a
  // pack's file inflates and checks it: a pack scene's many clips took
  // 100 ms in its switch, its sixty rigs 26 ms). Unset (headless), nothing
  // waits.
  std::function<bool()> preparationPending;
  static constexpr int kMaxPrepareFrames = 30;
  static constexpr double kLoadAheadMs = 8;
  // After each load that did not happen; the old scene is still active.
  EventList<const SceneLoadFailure&> sceneLoadFailed;

 private:
  std::optional<FoundScene> Find(std::string_view nameOrPath) const;
  const SceneLimits& Limits() const;  // the settings' (settings.h), read at each load
  void Fail(std::string_view request, const std::string& reason);
  bool Switch(const FoundScene& found, const std::shared_ptr<const SceneDocument>& doc, std::string* error);

  World& world_;
  std::vector<std::shared_ptr<SceneSource>> sources_;
  // Whether `s` may switch now, announcing it first; parses it when needed.
  static std::vector<std::string> ExistingAssets(const detail::LoadState& s, std::vector<std::string> paths);
  bool Prepared(detail::LoadState& s, std::vector<ScenePreparing>& announce);
  void LoadAhead(detail::LoadState& s);  // some of its assets into the cache
  static void AddNamedPictures(detail::LoadState& s, const std::vector<std::string>& paths);
  const PictureNamer* NamerOf(const std::string& path) const;
  std::vector<std::pair<std::string, PictureNamer>> namers_;

  std::optional<detail::LoadState> pendingSync_;
  std::vector<std::shared_ptr<detail::LoadState>> pendingAsync_;
  std::string activeName_;
  uint32_t nextSceneId_ = 0;
};

// Scenes in the asset root's "scenes" folder, as NAME.scene.
class DirectorySceneSource : public SceneSource {
 public:
  explicit DirectorySceneSource(std::shared_ptr<const AssetSource> assets) : assets_(std::move(assets)) {}
  std::optional<FoundScene> Find(std::string_view nameOrPath) const override;

 private:
  std::shared_ptr<const AssetSource> assets_;
};

}  // namespace kudak
