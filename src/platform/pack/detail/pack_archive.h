// One opened, validated pack archive (pack.h): the libzip handle, the
// manifest and where each entry sits. Shared by the Packs system while
// loaded and by every asset read from it; closed with its last owner.
// libzip handles are not thread-safe: main loop only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/asset.h"
#include "platform/pack/pack.h"
#include "platform/pack/pack_signature.h"
#include "platform/scene/scene_manager.h"

struct zip;

namespace kudak::detail {

// A name from inside a pack, quoted for a log line: control characters
// become '?', and at most 200 bytes are kept.
std::string Quote(std::string_view s);

// Why an archive was refused: the log line's text and what kind of
// failure it is (pack.h).
struct PackFailure {
  PackError kind = PackError::None;
  std::string text;
};

class PackArchive : public AssetSource, public SceneSource, public std::enable_shared_from_this<PackArchive> {
 public:
  // Opens and checks a whole archive; nullptr with `error` set.
  // `known`: SHA-256 of entries already hashed while the file arrived
  // (pack_stream.h); those are not hashed again here. `checked`: the
  // identity the file had when it last passed the whole check; while it
  // still has it, its entries are not hashed again (each read still checks
  // its entry), everything else is.
  // `keys`: whose signature on pack.json is taken (pack_signature.h).
  static std::shared_ptr<PackArchive> OpenFile(const std::string& path, const PackLimits& limits, const PackKeys& keys,
                                               PackFailure* error,
                                               const std::map<std::string, std::string>* known = nullptr,
                                               const FileIdentity* checked = nullptr);
  static std::shared_ptr<PackArchive> OpenBytes(Files::Bytes bytes, std::string origin, const PackLimits& limits,
                                                const PackKeys& keys, PackFailure* error);
  ~PackArchive() override;
  PackArchive(const PackArchive&) = delete;
  PackArchive& operator=(const PackArchive&) = delete;

  const PackManifest& manifest() const { return manifest_; }
  // SHA-256 of pack.json as signed, which the pack list names.
  const std::string& manifestSha256() const { return manifestSha256_; }
  const std::string& origin() const { return origin_; }
  // The file's identity when opened; empty for a pack from memory.
  std::optional<FileIdentity> identity() const { return fromFile_ ? std::optional(identity_) : std::nullopt; }
  // The file was renamed (a checked download put in place): later handles
  // open it under its new name. Its identity is unchanged by the rename.
  void MovedTo(std::string path) { origin_ = std::move(path); }

  // The app's own content, read for paths the pack does not hold: a pack's
  // scene may name shared fonts, effects and shell pictures without
  // carrying copies. What the pack holds wins.
  void SetFallback(std::shared_ptr<const AssetSource> fallback) { fallback_ = std::move(fallback); }

  // AssetSource: each read checks the entry's size and hash again, so a
  // file changed on disk after opening is refused rather than half-used.
  std::optional<Files::Bytes> Read(std::string_view path) const override;
  // A header is not checked against the hash (that takes the whole entry):
  // its size is the manifest's, checked at opening, and whatever is drawn
  // or played is read again with Read.
  std::optional<Files::Bytes> ReadHead(std::string_view path, size_t limit, uint64_t& size) const override;
  bool Exists(std::string_view path) const override;
  std::string Describe() const override { return "pack '" + manifest_.name + "' (" + origin_ + ")"; }

  // SceneSource
  std::optional<FoundScene> Find(std::string_view nameOrPath) const override;

 private:
  std::shared_ptr<const AssetSource> fallback_;
  struct Entry {
    uint64_t index;
    bool stored;  // not compressed
    const PackAsset* asset;
  };
  PackArchive() = default;
  // Another libzip handle on the same archive, for a hashing thread; for a
  // file, refused when the file is no longer the one first opened.
  struct zip* OpenHandle(PackFailure* error) const;
  bool Validate(const PackLimits& limits, const PackKeys& keys, PackFailure* error, const std::map<std::string, std::string>* known = nullptr,
                bool hashed = false);
  // Hashes every entry not hashed on the way, and checks the scenes' nesting.
  bool HashAll(const PackLimits& limits, PackFailure* error, const std::map<std::string, std::string>* known) const;
  // The entry's bytes, checked against the manifest; nullopt with `error`.
  std::optional<Files::Bytes> ReadEntry(const Entry& entry, PackFailure* error) const;

  struct zip* zip_ = nullptr;
  Files::Bytes bytes_;  // the archive itself, for packs opened from memory
  bool fromFile_ = false;
  FileIdentity identity_;
  std::string origin_;
  PackManifest manifest_;
  std::string manifestSha256_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace kudak::detail
