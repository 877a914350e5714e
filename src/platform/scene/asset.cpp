/*
 * Reads asset files from a directory, checks their headers and keeps the results in a cache keyed
 * by source, kind and path. Parsers return null for bytes they refuse. The ParseHead forms work
 * from the start of a file plus its full size, so a picture's size or a clip's length can be known
 * without loading everything. The cache can also supply replacement clips from a second source,
 * which must pass the stricter ParseWhole.
 */
#include "platform/scene/asset.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace kudak {

std::optional<Files::Bytes> DirectorySource::Read(std::string_view path) const {
  auto full = Files::SafeJoin(root_, path);
  if (!full) return std::nullopt;
  return Files::Read(*full);
}

// This fallback ignores the limit and reads the whole file; size is set only when the read
// succeeds.
std::optional<Files::Bytes> AssetSource::ReadHead(std::string_view path, size_t, uint64_t& size) const {
  auto bytes = Read(path);
  if (bytes) size = bytes->size();
  return bytes;
}

std::optional<Files::Bytes> DirectorySource::ReadHead(std::string_view path, size_t limit, uint64_t& size) const {
  auto full = Files::SafeJoin(root_, path);
  if (!full) return std::nullopt;
  return Files::ReadHead(*full, limit, size);
}

bool DirectorySource::Exists(std::string_view path) const {
  auto full = Files::SafeJoin(root_, path);
  return full && Files::Exists(*full);
}

namespace {
// PNG stores numbers high byte first, WAV low byte first. Assembling them byte by byte works on
// any host order and alignment.
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::shared_ptr<SpriteAsset> SpriteAsset::Parse(const Files::Bytes& b, std::string_view) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes cover the 8-byte signature and the whole IHDR chunk: length, type, 13 bytes of data
  // and checksum. The type is at 12, width at 16 and height at 20.
  if (b.size() < 33 || std::memcmp(b.data(), kSig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return nullptr;
  uint32_t w = Be32(b.data() + 16), h = Be32(b.data() + 20);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return nullptr;
  auto s = std::make_shared<SpriteAsset>();
  s->width = static_cast<int>(w);
  s->height = static_cast<int>(h);
  return s;
}

std::shared_ptr<SpriteAsset> SpriteAsset::ParseHead(const Files::Bytes& head, uint64_t size, std::string_view path) {
  // The size is in the header; a file too short to hold it is refused either way.
  if (size < 33) return nullptr;
  return Parse(head, path);
}

std::shared_ptr<SpriteAsset> SpriteAsset::StandIn(std::string_view) {
  auto s = std::make_shared<SpriteAsset>();
  // NewMesh in render.cpp copies this flag to each mesh item that uses the picture.
  s->missing = true;
  return s;
}

namespace {
// The first `have` bytes of a WAV file of `size` bytes; null when they are
// not a WAV file or end before the data chunk begins.
std::shared_ptr<AudioClipAsset> ParseWav(const uint8_t* b, size_t have, uint64_t size) {
  if (have < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return nullptr;
  auto clip = std::make_shared<AudioClipAsset>();
  uint32_t byteRate = 0;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= have) {
    uint32_t chunk = Le32(b + pos + 4);
    const uint8_t* body = b + pos + 8;
    // Counted against the full file, not the bytes held, so a head alone gives the right length.
    // It cannot wrap while have is at most size.
    const uint64_t avail = size - pos - 8;
    if (std::memcmp(b + pos, "fmt ", 4) == 0) {
      if (chunk < 16 || avail < 16 || have - pos - 8 < 16) return nullptr;
      clip->channels = Le16(body + 2);
      clip->frequency = static_cast<int>(Le32(body + 4));
      byteRate = Le32(body + 8);
      clip->bitsPerSample = Le16(body + 14);
      haveFmt = true;
    } else if (std::memcmp(b + pos, "data", 4) == 0) {
      // The length needs the byte rate, so the format chunk must come before the data.
      if (!haveFmt || byteRate == 0) return nullptr;
      // A truncated file plays what it holds.
      const uint64_t dataBytes = std::min<uint64_t>(chunk, avail);
      // At 176400 bytes a second, 352800 data bytes last 2 seconds.
      clip->length = static_cast<float>(static_cast<double>(dataBytes) / byteRate);
      return clip;
    }
    // Chunks are padded to an even length: a body of 5 bytes advances 8 + 5 + 1 = 14.
    pos += 8 + size_t{chunk} + (chunk & 1u);
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<AudioClipAsset> AudioClipAsset::Parse(const Files::Bytes& b, std::string_view) {
  return ParseWav(b.data(), b.size(), b.size());
}

std::shared_ptr<AudioClipAsset> AudioClipAsset::ParseHead(const Files::Bytes& head, uint64_t size, std::string_view) {
  // A head longer than its file would make the subtraction in ParseWav wrap.
  if (head.size() > size) return nullptr;
  return ParseWav(head.data(), head.size(), size);
}

std::shared_ptr<AudioClipAsset> AudioClipAsset::ParseWhole(const Files::Bytes& b, std::string_view path) {
  auto clip = Parse(b, path);
  if (!clip || clip->bitsPerSample != 16 || clip->channels < 1) return nullptr;
  // Parse reads a truncated file as shorter; a whole one holds every byte
  // its data chunk promises, so its length is exact.
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint32_t size = Le32(b.data() + pos + 4);
    // The first data chunk decides: one promising 1000 bytes with 600 left is refused here, though
    // Parse would accept it as shorter.
    if (std::memcmp(b.data() + pos, "data", 4) == 0) return size <= b.size() - pos - 8 && size > 0 ? clip : nullptr;
    pos += 8 + size + (size & 1u);
  }
  return nullptr;
}

// Checks only the length; nothing is read from the bytes.
std::shared_ptr<FontAsset> FontAsset::Parse(const Files::Bytes& b, std::string_view) {
  if (b.size() < 12) return nullptr;
  return std::make_shared<FontAsset>();
}

std::shared_ptr<const AssetBase> AssetCache::Find(const AssetSource* source, std::string_view kind,
                                                  std::string_view path) const {
  auto it = items_.find({source, std::string(kind), std::string(path)});
  return it == items_.end() ? nullptr : it->second;
}

void AssetCache::Put(const AssetSource* source, std::string_view kind, std::string_view path,
                     std::shared_ptr<const AssetBase> a) {
  items_[{source, std::string(kind), std::string(path)}] = std::move(a);
}

// Keys hold the source's bare address, so entries left behind could answer for a new source at the
// same address.
void AssetCache::Forget(const AssetSource* source) {
  std::erase_if(items_, [&](auto& kv) { return std::get<0>(kv.first) == source; });
}

void AssetCache::SetStandIns(std::shared_ptr<const AssetSource> source, std::string prefix) {
  // Must run before the source is replaced, because the old entries are found through it.
  ForgetStandIns();
  standIns_ = std::move(source);
  standInPrefix_ = std::move(prefix);
}

void AssetCache::ForgetStandIns() {
  if (standIns_) Forget(standIns_.get());
}

std::shared_ptr<const AudioClipAsset> AssetCache::StandInClip(std::string_view path) {
  if (!standIns_ || !path.starts_with(standInPrefix_)) return nullptr;
  if (auto hit = Find(standIns_.get(), AudioClipAsset::kKind, path)) return std::static_pointer_cast<const AudioClipAsset>(hit);
  if (!standIns_->Exists(path)) return nullptr;
  std::shared_ptr<AudioClipAsset> clip;
  if (auto bytes = standIns_->Read(path)) clip = AudioClipAsset::ParseWhole(*bytes, path);
  // A damaged file is not cached, so each later request reads it again.
  if (!clip) {
    Log::WarningOnce("the recording '" + std::string(path) + "' in " + standIns_->Describe() +
                     " is damaged; the game's own clip is played instead");
    return nullptr;
  }
  // Path and source are filled in before Put, since the cache holds and returns clips as const.
  clip->path = std::string(path);
  clip->source = standIns_;
  Put(standIns_.get(), AudioClipAsset::kKind, path, clip);
  Log::Info("the parent's own recording of '" + std::string(path) + "' is played in place of the game's clip");
  return clip;
}

}  // namespace kudak
