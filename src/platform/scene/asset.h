// Assets: immutable content loaded by path from a source (the built-in
// asset directory or a loaded pack), shared by every field that names it.
// A field holds an AssetRef<T>; an empty one means "none" (a missing clip
// plays nothing). Each asset type T provides
//   static std::shared_ptr<T> Parse(const Files::Bytes&, std::string_view path);
// returning nullptr for a damaged file.
//
// Pixels and samples are not decoded here: a sprite knows its size and a
// clip its length, which is all the game and the headless front end need;
// the desktop front end reads the bytes again through the asset's source.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <string_view>
#include <utility>

#include "platform/core/fields.h"
#include "platform/io/files.h"
#include "platform/core/log.h"
#include "platform/core/math.h"

namespace kudak {

class World;

// Where asset files come from. Paths are relative, "/"-separated.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::optional<Files::Bytes> Read(std::string_view path) const = 0;
  // The first `limit` bytes (all of a shorter file) and in `size` the
  // whole length: enough for an asset that needs only its header. By
  // default the whole file is read.
  virtual std::optional<Files::Bytes> ReadHead(std::string_view path, size_t limit, uint64_t& size) const;
  virtual bool Exists(std::string_view path) const = 0;
  virtual std::string Describe() const = 0;
};

class DirectorySource : public AssetSource {
 public:
  explicit DirectorySource(std::string root) : root_(std::move(root)) {}
  std::optional<Files::Bytes> Read(std::string_view path) const override;
  std::optional<Files::Bytes> ReadHead(std::string_view path, size_t limit, uint64_t& size) const override;
  bool Exists(std::string_view path) const override;
  std::string Describe() const override { return root_; }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

struct AssetBase {
  std::string path;
  std::shared_ptr<const AssetSource> source;
  bool missing = false;  // a stand-in for a file that could not be read
  virtual ~AssetBase() = default;
};

struct SpriteAsset : AssetBase {
  static constexpr const char* kKind = "sprite";
  int width = 64, height = 64;  // pixels
  float pixelsPerUnit = 100;
  static std::shared_ptr<SpriteAsset> Parse(const Files::Bytes& bytes, std::string_view path);
  // From the file's first kHeadBytes and its length; null when they do not
  // tell (then the whole file is parsed).
  static constexpr size_t kHeadBytes = 64;
  static std::shared_ptr<SpriteAsset> ParseHead(const Files::Bytes& head, uint64_t size, std::string_view path);
  // A coloured box of the given size that stands in for a missing picture.
  static std::shared_ptr<SpriteAsset> StandIn(std::string_view path);
};

struct AudioClipAsset : AssetBase {
  static constexpr const char* kKind = "clip";
  float length = 0;  // seconds
  int frequency = 0, channels = 0, bitsPerSample = 0;
  static std::shared_ptr<AudioClipAsset> Parse(const Files::Bytes& bytes, std::string_view path);
  // Parse, but nothing for a file whose data stops before its header says
  // or that is not 16-bit PCM: what a recording must be to stand in.
  static std::shared_ptr<AudioClipAsset> ParseWhole(const Files::Bytes& bytes, std::string_view path);
  // The length is the data chunk's, so the header and the file's length
  // tell it: the samples are not read (headless never plays them, the
  // desktop reads them again when it does).
  static constexpr size_t kHeadBytes = 512;
  static std::shared_ptr<AudioClipAsset> ParseHead(const Files::Bytes& head, uint64_t size, std::string_view path);
};

struct FontAsset : AssetBase {
  static constexpr const char* kKind = "font";
  static std::shared_ptr<FontAsset> Parse(const Files::Bytes& bytes, std::string_view path);
};

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<const T> data) : data_(std::move(data)) {}  // NOLINT
  const T* get() const { return data_.get(); }
  const T* operator->() const { return data_.get(); }
  explicit operator bool() const { return data_ != nullptr; }
  bool operator==(const AssetRef& o) const { return data_ == o.data_; }
  std::string_view path() const { return data_ ? std::string_view(data_->path) : std::string_view(); }
  const std::shared_ptr<const T>& shared() const { return data_; }
  void Reset() { data_.reset(); }

 private:
  std::shared_ptr<const T> data_;
};

using Sprite = AssetRef<SpriteAsset>;
using AudioClip = AssetRef<AudioClipAsset>;
using Font = AssetRef<FontAsset>;

// Loads and caches assets per source. Missing sprites become stand-ins;
// missing clips and other assets read as none. Each failure is logged once.
class AssetCache {
 public:
  std::shared_ptr<const AssetBase> Find(const AssetSource* source, std::string_view kind, std::string_view path) const;
  void Put(const AssetSource* source, std::string_view kind, std::string_view path, std::shared_ptr<const AssetBase> a);
  void Forget(const AssetSource* source);

  // Clips that stand in for every source's clips under `prefix` (the
  // parents' own recordings of the voices): a whole clip at the same path
  // in `source` is loaded instead; a damaged one is logged and passed over,
  // and the source's own clip is loaded as if there were none.
  void SetStandIns(std::shared_ptr<const AssetSource> source, std::string prefix);
  std::shared_ptr<const AudioClipAsset> StandInClip(std::string_view path);
  // After a recording changed: the next load reads the files again; clips
  // already handed out (the scenes loaded now) keep what they have.
  void ForgetStandIns();

 private:
  std::shared_ptr<const AssetSource> standIns_;
  std::string standInPrefix_;
  std::map<std::tuple<const AssetSource*, std::string, std::string>, std::shared_ptr<const AssetBase>> items_;
};

template <class T>
AssetRef<T> LoadAsset(AssetCache& cache, const std::shared_ptr<const AssetSource>& source, std::string_view path);

struct AssetOps {
  AssetFieldOps field;  // first, so the ops read as AssetFieldOps too
  // Loads `path` from `source` into the field; false when the asset is missing.
  bool (*load)(void* field, AssetCache&, const std::shared_ptr<const AssetSource>&, std::string_view path);
};
static_assert(std::is_standard_layout_v<AssetOps>);

template <class T>
struct AssetFieldTraits<AssetRef<T>> : std::true_type {
  static const void* Ops() {
    static const AssetOps ops{
        {T::kKind, [](const void* f) { return std::string(static_cast<const AssetRef<T>*>(f)->path()); }},
        [](void* f, AssetCache& cache, const std::shared_ptr<const AssetSource>& src, std::string_view p) {
          auto& ref = *static_cast<AssetRef<T>*>(f);
          ref = LoadAsset<T>(cache, src, p);
          return ref && !ref->missing;
        }};
    return &ops;
  }
};

template <class T>
AssetRef<T> LoadAsset(AssetCache& cache, const std::shared_ptr<const AssetSource>& source, std::string_view path) {
  if (path.empty() || !source) return {};
  if constexpr (std::is_same_v<T, AudioClipAsset>)
    if (auto own = cache.StandInClip(path)) return AssetRef<T>(std::move(own));
  if (auto hit = cache.Find(source.get(), T::kKind, path)) return std::static_pointer_cast<const T>(hit);
  std::shared_ptr<T> asset;
  bool whole = true;
  if constexpr (requires { T::kHeadBytes; }) {
    // Only the header is read, unless it does not tell and there is more.
    uint64_t size = 0;
    if (auto head = source->ReadHead(path, T::kHeadBytes, size)) {
      asset = T::ParseHead(*head, size, path);
      whole = !asset && head->size() < size;
    }
  }
  if (whole && !asset)
    if (auto bytes = source->Read(path)) asset = T::Parse(*bytes, path);
  if (!asset) {
    Log::ErrorOnce(std::string("missing or damaged ") + T::kKind + " '" + std::string(path) + "' in " +
                        source->Describe());
    if constexpr (requires { T::StandIn(path); }) asset = T::StandIn(path);
    else return {};
  }
  asset->path = std::string(path);
  asset->source = source;
  cache.Put(source.get(), T::kKind, path, asset);
  return AssetRef<T>(std::shared_ptr<const T>(asset));
}

}  // namespace kudak
