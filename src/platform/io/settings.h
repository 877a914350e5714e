// The app's settings: where the web services live and how patient the HTTP
// client is. Owned by the world; read by the HTTP client when a request
// starts and by the game's web clients when they build an address, so a
// change applies to the next request.
//
// Layers, each overriding only the keys it names:
//   1. the values below (the local back end on loopback)
//   2. the shipped file: <asset root>/../config/services.json
//   3. services.json in the data directory
//   4. the file given with --config (WorldConfig::configFile)
// A missing or damaged file is a log line and leaves the earlier layers;
// an unknown key or a value of the wrong type is a log line and ignored.
//
//   {
//     "updateService": "http://127.0.0.1:8765",
//     "timeService": "http://127.0.0.1:8765",
//     "clipTimeUrl": "http://127.0.0.1:8765/cliptime.php",
//     "scoreService": "http://127.0.0.1:8765",
//     "packServer": "http://127.0.0.1:8765/packs",
//     "probeUrl": "http://127.0.0.1:8765/probe",
//     "http": {"connectTimeoutSeconds": 10, "lowSpeedBytesPerSecond": 1,
//              "lowSpeedSeconds": 20, "maxRedirects": 5,
//              "maxBodyBytes": 536870912, "caFile": ""},
//     "packs": {"maxEntries": 20000, "maxEntryBytes": 67108864,
//               "maxPackBytes": 536870912, "maxManifestBytes": 1048576,
//               "maxCompressionRatio": 100, "maxSceneBytes": 8388608,
//               "maxSceneDepth": 64}
//   }
// A relative caFile is taken relative to the file that names it. The pack
// limits are read each time a pack opens (pack.h); the scene limits hold
// for every scene document, built-in ones too (scene_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace kudak {

struct HttpSettings {
  double connectTimeoutSeconds = 10;
  int64_t lowSpeedBytesPerSecond = 1;  // a transfer slower than this...
  double lowSpeedSeconds = 20;         // ...for this long is aborted
  int maxRedirects = 5;
  int64_t maxBodyBytes = int64_t{512} << 20;  // packs are up to a few hundred MB
  std::string caFile;                   // PEM, trusted besides the system's
};

// What a scene document may be: its size in bytes and how deep its JSON
// objects and lists nest. The loader walks a document recursively, so the
// depth bounds its stack as much as the size bounds its memory (a parsed
// document takes several times its text).
struct SceneLimits {
  int64_t maxBytes = int64_t{8} << 20;  // the largest shipped scene is under 200 KB
  int maxDepth = 64;                    // shipped scenes nest 16 deep
};

// What a pack may hold, all checked before anything of it is used; a pack
// over any of them is refused as damaged. Sizes are uncompressed.
struct PackLimits {
  int maxEntries = 20000;  // files besides the manifest
  int64_t maxEntryBytes = int64_t{64} << 20;
  int64_t maxPackBytes = int64_t{512} << 20;  // all files together
  int64_t maxManifestBytes = int64_t{1} << 20;
  // Uncompressed over compressed size, for files of more than a megabyte
  // (smaller ones are bounded by their size alone): a few hundred
  // kilobytes must not unpack into hundreds of megabytes.
  int maxCompressionRatio = 100;
  SceneLimits scene;  // for the pack's scenes, and every other scene document
};

struct ServiceSettings {
  std::string updateService = "http://127.0.0.1:8765";  // + /service/forceUpdate.php ...
  std::string timeService = "http://127.0.0.1:8765";    // + /servertime.php
  std::string clipTimeUrl = "http://127.0.0.1:8765/cliptime.php";
  std::string scoreService = "http://127.0.0.1:8765";   // + /api/scores
  std::string packServer = "http://127.0.0.1:8765/packs";
  std::string probeUrl = "http://127.0.0.1:8765/probe";
  HttpSettings http;
  PackLimits packs;
};

class Settings : public WorldSystem, public ServiceSettings {
 public:
  // Loads layers 2 to 4 for the world's config.
  explicit Settings(World& world);

  // Applies one settings file over the current values; false (with a log
  // line) when it is missing or damaged, in which case nothing changes.
  bool LoadFile(const std::string& path);
  // The same for settings text; `origin` names it in log lines and anchors
  // a relative caFile.
  bool LoadText(std::string_view text, std::string_view origin);

  // base + path with exactly one "/" between them.
  static std::string Url(std::string_view base, std::string_view path);
};

}  // namespace kudak
