// Game packs: zip archives holding a game's scenes and everything they
// name, described by a manifest at the archive's root:
//
//   pack.json  {"name": "colors", "formatVersion": 1,
//               "scenes": ["scenes/4_Colors.scene"],
//               "assets": [{"path": "scenes/4_Colors.scene", "size": 812,
//                           "sha256": "<64 lowercase hex digits>"}, ...]}
//
// Opening checks the whole archive before anything is loaded: relative
// "/"-separated paths without "." or ".." segments, every entry listed in
// the manifest (the manifest itself excepted) and every listed asset
// present, sizes equal to the manifest's, SHA-256 matching, data files only
// (scene, json, rig, png, wav, txt, ttf, otf), and everything within the
// pack limits of the settings (settings.h: entries, sizes, compression,
// each scene's size and nesting), read afresh at every open.
// A bad pack is one log line naming the file and the problem, and an empty
// handle. Hashing a large pack is spread over a few threads that end
// before Open returns; nothing else leaves the main loop. A file that
// passed the whole check in this run and is still the same file (device,
// inode, size, modification time) is not hashed again when it is opened
// again: the menu reopens a stored pack at every visit, and each read of an
// entry checks its hash all the same.
//
// The Packs system owns every loaded pack. A PackHandle is an id that reads
// as not loaded once its pack is unloaded (like SequenceHandle). A loaded
// pack is an AssetSource for its files and a scene source of the world's
// SceneManager, which finds its scenes by name (file name without
// extension) or by path. Unloading removes it from both; assets and
// objects already made from it stay, and their asset source stays readable
// until the last of them goes. Only one pack of a name is loaded at a time.
// A pack opens only scenes of its own: one whose scene has the name or the
// path of one of the app's own scenes (which the scene manager finds
// first, such as the parents' area behind its gate) is refused as damaged,
// on every way in.
//
// Every pack is signed (pack_signature.h): an unsigned pack, or one whose
// pack.json no trusted key signed, is refused as damaged before its
// manifest is read.
//
// A download never takes a pack's name before it has passed that check:
// it arrives under DownloadName(target) and Install checks it, syncs it to
// disk and only then renames it to the target, so a crash at any point
// leaves the stored pack whole or absent, and at most a temporary file
// that RemoveStaleDownloads clears on the next start.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "platform/pack/pack_signature.h"
#include "platform/core/world.h"

namespace kudak {

class AssetSource;
namespace detail {
class PackArchive;
struct PackFailure;

// What tells a file apart from a later one at the same path.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modified = 0;
  bool operator==(const FileIdentity&) const = default;
};
}  // namespace detail
class PackStreamHasher;

struct PackAsset {
  std::string path;
  int64_t size = 0;
  std::string sha256;
};

struct PackManifest {
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kFileName = "pack.json";
  std::string name;
  int formatVersion = kFormatVersion;
  std::vector<std::string> scenes;
  std::vector<PackAsset> assets;
};

// Parses and checks a manifest on its own (shape, paths, duplicates,
// hashes' form, scenes among the assets). nullopt with `error` set.
std::optional<PackManifest> ParsePackManifest(std::string_view text, std::string* error);
std::string WritePackManifest(const PackManifest& manifest);
// A path a pack may hold: relative, "/"-separated, no empty, "." or ".."
// segment, no backslash or control character, a data file's extension.
bool IsAllowedPackPath(std::string_view path, std::string* why = nullptr);

// Why a pack did not open. Only Damaged proves the file bad (not a zip
// archive, a bad manifest, an entry whose size or hash does not match, over
// the limits): it will never open and may be thrown away. Unreadable is a
// passing failure (the file is missing or cannot be read now, no file
// descriptor was left, it changed while being opened): the same file may
// open later. AlreadyLoaded: a pack of that name is loaded.
enum class PackError { None, Unreadable, Damaged, AlreadyLoaded };

class PackHandle {
 public:
  PackHandle() = default;
  explicit PackHandle(uint64_t id) : id_(id) {}

  bool isLoaded() const;
  explicit operator bool() const { return isLoaded(); }
  std::string name() const;
  // The pack's scene paths, in manifest order ("scenes/4_Colors.scene").
  std::vector<std::string> ScenePaths() const;
  // The pack's files as an asset source; null once unloaded.
  std::shared_ptr<const AssetSource> assets() const;
  void Unload();

  uint64_t id() const { return id_; }
  bool operator==(const PackHandle&) const = default;

 private:
  const detail::PackArchive* Find() const;
  uint64_t id_ = 0;
};

class Packs : public WorldSystem {
 public:
  explicit Packs(World& world);
  ~Packs() override;

  // The archive stays open while loaded; its entries are read on demand.
  PackHandle OpenFile(const std::string& path);
  // A pack whose entries were hashed while it downloaded.
  PackHandle OpenFile(const std::string& path, const PackStreamHasher& streamed);
  PackHandle OpenBytes(Files::Bytes bytes, std::string_view origin = "downloaded pack");
  // The downloaded file at `temp` (beside `target`, see DownloadName),
  // checked as OpenFile checks, synced and renamed to `target`, and loaded
  // from there. A file that does not pass, for whatever reason, is removed
  // and nothing appears at `target`. A sound pack whose name is already
  // loaded is put in place all the same (AlreadyLoaded).
  // `manifestSha256`: what the signed pack list says the pack's pack.json
  // hashes to; a pack that differs is refused as damaged.
  PackHandle Install(const std::string& temp, const std::string& target, const PackStreamHasher* streamed = nullptr,
                     std::string_view manifestSha256 = {});

  // The keys whose signatures are taken: the build's own and every next key
  // a trusted list has named (kept in the preference kKeysPref).
  static constexpr const char* kKeysPref = "packKeys";
  const PackKeys& keys();
  // Checks a pack list's signature and takes the next key it names. A list
  // that does not pass is one log line and nullopt, with lastError() set.
  std::optional<PackList> AcceptList(std::string_view text, std::string_view origin);

  // Where the download of the pack stored at `target` goes until Install.
  static std::string DownloadName(const std::string& target);
  // Removes what a killed run may have left beside `target`: its download
  // (whole or in part) and the part file of the earlier scheme, in which
  // downloads went straight to the target. Logs each file removed.
  static void RemoveStaleDownloads(const std::string& target);

  PackHandle Find(std::string_view name) const;
  std::vector<PackHandle> Loaded() const;
  void Unload(PackHandle pack);

  // Why the last open failed ("" after a success), as logged, and what
  // kind of failure it was. Decisions go by the kind, never the text.
  const std::string& lastError() const { return lastError_; }
  PackError lastErrorKind() const { return lastErrorKind_; }

  // The settings' limits (settings.h), as they are now.
  const PackLimits& limits() const;

  const detail::PackArchive* Archive(uint64_t id) const;

 private:
  PackHandle Register(std::shared_ptr<detail::PackArchive> archive, detail::PackFailure error, std::string_view origin);
  // A refusal when a scene of `archive` is one of the app's own scenes.
  std::optional<detail::PackFailure> NamesAppScene(const detail::PackArchive& archive) const;
  // The identity `path` had when it last passed the whole check under
  // limits no looser than now; null when it must be hashed.
  const detail::FileIdentity* Checked(const std::string& path) const;

  struct CheckedFile {
    detail::FileIdentity identity;
    int maxSceneDepth = 0;
  };
  std::map<std::string, CheckedFile> checked_;
  std::optional<PackKeys> keys_;
  std::map<uint64_t, std::shared_ptr<detail::PackArchive>> loaded_;
  std::string lastError_;
  PackError lastErrorKind_ = PackError::None;
};

}  // namespace kudak
