#include "platform/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"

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

Kind KindOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unknown;
  if (S_ISREG(st.st_mode)) return Kind::Regular;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Kind::Device;
  if (S_ISSOCK(st.st_mode)) return Kind::Socket;
  return Kind::Unknown;
}

const char* Describe(Kind kind) {
  switch (kind) {
    case Kind::Missing: return "missing";
    case Kind::Regular: return "a regular file";
    case Kind::Directory: return "a directory";
    case Kind::Link: return "a symbolic link";
    case Kind::Fifo: return "a FIFO";
    case Kind::Device: return "a device";
    case Kind::Socket: return "a socket";
    case Kind::Unknown: break;
  }
  return "not a file that can be examined";
}

std::optional<Bytes> ReadHead(const std::string& path, size_t limit, uint64_t& size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // the size of anything else means nothing
    ::close(fd);
    return std::nullopt;
  }
  const size_t wanted = std::min<size_t>(limit, static_cast<size_t>(st.st_size));
  Bytes data(wanted);
  size_t got = 0;
  bool ok = true;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  data.resize(got);
  // A file that shrank meanwhile is as long as what was read of it.
  size = got < wanted ? got : static_cast<uint64_t>(st.st_size);
  return data;
}

std::optional<Bytes> Read(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // A directory opens on Linux and then fails on the first read.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // One read into a buffer of the file's size: pictures are read whole at
  // every scene load, and a byte-wise stream copy costs several times the
  // disk's time. The size is a hint only (a file may grow meanwhile, and
  // some report none), so reading goes on until end of file.
  Bytes data(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
  size_t got = 0;
  bool ok = true;
  for (;;) {
    uint8_t more[4096];
    const bool full = got == data.size();
    ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;  // end of file, or a read error (EIO)
      break;
    }
    if (full) data.insert(data.end(), more, more + n);
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  data.resize(got);
  return data;
}

std::optional<std::string> ReadText(const std::string& path) {
  auto b = Read(path);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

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
    p += n;
    left -= static_cast<size_t>(n);
  }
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

namespace {
bool SyncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}
}  // namespace

bool RenameSynced(const std::string& from, const std::string& to) {
  if (!SyncPath(from, O_RDONLY)) return false;
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  size_t slash = to.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
  // The rename is done; a folder that cannot be synced only leaves it less
  // certain to outlive a power cut.
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  return true;
}

bool Remove(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool MakeUserOnly(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    // Made 0600 from the start; O_EXCL and O_NOFOLLOW refuse a link that
    // appeared since, dangling or not, instead of creating its target.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    return ::close(fd) == 0;
  }
  // A folder (the data directory) is narrowed as a file is; a FIFO, device
  // or link is refused.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  // Only taken away: an owner's own bits (a file made unreadable on
  // purpose) stay as they are. A link put in its place since the lstat is
  // refused, not followed.
  const mode_t narrowed = st.st_mode & 07777 & ~static_cast<mode_t>(S_IRWXG | S_IRWXO);
  if (narrowed == (st.st_mode & 07777)) return true;
  return ::fchmodat(AT_FDCWD, path.c_str(), narrowed, AT_SYMLINK_NOFOLLOW) == 0;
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
    if (part == "..") return std::nullopt;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return Join(base, relative);
}

}  // namespace kudak::Files
