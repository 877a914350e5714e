/*
 * Answers requests for single-segment paths with files from one folder, held in memory. A
 * request's name is checked, then looked up in a map that the route's handler shares across
 * threads under a mutex; a miss reads the file and compresses it before storing both forms. The
 * reply then picks the plain or the gzipped bytes by the client's Accept-Encoding.
 */
#include "web_files.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace kudak::server {
namespace {

// One cached file in both forms. An empty gzipped means compression failed, and the handler then
// sends body.
struct Served {
  std::string body, gzipped;
};

bool EndsWith(std::string_view s, std::string_view tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }

// A name of the folder's own files: no folders, no hidden files.
bool PlainName(std::string_view name) {
  // Refusing a leading dot also rules out "." and "..".
  if (name.empty() || name.front() == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
  return true;
}

std::string Gzip(const std::string& in) {
  z_stream z{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of its
  // own.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&z, in.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // The buffer is sized from deflateBound, so one call can finish the stream; any result but
  // Z_STREAM_END yields an empty string.
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace

std::string_view WebFileType(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
      {".json", "application/json"},         {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},                 {".svg", "image/svg+xml"},
      {".css", "text/css; charset=utf-8"},
  };
  // The dot is part of the match, so "a.json" does not match ".js" and the table's order does not
  // matter.
  for (auto& [ext, type] : types)
    if (EndsWith(name, ext)) return type;
  return "application/octet-stream";
}

void InstallWebFiles(httplib::Server& server, const std::string& root) {
  // Files are read and compressed once, on first request; a rebuilt game
  // is served after the back end restarts.
  auto cache = std::make_shared<std::map<std::string, std::shared_ptr<const Served>>>();
  auto lock = std::make_shared<std::mutex>();
  server.Get(R"(/([^/]*))", [root, cache, lock](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    if (name.empty()) name = "index.html";
    if (!PlainName(name)) {
      res.status = 404;
      return;
    }
    std::shared_ptr<const Served> file;
    {
      // Held through reading and compression, so simultaneous first requests for a file do the
      // work once; other requests wait meanwhile.
      std::lock_guard<std::mutex> hold(*lock);
      auto it = cache->find(name);
      if (it != cache->end()) {
        file = it->second;
      } else {
        std::ifstream in(root + "/" + name, std::ios::binary);
        // A miss is not cached, so a file added later is found on the next request.
        if (!in) {
          res.status = 404;
          return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        auto made = std::make_shared<Served>();
        made->body = text.str();
        made->gzipped = Gzip(made->body);
        file = made;
        (*cache)[name] = made;
      }
    }
    // The game's threads share memory, which a browser allows only to a
    // page that is isolated from other origins.
    res.set_header("Cross-Origin-Opener-Policy", "same-origin");
    res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    res.set_header("Cross-Origin-Resource-Policy", "same-origin");
    res.set_header("Cache-Control", "no-cache");
    // One address has two encodings, so caches must keep them apart by Accept-Encoding.
    res.set_header("Vary", "Accept-Encoding");
    const std::string type(WebFileType(name));
    if (!file->gzipped.empty() && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(file->gzipped, type);
    } else {
      res.set_content(file->body, type);
    }
  });
}

}  // namespace kudak::server
