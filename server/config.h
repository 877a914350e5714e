// kudak-server's answers and switches, read from its JSON config
// (config/server.json). A missing or damaged file, an unknown key or a
// value of the wrong type is a line on stderr; the default stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kudak::server {

struct ScoreAnswer {
  std::string message = "هر روز بازی کن و سکه جمع کن!";
  int messageFont = 30;
  bool showBox = true;
  bool showImageBox = true;
  // A path ("/images/gift.png") is answered as an address on this server,
  // whatever port it listens on; a full address is answered as it is.
  std::string imageUrl = "/images/gift.png";
  bool persianCalendar = true;  // the month label's calendar (else Gregorian)
};

struct Faults {
  std::vector<std::string> serverError;  // paths answering 500
  std::vector<std::string> stall;        // paths that send headers, then nothing
  std::vector<std::string> cutShort;     // paths declaring more bytes than they send
  double stallSeconds = 30;
};

// How connections are served (see front.h). The defaults hold a few
// hundred kept-open connections on a small machine.
struct Serving {
  int64_t workers = 8;              // threads that answer complete requests
  int64_t queuedRequests = 256;     // complete requests waiting for a worker
  int64_t maxConnections = 512;     // open connections, idle ones included
  double headSeconds = 10;          // a request head must arrive within this
  double readSeconds = 5;           // the longest wait for one read
  double writeSeconds = 10;         // the longest a client may take no byte of an answer
  double keepAliveSeconds = 5;      // idle time allowed between requests
  int64_t keepAliveRequests = 1000; // requests on one connection
};

// Where the scores are kept: SQLite (the file given by --db) unless the
// PostgreSQL connection string is chosen, e.g. "host=db.example dbname=kudak
// user=kudak"; its password goes to libpq's password file, not here.
struct ScoreStoreSettings {
  bool postgresql = false;
  std::string connection;
};

struct ServerConfig {
  std::string version = "1.0";
  // A path is answered as an address on this server (as imageUrl is): the
  // page below, which names the newest version.
  std::string updateLink = "/update";
  std::string updateText = "نسخهٔ تازهٔ بازی آماده است.";
  double clipTime = 4;  // the intro video contentgen makes (assets/classic)
  std::string fixedTime;  // "YYYY-MM-DD/hh:mm:ss": the clock for tests; empty: local time
  ScoreAnswer scores;
  // Where clients reach this server ("http://192.168.1.10:8765",
  // "https://scores.example"): every address it answers that is a path
  // (update link, gift picture) starts from it; empty: from the address the
  // request arrived on.
  std::string publicBaseUrl;
  int64_t maxUrlBytes = 2048;
  int64_t maxBodyBytes = 65536;
  Faults faults;
  Serving serving;
  ScoreStoreSettings store;
};

// Applies the file over the defaults; false when it is missing or damaged.
bool LoadConfig(const std::string& path, ServerConfig& config);
bool ParseConfig(const std::string& text, const std::string& origin, ServerConfig& config);

}  // namespace kudak::server
