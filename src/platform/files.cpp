/*
 * Wraps file-system work so that failure comes back as a value (false, nullopt, -1 or a shorter
 * list) and not as an error the caller must catch. The functions keep no state between calls. Read
 * feeds ReadText, and SafeJoin vets a relative path before handing it to Join. WriteAtomic builds
 * the new content beside the target and swaps it in at the end.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace kudak::Files {

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// An empty file yields empty Bytes, so nullopt means only that reading failed.
std::optional<Bytes> Read(const std::string& path) {
  // A directory opens as a stream on Linux and then throws on the first read.
  if (IsDirectory(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  try {
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
  } catch (const std::exception&) {
    return std::nullopt;  // a read error (EIO, a file turned directory meanwhile)
  }
}

std::optional<std::string> ReadText(const std::string& path) {
  auto b = Read(path);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

// Readers of path see the old content or the new, since the bytes go to a sibling file first and
// rename replaces the target in one step. A size of 0 skips the loop and still installs an empty
// file.
bool WriteAtomic(const std::string& path, const void* data, size_t size) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // A write may take only part: of 10 bytes, a result of 4 leaves 6 to go from p + 4.
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Must come before the rename, or a crash could leave the final name on content that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    Log::Error("cannot write " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
  }
  return ok;
}

bool Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

bool Remove(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Asks for the result itself, so a directory that was there already counts as success.
  return fs::is_directory(path, ec);
}

std::vector<std::string> List(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(directory, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int64_t Size(const std::string& path) {
  std::error_code ec;
  auto s = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(s);
}

// Exactly one slash joins the two: "a/" and "//b" give "a/b". With an empty base, relative comes
// back unchanged, leading slashes included.
std::string Join(std::string_view base, std::string_view relative) {
  if (base.empty()) return std::string(relative);
  std::string out(base);
  if (out.back() != '/') out += '/';
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  out += relative;
  return out;
}

std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string_view::npos ||
      relative.find('\0') != std::string_view::npos)
    return std::nullopt;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    std::string_view part = relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only a whole part counts: "a/../b" is refused, "a..b/c" passes.
    if (part == "..") return std::nullopt;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return Join(base, relative);
}

}  // namespace kudak::Files
