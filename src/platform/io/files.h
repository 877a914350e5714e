// Files. The only code that touches the file system; everything else asks
// here. Writes into the data directory are atomic: a temporary file beside
// the target, flushed and renamed over it, so a crash or a full disk never
// leaves a half-written file where a reader expects a whole one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kudak::Files {

using Bytes = std::vector<uint8_t>;

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// What `path` itself is, a symbolic link not followed.
enum class Kind { Missing, Regular, Directory, Link, Fifo, Device, Socket, Unknown };
Kind KindOf(const std::string& path);
const char* Describe(Kind kind);  // "a symbolic link", ...
std::optional<Bytes> Read(const std::string& path);
// The first `limit` bytes of a file (fewer when it is shorter), and in
// `size` how long it is: what a file's header says, without the rest.
std::optional<Bytes> ReadHead(const std::string& path, size_t limit, uint64_t& size);
std::optional<std::string> ReadText(const std::string& path);
// Atomic: all of `data` is at `path` afterwards, or nothing changed.
bool WriteAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteAtomic(const std::string& path, const Bytes& data) { return WriteAtomic(path, data.data(), data.size()); }
inline bool WriteAtomic(const std::string& path, std::string_view text) { return WriteAtomic(path, text.data(), text.size()); }
bool Rename(const std::string& from, const std::string& to);  // atomic on one file system
// Rename that survives a crash: `from` is synced to disk before it takes the
// new name and the folder after, so `to` afterwards holds all of it or
// whatever it held before. False (nothing renamed) when a sync fails.
bool RenameSynced(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
bool MakeDirectories(const std::string& path);
// Takes every permission of group and others off `path` (a new file is
// 0600), creating it empty when missing; for files and folders that hold a
// child's own data. Only a regular file or a folder is narrowed: a link is
// never followed (its target may be anybody's file), and a FIFO or device is
// refused.
bool MakeUserOnly(const std::string& path);
std::vector<std::string> List(const std::string& directory);  // names, sorted
int64_t Size(const std::string& path);  // -1 when missing

// Joins with one "/"; an empty base returns the relative part.
std::string Join(std::string_view base, std::string_view relative);
// A path inside `base` built from a relative path that may come from outside
// (a pack entry, a setting): rejects absolute paths and ".." segments.
std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative);

}  // namespace kudak::Files
