/*
 * Opens a zip pack from a path or from memory, checks it against its pack.json manifest, and then
 * serves its files by path. OpenFile and OpenBytes both end in Validate, which fills manifest_ and
 * entries_; Read, Exists and Find depend on these and work only on an archive that passed. Entries
 * are checked by size and sha256 on opening, and again on each read. A failure to open gives a
 * null pointer and puts the reason in the optional error string.
 */
#include "platform/detail/pack_archive.h"

#include <zip.h>

#include <set>

#include "platform/detail/sha256.h"
#include "platform/log.h"

namespace kudak::detail {
namespace {

// Returns false in every case, so a caller can report and fail in one statement. A null `error`
// drops the text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string Quote(std::string_view s) {
  std::string out = "'";
  // The unsigned type matters: as signed char, UTF-8 bytes from 0x80 up would be negative and turn
  // into '?'. Names are cut after 200 bytes, so one from the archive cannot flood a message.
  for (unsigned char c : s.substr(0, 200)) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  if (s.size() > 200) out += "...";
  return out + "'";
}

std::string ZipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  // Copied into a string before zip_error_fini, which may free the text.
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// Reads a whole entry, refusing more bytes than `declared`; `sink` sees
// each chunk. False with `error` set.
template <class Sink>
bool ReadChecked(zip_t* z, uint64_t index, int64_t declared, std::string_view path, Sink&& sink, std::string* error) {
  zip_file_t* f = zip_fopen_index(z, index, 0);
  if (!f) return Fail(error, "entry " + Quote(path) + " cannot be read: " + zip_strerror(z));
  static constexpr size_t kChunk = size_t{1} << 20;
  // Entries pass through in chunks of at most 1 MiB. The sink gets them before the entry is known
  // to be complete, so callers must drop what they collected when this returns false.
  std::vector<uint8_t> buffer(kChunk);
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
    if (n < 0) {
      ok = Fail(error, "entry " + Quote(path) + " is damaged: " + zip_file_strerror(f));
      break;
    }
    if (n == 0) break;
    total += n;
    // Tested before the sink runs, so the sink never receives more than `declared` bytes in total,
    // whatever the entry unpacks to.
    if (total > declared) {
      ok = Fail(error, "entry " + Quote(path) + " holds more than the " + std::to_string(declared) + " bytes declared");
      break;
    }
    sink(buffer.data(), static_cast<size_t>(n));
  }
  zip_fclose(f);
  // Catches an entry that ends early. It is skipped after an earlier failure, so the first message
  // stands.
  if (ok && total != declared)
    ok = Fail(error, "entry " + Quote(path) + " holds " + std::to_string(total) + " bytes, not the " +
                         std::to_string(declared) + " declared");
  return ok;
}

}  // namespace

std::shared_ptr<PackArchive> PackArchive::OpenFile(const std::string& path, const PackLimits& limits,
                                                   std::string* error) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!z) {
    Fail(error, "not a readable zip archive (" + ZipError(code) + ")");
    return nullptr;
  }
  std::shared_ptr<PackArchive> a(new PackArchive());
  // Stored before validation, so that when Validate fails, dropping `a` closes the handle through
  // the destructor.
  a->zip_ = z;
  a->origin_ = path;
  if (!a->Validate(limits, error)) return nullptr;
  return a;
}

std::shared_ptr<PackArchive> PackArchive::OpenBytes(Files::Bytes bytes, std::string origin, const PackLimits& limits,
                                                    std::string* error) {
  std::shared_ptr<PackArchive> a(new PackArchive());
  // Moved into the archive first, because the zip source keeps a pointer to this buffer instead of
  // a copy.
  a->bytes_ = std::move(bytes);
  a->origin_ = std::move(origin);
  zip_error_t e;
  zip_error_init(&e);
  // The buffer belongs to the archive object and outlives the zip handle.
  zip_source_t* src = zip_source_buffer_create(a->bytes_.data(), a->bytes_.size(), 0, &e);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!z) {
    Fail(error, std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")");
    zip_error_fini(&e);
    // An opened archive takes over the source; when opening fails it is still ours to free.
    if (src) zip_source_free(src);
    return nullptr;
  }
  zip_error_fini(&e);
  a->zip_ = z;
  if (!a->Validate(limits, error)) return nullptr;
  return a;
}

PackArchive::~PackArchive() {
  // Closes without writing anything back. The destructor body runs before bytes_ is destroyed, so
  // the buffer is still there for the handle.
  if (zip_) zip_discard(zip_);
}

bool PackArchive::Validate(const PackLimits& limits, std::string* error) {
  zip_int64_t count = zip_get_num_entries(zip_, 0);
  // The extra one is pack.json itself: with a limit of 100, an archive of 101 entries passes and
  // one of 102 is refused.
  if (count < 0 || count > limits.maxEntries + 1)
    return Fail(error, "it has " + std::to_string(count) + " entries, more than the limit of " +
                           std::to_string(limits.maxEntries));
  // Every entry's name first: an unsafe or repeated name is refused before
  // anything is read.
  std::map<std::string, uint64_t, std::less<>> names;
  int64_t manifestIndex = -1;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zip_, static_cast<uint64_t>(i), 0);
    if (!raw) return Fail(error, "entry " + std::to_string(i) + " has no readable name");
    std::string name = raw;
    std::string why;
    if (name != PackManifest::kFileName && !IsAllowedPackPath(name, &why))
      return Fail(error, "entry " + Quote(name) + " is " + why);
    if (!names.emplace(name, static_cast<uint64_t>(i)).second)
      return Fail(error, "entry " + Quote(name) + " appears twice");
    if (name == PackManifest::kFileName) manifestIndex = i;
  }
  if (manifestIndex < 0) return Fail(error, "it has no pack.json manifest");

  zip_stat_t st;
  // Fills the shared `st`, which the next call overwrites, so st.size has to be used before then.
  // A size must be reported; encryption and compression are checked only when libzip reports them.
  auto Stat = [&](uint64_t index, std::string_view name) -> bool {
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return Fail(error, "entry " + Quote(name) + " cannot be examined: " + zip_strerror(zip_));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return Fail(error, "entry " + Quote(name) + " is encrypted");
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
      return Fail(error, "entry " + Quote(name) + " uses a compression other than stored or deflate");
    return true;
  };

  if (!Stat(static_cast<uint64_t>(manifestIndex), PackManifest::kFileName)) return false;
  // Checked before reading, since the manifest is collected in memory as a whole.
  if (static_cast<int64_t>(st.size) > limits.maxManifestBytes)
    return Fail(error, "pack.json is larger than " + std::to_string(limits.maxManifestBytes) + " bytes");
  std::string text;
  if (!ReadChecked(zip_, static_cast<uint64_t>(manifestIndex), static_cast<int64_t>(st.size), PackManifest::kFileName,
                   [&](const uint8_t* p, size_t n) { text.append(reinterpret_cast<const char*>(p), n); }, error))
    return false;
  auto manifest = ParsePackManifest(text, error);
  if (!manifest) return false;
  manifest_ = std::move(*manifest);

  std::map<std::string_view, const PackAsset*> listed;
  // The keys and pointers here, and the pointers in entries_, refer into manifest_.assets, so that
  // vector must not change after this point.
  for (const PackAsset& a : manifest_.assets) listed[a.path] = &a;
  // Archive and manifest must agree both ways: extra entries are refused here, missing ones in the
  // loop below.
  for (const auto& [name, index] : names)
    if (name != PackManifest::kFileName && !listed.count(name))
      return Fail(error, "entry " + Quote(name) + " is not listed in pack.json");

  int64_t total = 0;
  for (const PackAsset& a : manifest_.assets) {
    auto it = names.find(a.path);
    if (it == names.end()) return Fail(error, "asset " + Quote(a.path) + " listed in pack.json is missing");
    if (!Stat(it->second, a.path)) return false;
    int64_t size = static_cast<int64_t>(st.size);
    if (size != a.size)
      return Fail(error, "entry " + Quote(a.path) + " is " + std::to_string(size) + " bytes, pack.json says " +
                             std::to_string(a.size));
    if (size > limits.maxEntryBytes)
      return Fail(error, "entry " + Quote(a.path) + " is larger than the limit of " +
                             std::to_string(limits.maxEntryBytes) + " bytes");
    total += size;
    // Checked after each addition: with a limit of 100, files of 60 and 50 stop at the second,
    // when the total is 110.
    if (total > limits.maxPackBytes)
      return Fail(error, "its files add up to more than the limit of " + std::to_string(limits.maxPackBytes) + " bytes");
    entries_.emplace(a.path, Entry{it->second, &a});
  }
  // A separate pass, so no asset is unpacked until all sizes have been accepted. Data goes to the
  // hash chunk by chunk and is not kept.
  for (const PackAsset& a : manifest_.assets) {
    Sha256 hash;
    if (!ReadChecked(zip_, entries_.find(a.path)->second.index, a.size, a.path,
                     [&](const uint8_t* p, size_t n) { hash.Update(p, n); }, error))
      return false;
    if (hash.FinishHex() != a.sha256) return Fail(error, "entry " + Quote(a.path) + " does not match its sha256");
  }
  return true;
}

std::optional<Files::Bytes> PackArchive::ReadEntry(const Entry& entry, std::string* error) const {
  Files::Bytes out;
  out.reserve(static_cast<size_t>(entry.asset->size));
  Sha256 hash;
  if (!ReadChecked(zip_, entry.index, entry.asset->size, entry.asset->path,
                   [&](const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }, error))
    return std::nullopt;
  // Hashed again although Validate did so, because an archive opened by path is read from disk now
  // and may have changed since.
  hash.Update(out.data(), out.size());
  if (hash.FinishHex() != entry.asset->sha256) {
    Fail(error, "entry " + Quote(entry.asset->path) + " no longer matches its sha256");
    return std::nullopt;
  }
  return out;
}

std::optional<Files::Bytes> PackArchive::Read(std::string_view path) const {
  auto it = entries_.find(path);
  // An unknown path returns nothing without a log entry, while a failed read is logged; the caller
  // gets the same empty result for both.
  if (it == entries_.end()) return std::nullopt;
  std::string error;
  auto bytes = ReadEntry(it->second, &error);
  if (!bytes) Log::Error(Describe() + ": " + error);
  return bytes;
}

// Answers from the index without reading, so Read can still fail for a path that exists.
bool PackArchive::Exists(std::string_view path) const { return entries_.count(path) > 0; }

std::optional<FoundScene> PackArchive::Find(std::string_view nameOrPath) const {
  // Accepts the full path or the bare name; when two scenes in different folders share a name, the
  // first in manifest order wins.
  for (const std::string& path : manifest_.scenes) {
    std::string_view file = path;
    if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    // "levels/one.scene" leaves the file "one.scene" of 9 characters, and cutting 6 gives "one".
    // This relies on scene paths ending in that suffix.
    std::string_view name = file.substr(0, file.size() - 6);  // ".scene"
    if (nameOrPath != path && nameOrPath != name) continue;
    auto bytes = Read(path);
    // A matching scene that cannot be read ends the search; later scenes of the same name are not
    // tried.
    if (!bytes) return std::nullopt;
    // The scene shares ownership of the archive, so it can go on loading assets after other
    // holders let go.
    return FoundScene{std::string(name), Describe() + ": " + path, std::string(bytes->begin(), bytes->end()),
                      std::shared_ptr<const AssetSource>(shared_from_this())};
  }
  return std::nullopt;
}

}  // namespace kudak::detail
