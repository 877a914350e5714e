#include "platform/pack/detail/pack_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/io/detail/sha256.h"
#include "platform/core/log.h"
#include "platform/scene/json_depth.h"

namespace kudak::detail {

std::string Quote(std::string_view s) {
  // Paths come from outside: keep log lines one line and bounded.
  std::string out = "'";
  for (unsigned char c : s.substr(0, 200)) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  if (s.size() > 200) out += "...";
  return out + "'";
}

namespace {

// Entries up to this size are bounded by their size alone: small files
// compress far beyond any useful ratio limit (a blank picture, a list).
constexpr int64_t kRatioFrom = int64_t{1} << 20;

bool IsScene(std::string_view path) { return path.ends_with(".scene"); }

bool Fail(PackFailure* error, std::string text, PackError kind = PackError::Damaged) {
  if (error) *error = {kind, std::move(text)};
  return false;
}

// What a libzip error says of the file: the codes that describe its bytes
// prove damage; the rest (a read, seek or memory failure, no descriptor)
// may pass, and the same file may open later.
PackError KindOf(int zipError) {
  switch (zipError) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_MULTIDISK:
      return PackError::Damaged;
    default:
      return PackError::Unreadable;
  }
}

// Reads a whole entry, refusing more bytes than `declared`; `sink` sees
// each chunk. False with `error` set. Stored entries are read raw, without
// libzip's CRC pass: the caller's SHA-256 already covers every byte, and
// the CRC would cost as much again on large pictures.
template <class Sink>
bool ReadChecked(zip_t* z, uint64_t index, bool stored, int64_t declared, std::string_view path, Sink&& sink,
                 PackFailure* error) {
  zip_file_t* f = zip_fopen_index(z, index, stored ? ZIP_FL_COMPRESSED : 0);
  if (!f)
    return Fail(error, "entry " + Quote(path) + " cannot be read: " + zip_strerror(z),
                KindOf(zip_error_code_zip(zip_get_error(z))));
  // No larger than the entry (one byte past it shows an entry holding
  // more): a scene switch reads many small rigs, and a fresh megabyte for
  // each, zeroed, cost more than reading them.
  static constexpr size_t kChunk = size_t{1} << 20;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<int64_t>(declared + 1, 1, kChunk)));
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
    if (n < 0) {
      PackError kind = KindOf(zip_error_code_zip(zip_file_get_error(f)));
      ok = Fail(error, "entry " + Quote(path) + (kind == PackError::Damaged ? " is damaged: " : " cannot be read: ") +
                           zip_file_strerror(f),
                kind);
      break;
    }
    if (n == 0) break;
    total += n;
    if (total > declared) {
      ok = Fail(error, "entry " + Quote(path) + " holds more than the " + std::to_string(declared) + " bytes declared");
      break;
    }
    sink(buffer.data(), static_cast<size_t>(n));
  }
  zip_fclose(f);
  if (ok && total != declared)
    ok = Fail(error, "entry " + Quote(path) + " holds " + std::to_string(total) + " bytes, not the " +
                         std::to_string(declared) + " declared");
  return ok;
}

}  // namespace

namespace {

// Opens `path` as a zip on a stream of our own, so its identity can be
// compared with later openings of the same path.
zip_t* OpenZipFile(const std::string& path, FileIdentity& identity, PackFailure* error) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) {
    Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")", PackError::Unreadable);
    return nullptr;
  }
  struct stat st {};
  ::fstat(fileno(f), &st);
  identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
              static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* src = zip_source_filep_create(f, 0, -1, &e);  // owns f from here
  if (!src) std::fclose(f);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!z) {
    Fail(error, std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")",
         KindOf(zip_error_code_zip(&e)));
    if (src) zip_source_free(src);
  }
  zip_error_fini(&e);
  return z;
}

// Opens an archive held in memory; `bytes` must outlive the handle.
zip_t* OpenZipBuffer(const Files::Bytes& bytes, int flags, PackFailure* error) {
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
  zip_t* z = src ? zip_open_from_source(src, flags, &e) : nullptr;
  if (!z) {
    Fail(error, std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")",
         KindOf(zip_error_code_zip(&e)));
    if (src) zip_source_free(src);
  }
  zip_error_fini(&e);
  return z;
}

}  // namespace

std::shared_ptr<PackArchive> PackArchive::OpenFile(const std::string& path, const PackLimits& limits,
                                                   const PackKeys& keys, PackFailure* error, const std::map<std::string, std::string>* known,
                                                   const FileIdentity* checked) {
  FileIdentity identity;
  zip_t* z = OpenZipFile(path, identity, error);
  if (!z) return nullptr;
  std::shared_ptr<PackArchive> a(new PackArchive());
  a->zip_ = z;
  a->origin_ = path;
  a->fromFile_ = true;
  a->identity_ = identity;
  if (!a->Validate(limits, keys, error, known, checked && *checked == identity)) return nullptr;
  return a;
}

zip_t* PackArchive::OpenHandle(PackFailure* error) const {
  if (!fromFile_) return OpenZipBuffer(bytes_, ZIP_RDONLY, error);
  FileIdentity identity;
  zip_t* z = OpenZipFile(origin_, identity, error);
  if (z && identity != identity_) {
    zip_discard(z);
    Fail(error, "the file changed while it was being opened", PackError::Unreadable);
    return nullptr;
  }
  return z;
}

std::shared_ptr<PackArchive> PackArchive::OpenBytes(Files::Bytes bytes, std::string origin, const PackLimits& limits,
                                                    const PackKeys& keys, PackFailure* error) {
  std::shared_ptr<PackArchive> a(new PackArchive());
  a->bytes_ = std::move(bytes);
  a->origin_ = std::move(origin);
  // The buffer belongs to the archive object and outlives the zip handle.
  a->zip_ = OpenZipBuffer(a->bytes_, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!a->zip_) return nullptr;
  if (!a->Validate(limits, keys, error)) return nullptr;
  return a;
}

PackArchive::~PackArchive() {
  if (zip_) zip_discard(zip_);
}

bool PackArchive::Validate(const PackLimits& limits, const PackKeys& keys, PackFailure* error,
                           const std::map<std::string, std::string>* known, bool hashed) {
  zip_int64_t count = zip_get_num_entries(zip_, 0);
  if (count < 0) return Fail(error, "its entries cannot be counted");
  if (count > int64_t{limits.maxEntries} + 2)  // the manifest and its signature besides the files
    return Fail(error, "it has " + std::to_string(count - 2) + " files besides pack.json and pack.sig, more than the limit of " +
                           std::to_string(limits.maxEntries) + " (packs.maxEntries)");
  // Every entry's name first: an unsafe or repeated name is refused before
  // anything is read.
  std::map<std::string, uint64_t, std::less<>> names;
  int64_t manifestIndex = -1, signatureIndex = -1;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zip_, static_cast<uint64_t>(i), 0);
    if (!raw) return Fail(error, "entry " + std::to_string(i) + " has no readable name");
    std::string name = raw;
    std::string why;
    if (name != PackManifest::kFileName && name != PackSignature::kFileName && !IsAllowedPackPath(name, &why))
      return Fail(error, "entry " + Quote(name) + " is " + why);
    if (!names.emplace(name, static_cast<uint64_t>(i)).second)
      return Fail(error, "entry " + Quote(name) + " appears twice");
    if (name == PackManifest::kFileName) manifestIndex = i;
    if (name == PackSignature::kFileName) signatureIndex = i;
  }
  if (manifestIndex < 0) return Fail(error, "it has no pack.json manifest");
  if (signatureIndex < 0) return Fail(error, "it is not signed (no pack.sig); only signed packs are opened");

  zip_stat_t st;
  auto Stat = [&](uint64_t index, std::string_view name) -> bool {
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return Fail(error, "entry " + Quote(name) + " cannot be examined: " + zip_strerror(zip_));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return Fail(error, "entry " + Quote(name) + " is encrypted");
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
      return Fail(error, "entry " + Quote(name) + " uses a compression other than stored or deflate");
    if (st.comp_method == ZIP_CM_STORE && (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size != st.size))
      return Fail(error, "stored entry " + Quote(name) + " has two different sizes");
    return true;
  };

  if (!Stat(static_cast<uint64_t>(manifestIndex), PackManifest::kFileName)) return false;
  if (static_cast<int64_t>(st.size) > limits.maxManifestBytes)
    return Fail(error, "pack.json is larger than the limit of " + std::to_string(limits.maxManifestBytes) +
                           " bytes (packs.maxManifestBytes)");
  std::string text;
  if (!ReadChecked(zip_, static_cast<uint64_t>(manifestIndex), st.comp_method == ZIP_CM_STORE,
                   static_cast<int64_t>(st.size), PackManifest::kFileName,
                   [&](const uint8_t* p, size_t n) { text.append(reinterpret_cast<const char*>(p), n); }, error))
    return false;
  // Nothing of the manifest is believed before its signature is.
  constexpr int64_t kMaxSignatureBytes = 1024;
  if (!Stat(static_cast<uint64_t>(signatureIndex), PackSignature::kFileName)) return false;
  if (static_cast<int64_t>(st.size) > kMaxSignatureBytes)
    return Fail(error, "pack.sig is larger than " + std::to_string(kMaxSignatureBytes) + " bytes");
  std::string signatureText;
  if (!ReadChecked(zip_, static_cast<uint64_t>(signatureIndex), st.comp_method == ZIP_CM_STORE,
                   static_cast<int64_t>(st.size), PackSignature::kFileName,
                   [&](const uint8_t* p, size_t n) { signatureText.append(reinterpret_cast<const char*>(p), n); },
                   error))
    return false;
  std::string why;
  auto signature = ParsePackSignature(signatureText, &why);
  if (!signature) return Fail(error, "pack.sig: " + why);
  if (std::string refused = keys.Check(text, *signature); !refused.empty())
    return Fail(error, "pack.json is refused: " + refused);
  manifestSha256_ = Sha256Hex(text.data(), text.size());
  auto manifest = ParsePackManifest(text, &why);
  if (!manifest) return Fail(error, why);
  manifest_ = std::move(*manifest);

  std::map<std::string_view, const PackAsset*> listed;
  for (const PackAsset& a : manifest_.assets) listed[a.path] = &a;
  for (const auto& [name, index] : names)
    if (name != PackManifest::kFileName && name != PackSignature::kFileName && !listed.count(name))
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
                             std::to_string(limits.maxEntryBytes) + " bytes (packs.maxEntryBytes)");
    if (IsScene(a.path) && size > limits.scene.maxBytes)
      return Fail(error, "scene " + Quote(a.path) + " is larger than the limit of " +
                             std::to_string(limits.scene.maxBytes) + " bytes (packs.maxSceneBytes)");
    // A deflated entry's own size is declared, not yet proven; reading it
    // later stops at the declared size, so the ratio bounds what it can cost.
    if (size > kRatioFrom && st.comp_method != ZIP_CM_STORE &&
        (!(st.valid & ZIP_STAT_COMP_SIZE) ||
         st.comp_size <= static_cast<uint64_t>(size - 1) / static_cast<uint64_t>(limits.maxCompressionRatio)))
      return Fail(error, "entry " + Quote(a.path) + " unpacks from " + std::to_string(st.comp_size) + " to " +
                             std::to_string(size) + " bytes, more than the limit of " +
                             std::to_string(limits.maxCompressionRatio) + " times (packs.maxCompressionRatio)");
    total += size;
    if (total > limits.maxPackBytes)
      return Fail(error, "its files add up to more than the limit of " + std::to_string(limits.maxPackBytes) +
                             " bytes (packs.maxPackBytes)");
    entries_.emplace(a.path, Entry{it->second, st.comp_method == ZIP_CM_STORE, &a});
  }
  return hashed || HashAll(limits, error, known);
}

// Hashing is most of the cost of opening a large pack; entries are spread
// over a few threads, each with its own libzip handle (handles are not
// thread-safe), and joined before returning. Small packs stay on the
// calling thread.
bool PackArchive::HashAll(const PackLimits& limits, PackFailure* error,
                          const std::map<std::string, std::string>* known) const {
  std::vector<const Entry*> jobs;
  int64_t total = 0;
  for (const PackAsset& a : manifest_.assets) {
    const Entry& e = entries_.find(a.path)->second;
    // Scenes are read here whatever was hashed on the way: their nesting is
    // checked as they pass.
    if (known && !IsScene(a.path)) {
      auto k = known->find(a.path);
      if (k != known->end() && k->second == a.sha256) continue;  // hashed as it arrived
    }
    jobs.push_back(&e);
    total += a.size;
  }
  std::stable_sort(jobs.begin(), jobs.end(), [](const Entry* x, const Entry* y) { return x->asset->size > y->asset->size; });
  std::vector<PackFailure> errors(manifest_.assets.size());  // by manifest position, so the report is stable
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto Work = [&](zip_t* z) {
    for (size_t i; !failed && (i = next++) < jobs.size();) {
      const Entry& e = *jobs[i];
      size_t slot = static_cast<size_t>(e.asset - manifest_.assets.data());
      Sha256 hash;
      JsonDepth depth;
      const bool scene = IsScene(e.asset->path);
      bool ok = ReadChecked(z, e.index, e.stored, e.asset->size, e.asset->path,
                            [&](const uint8_t* p, size_t n) {
                              hash.Update(p, n);
                              if (scene) depth.Feed(p, n);
                            },
                            &errors[slot]);
      if (ok && hash.FinishHex() != e.asset->sha256) {
        Fail(&errors[slot], "entry " + Quote(e.asset->path) + " does not match its sha256");
        ok = false;
      }
      if (ok && depth.deepest() > limits.scene.maxDepth) {
        Fail(&errors[slot], "scene " + Quote(e.asset->path) + " nests deeper than the limit of " +
                                std::to_string(limits.scene.maxDepth) + " levels (packs.maxSceneDepth)");
        ok = false;
      }
      if (!ok) failed = true;
    }
  };
  constexpr int64_t kParallelFrom = int64_t{4} << 20;
  unsigned workers = total < kParallelFrom ? 1 : std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), 8u,
                                                                      static_cast<unsigned>(jobs.size())});
  std::vector<std::thread> threads;
  std::vector<PackFailure> openErrors(workers);
  for (unsigned w = 1; w < workers; ++w)
    threads.emplace_back([&, w] {
      zip_t* z = OpenHandle(&openErrors[w]);
      if (!z) {
        failed = true;
        return;
      }
      Work(z);
      zip_discard(z);
    });
  Work(zip_);
  for (std::thread& t : threads) t.join();
  // A proven damage outweighs a worker that could not open its own handle.
  for (const PackFailure& e : errors)
    if (e.kind != PackError::None) return Fail(error, e.text, e.kind);
  for (const PackFailure& e : openErrors)
    if (e.kind != PackError::None) return Fail(error, e.text, e.kind);
  return true;
}

std::optional<Files::Bytes> PackArchive::ReadEntry(const Entry& entry, PackFailure* error) const {
  Files::Bytes out;
  out.reserve(static_cast<size_t>(entry.asset->size));
  Sha256 hash;
  if (!ReadChecked(zip_, entry.index, entry.stored, entry.asset->size, entry.asset->path,
                   [&](const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }, error))
    return std::nullopt;
  hash.Update(out.data(), out.size());
  if (hash.FinishHex() != entry.asset->sha256) {
    Fail(error, "entry " + Quote(entry.asset->path) + " no longer matches its sha256");
    return std::nullopt;
  }
  return out;
}

std::optional<Files::Bytes> PackArchive::Read(std::string_view path) const {
  auto it = entries_.find(path);
  if (it == entries_.end()) return fallback_ ? fallback_->Read(path) : std::nullopt;
  PackFailure error;
  auto bytes = ReadEntry(it->second, &error);
  if (!bytes) Log::Error(Describe() + ": " + error.text);
  return bytes;
}

std::optional<Files::Bytes> PackArchive::ReadHead(std::string_view path, size_t limit, uint64_t& size) const {
  auto it = entries_.find(path);
  if (it == entries_.end()) return fallback_ ? fallback_->ReadHead(path, limit, size) : std::nullopt;
  const Entry& entry = it->second;
  // Failures are not told here: the whole read that follows one says why.
  zip_file_t* f = zip_fopen_index(zip_, entry.index, entry.stored ? ZIP_FL_COMPRESSED : 0);
  if (!f) return std::nullopt;
  Files::Bytes head(std::min<uint64_t>(limit, static_cast<uint64_t>(entry.asset->size)));
  size_t got = 0;
  while (got < head.size()) {
    const zip_int64_t n = zip_fread(f, head.data() + got, head.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  zip_fclose(f);
  if (got < head.size()) return std::nullopt;  // shorter than declared
  size = static_cast<uint64_t>(entry.asset->size);
  return head;
}

bool PackArchive::Exists(std::string_view path) const {
  return entries_.count(path) > 0 || (fallback_ && fallback_->Exists(path));
}

std::optional<FoundScene> PackArchive::Find(std::string_view nameOrPath) const {
  for (const std::string& path : manifest_.scenes) {
    std::string_view file = path;
    if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::string_view name = file.substr(0, file.size() - 6);  // ".scene"
    if (nameOrPath != path && nameOrPath != name) continue;
    auto bytes = Read(path);
    if (!bytes) return std::nullopt;
    return FoundScene{std::string(name), Describe() + ": " + path, std::string(bytes->begin(), bytes->end()),
                      std::shared_ptr<const AssetSource>(shared_from_this())};
  }
  return std::nullopt;
}

}  // namespace kudak::detail
