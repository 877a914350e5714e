/*
 * Collects assets in path order, describes them in a manifest and writes both, with an optional
 * signature, as a zip archive. Adding an item checks its path and records its size and hash;
 * writing turns those records into pack.json, signs that exact text and only then adds the assets.
 * The folder build runs this whole path, while the list writer opens finished packs and hashes
 * their pack.json. Failures come back as false with a message in `error`.
 */
#include "pack_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/io/detail/sha256.h"

namespace kudak::packtool {
namespace {

namespace fs = std::filesystem;

// Returns false so a caller can set the message and leave in one statement; a null `error` just
// drops the message.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// 2000-01-01 00:00:00 UTC: a fixed stamp keeps builds byte-identical.
constexpr time_t kStamp = 946684800;

// Hashes in 1 MiB pieces, so a large file is never held whole. The last read usually comes up
// short and fails the stream, yet gcount still gives its bytes: 2.5 MiB is hashed as 1, 1 and 0.5.
// An empty file gets size 0 and the hash of no bytes. `asset` is filled only on success.
bool HashFile(const std::string& file, PackAsset& asset, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot read " + file);
  detail::Sha256 hash;
  std::vector<char> buffer(size_t{1} << 20);
  int64_t size = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    hash.Update(buffer.data(), static_cast<size_t>(n));
    size += n;
  }
  if (in.bad()) return Fail(error, "cannot read " + file);
  asset.size = size;
  asset.sha256 = hash.FinishHex();
  return true;
}

}  // namespace

PackWriter::PackWriter(std::string name) : name_(std::move(name)) {}

// Finds the first item whose path is not below `path`: the item itself if it is there, else the
// place to insert it. With a.png and c.png held, b.png gives the position of c.png. This works
// only while items_ stays sorted.
std::vector<PackWriter::Item>::iterator PackWriter::Slot(const std::string& path) {
  return std::lower_bound(items_.begin(), items_.end(), path,
                          [](const Item& i, const std::string& p) { return i.asset.path < p; });
}

bool PackWriter::Accept(const std::string& path, std::string* error) {
  std::string why;
  if (path == PackManifest::kFileName) return Fail(error, "pack.json is written by the pack writer, not added");
  if (!IsAllowedPackPath(path, &why)) return Fail(error, "'" + path + "' cannot go into a pack: it is " + why);
  if (auto at = Slot(path); at != items_.end() && at->asset.path == path)
    return Fail(error, "'" + path + "' is added twice");
  return true;
}

bool PackWriter::Add(std::string path, Files::Bytes data, std::string* error) {
  if (!Accept(path, error)) return false;
  Item item;
  item.asset.path = std::move(path);
  item.asset.size = static_cast<int64_t>(data.size());
  item.asset.sha256 = detail::Sha256Hex(data.data(), data.size());
  item.data = std::move(data);
  // std::move is only a cast here, so Slot still reads the path before insert takes the item over.
  items_.insert(Slot(item.asset.path), std::move(item));
  return true;
}

bool PackWriter::AddFile(std::string path, const std::string& sourceFile, std::string* error) {
  if (!Accept(path, error)) return false;
  Item item;
  item.asset.path = std::move(path);
  if (!HashFile(sourceFile, item.asset, error)) return false;
  // Only the file's name is kept, and its bytes are read again by Write. It must stay unchanged
  // until then, or the archive would not match the size and hash recorded here.
  item.sourceFile = sourceFile;
  items_.insert(Slot(item.asset.path), std::move(item));
  return true;
}

PackManifest PackWriter::Manifest() const {
  PackManifest m;
  m.name = name_;
  for (const Item& i : items_) {
    m.assets.push_back(i.asset);
    if (!scenes_ && i.asset.path.ends_with(".scene")) m.scenes.push_back(i.asset.path);
  }
  // A list given to SetScenes replaces the collected one entirely, even when it is empty.
  if (scenes_) m.scenes = *scenes_;
  return m;
}

bool PackWriter::Write(const std::string& outPath, std::string* error) const {
  PackManifest manifest = Manifest();
  std::string manifestText = WritePackManifest(manifest);
  // The reader's own check, so a writer bug never ships a pack the game refuses.
  std::string why;
  if (!ParsePackManifest(manifestText, &why)) return Fail(error, "the pack would be invalid: " + why);

  std::string temp = outPath + ".tmp";
  std::remove(temp.c_str());
  int code = 0;
  zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) return Fail(error, "cannot create " + temp);
  // Drops the archive without writing it and removes the temporary file. Callers build their
  // message first, because zip_strerror reads from the archive discarded here.
  auto Abandon = [&](std::string text) {
    zip_discard(z);
    std::remove(temp.c_str());
    return Fail(error, std::move(text));
  };
  auto AddEntry = [&](const std::string& path, zip_source_t* src) -> bool {
    if (!src) return false;
    zip_int64_t index = zip_file_add(z, path.c_str(), src, ZIP_FL_ENC_UTF_8);
    // libzip takes over the source only when the add succeeds; after a failure it is still ours to
    // free.
    if (index < 0) {
      zip_source_free(src);
      return false;
    }
    // Media is stored as it is (PNG is compressed already; sounds and fonts
    // gain little and would cost an inflate on every read); text is deflated.
    bool stored = !(path.ends_with(".scene") || path.ends_with(".json") || path.ends_with(".rig") ||
                    path.ends_with(".txt") || path == PackManifest::kFileName);
    zip_set_file_compression(z, static_cast<uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(z, static_cast<uint64_t>(index), kStamp, 0);
    return true;
  };

  // The buffers handed to libzip must live until zip_close.
  if (!AddEntry(PackManifest::kFileName, zip_source_buffer(z, manifestText.data(), manifestText.size(), 0)))
    return Abandon(std::string("cannot add pack.json: ") + zip_strerror(z));
  // The signature covers the very bytes stored as pack.json, so the text must not be formatted
  // anew between signing and adding. The string lives at function level because libzip keeps a
  // pointer to it.
  const std::string signatureText = signer_ ? WritePackSignature(signer_->Sign(manifestText)) : std::string();
  if (signer_ && !AddEntry(PackSignature::kFileName,
                           zip_source_buffer(z, signatureText.data(), signatureText.size(), 0)))
    return Abandon(std::string("cannot add pack.sig: ") + zip_strerror(z));
  for (const Item& i : items_) {
    zip_source_t* src = i.sourceFile.empty() ? zip_source_buffer(z, i.data.data(), i.data.size(), 0)
                                             : zip_source_file(z, i.sourceFile.c_str(), 0, -1);
    if (!AddEntry(i.asset.path, src)) return Abandon("cannot add '" + i.asset.path + "': " + zip_strerror(z));
  }
  // libzip reads the sources and compresses them here, so a disk file that has vanished since
  // AddFile shows up as a failure of this call. A failed close leaves the archive open, which is
  // why Abandon may still discard it.
  if (zip_close(z) != 0) {
    std::string text = std::string("cannot write ") + outPath + ": " + zip_strerror(z);
    return Abandon(text);
  }
  std::error_code ec;
  fs::rename(temp, outPath, ec);
  if (ec) {
    std::remove(temp.c_str());
    return Fail(error, "cannot write " + outPath + ": " + ec.message());
  }
  return true;
}

bool BuildPackFromDirectory(const std::string& dir, const std::string& outPath, std::string name,
                            const PackSigner& signer, std::string* error) {
  std::error_code ec;
  // Resolving the path first gives a usable default name: "." inside /work/animals becomes
  // "animals".
  fs::path root = fs::weakly_canonical(dir, ec);
  if (ec || !fs::is_directory(root)) return Fail(error, dir + " is not a folder");
  if (name.empty()) name = root.filename().string();
  std::vector<std::pair<std::string, std::string>> files;  // pack path, disk path
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string leaf = it->path().filename().string();
    if (!leaf.empty() && leaf.front() == '.') {
      // Skipping the entry alone would still walk into it, so a hidden folder's contents are ruled
      // out too.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) return Fail(error, it->path().string() + " is not a regular file");
    files.emplace_back(fs::relative(it->path(), root).generic_string(), it->path().string());
  }
  // An error while walking also ends the loop, so it has to be told apart from a normal end before
  // the files are used.
  if (ec) return Fail(error, "cannot list " + dir + ": " + ec.message());
  // Folder order differs between file systems; sorting makes the first file reported at fault the
  // same everywhere.
  std::sort(files.begin(), files.end());
  PackWriter writer(std::move(name));
  writer.SetSigner(&signer);
  for (auto& [packPath, diskPath] : files)
    if (!writer.AddFile(packPath, diskPath, error)) return false;
  return writer.Write(outPath, error);
}

// Lists each pack by the hash of its pack.json, not of the archive. As pack.json holds the assets'
// own hashes, this pins their contents as well. Entries keep the order of `packPaths`, and the
// first unreadable pack stops the work before anything is written.
bool WritePackListFile(const std::vector<std::string>& packPaths, const std::string& outPath, std::string nextKey,
                       const PackSigner& signer, std::string* error) {
  PackList list;
  list.nextKey = std::move(nextKey);
  for (const std::string& path : packPaths) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) return Fail(error, path + " is not a pack");
    std::string text;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* f = zip_stat(z, PackManifest::kFileName, 0, &st) == 0 ? zip_fopen(z, PackManifest::kFileName, 0) : nullptr;
    if (f) {
      text.resize(static_cast<size_t>(st.size));
      // A short read empties the text, so it ends in the same error as a pack.json that is absent.
      if (zip_fread(f, text.data(), text.size()) != static_cast<zip_int64_t>(text.size())) text.clear();
      zip_fclose(f);
    }
    zip_discard(z);
    if (text.empty()) return Fail(error, path + " has no readable pack.json");
    list.packs.push_back({fs::path(path).filename().string(), detail::Sha256Hex(text.data(), text.size())});
  }
  if (!Files::WriteAtomic(outPath, WritePackList(list, signer))) return Fail(error, "cannot write " + outPath);
  return true;
}

}  // namespace kudak::packtool
