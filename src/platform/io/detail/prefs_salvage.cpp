#include "platform/io/detail/prefs_salvage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "platform/io/detail/sqlite_statement.h"
#include "platform/io/files.h"

namespace kudak::detail {

namespace {

// A store holds a few dozen keys; a damaged tree must not keep a reading
// going for ever.
constexpr size_t kMaxRows = 100000;
// Far above any store the game writes (a few kilobytes); a larger file is
// read only through SQLite.
constexpr size_t kMaxImageBytes = size_t{16} << 20;

struct Collector {
  PrefRows rows;
  std::set<std::string> conflicted;
  bool busy = false;

  void Add(const std::string& key, const PrefRow& row) {
    if (conflicted.count(key)) return;
    auto [it, added] = rows.emplace(key, row);
    if (added || it->second == row) return;
    rows.erase(it);
    conflicted.insert(key);
  }
  void Failed(sqlite3* db) {
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_BUSY) busy = true;
  }
};

// Reads the table in key order (or its reverse) into `c`. A damaged page
// ends a pass with an error; the next pass seeks past the last key read, so
// only the rows on damaged pages are lost. True when every row was read.
bool Scan(sqlite3* db, bool forward, Collector& c) {
  const char* all = forward ? "SELECT key, kind, value FROM prefs ORDER BY key"
                            : "SELECT key, kind, value FROM prefs ORDER BY key DESC";
  const char* after = forward ? "SELECT key, kind, value FROM prefs WHERE key > ?1 ORDER BY key"
                              : "SELECT key, kind, value FROM prefs WHERE key < ?1 ORDER BY key DESC";
  std::optional<std::string> last;
  bool whole = true;
  size_t steps = 0;
  for (;;) {
    Statement s;
    if (!s.Prepare(db, last ? after : all)) {
      c.Failed(db);
      return false;
    }
    if (last) BindText(s.get(), 1, *last);
    bool moved = false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      if (++steps > kMaxRows) return false;
      auto key = ReadKey(s.get(), 0);
      // A key out of order comes from a page that lies about its cells.
      if (!key || (last && (forward ? *key <= *last : *key >= *last))) {
        whole = false;
        continue;
      }
      last = key;
      moved = true;
      if (auto row = ReadRow(s.get(), 1))
        c.Add(*key, *row);
      else
        whole = false;
    }
    if (rc == SQLITE_DONE) return whole;
    c.Failed(db);
    whole = false;
    if (!moved) return false;
  }
}

// A point lookup walks only the pages on the way to its key, so it can
// succeed where a scan meets a damaged page first.
void Lookup(sqlite3* db, std::string_view key, Collector& c) {
  Statement s;
  if (!s.Prepare(db, "SELECT key, kind, value FROM prefs WHERE key = ?1")) return;
  BindText(s.get(), 1, key);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return c.Failed(db);
  auto k = ReadKey(s.get(), 0);
  auto row = ReadRow(s.get(), 1);
  if (k && *k == key && row) c.Add(*k, *row);
}

bool Better(const Salvage& a, const Salvage& b) {
  if (a.rows.size() != b.rows.size()) return a.rows.size() > b.rows.size();
  return a.complete && !b.complete;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// `bytes` with the header the store always writes, for page size `pageSize`:
// everything a reader needs before it reaches the table is set, the rest
// (counters, the free list a reader never follows) stays as it was.
std::vector<uint8_t> WithHeader(const std::vector<uint8_t>& bytes, uint32_t pageSize) {
  std::vector<uint8_t> b = bytes;
  b.resize((b.size() + pageSize - 1) / pageSize * pageSize, 0);  // a cut page reads as zeros
  static constexpr char kMagic[] = "SQLite format 3";
  std::copy(kMagic, kMagic + 16, b.begin());
  b[16] = static_cast<uint8_t>(pageSize == 65536 ? 0 : pageSize >> 8);
  b[17] = static_cast<uint8_t>(pageSize == 65536 ? 1 : 0);
  b[18] = b[19] = 1;  // read and write versions: rollback journal
  b[20] = 0;          // no reserved bytes
  b[21] = 64;         // payload fractions, fixed by the format
  b[22] = 32;
  b[23] = 32;
  const auto pages = static_cast<uint32_t>(b.size() / pageSize);
  Put32(b, 28, pages);
  Put32(b, 92, uint32_t{b[24]} << 24 | uint32_t{b[25]} << 16 | uint32_t{b[26]} << 8 | b[27]);  // count valid
  Put32(b, 44, 4);  // schema format
  Put32(b, 52, 0);  // no auto-vacuum
  Put32(b, 56, 1);  // UTF-8
  Put32(b, 64, 0);
  return b;
}

Salvage SalvageBytes(const std::vector<uint8_t>& bytes) {
  Salvage out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK &&
      sqlite3_deserialize(db, "main", const_cast<uint8_t*>(bytes.data()), static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()), SQLITE_DESERIALIZE_READONLY) == SQLITE_OK)
    out = SalvageConnection(db);
  sqlite3_close(db);
  return out;
}

}  // namespace

Salvage SalvageConnection(sqlite3* db) {
  Collector c;
  bool whole = Scan(db, true, c);
  if (!whole) Scan(db, false, c);
  bool valuedLost = false;
  for (const ValuedKey& v : kValuedKeys) {
    Lookup(db, v.key, c);
    auto it = c.rows.find(std::string(v.key));
    if (it != c.rows.end() && it->second.kind != v.kind) {
      c.rows.erase(it);
      valuedLost = true;
    }
  }
  Salvage out;
  out.rows = std::move(c.rows);
  out.complete = whole && c.conflicted.empty() && !valuedLost;
  out.busy = c.busy;
  return out;
}

Salvage SalvageImage(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > kMaxImageBytes) return {};
  Salvage best = SalvageBytes(bytes);
  if (best.complete || bytes.size() < 100) return best;
  std::vector<uint32_t> sizes;
  const uint32_t stated = bytes[16] == 0 && bytes[17] == 1 ? 65536 : uint32_t{bytes[16]} << 8 | bytes[17];
  sizes.push_back(stated);
  for (uint32_t p : {4096u, 1024u, 512u, 2048u, 8192u, 16384u, 32768u, 65536u}) sizes.push_back(p);
  std::set<uint32_t> tried;
  for (uint32_t p : sizes) {
    // A page size is a power of two from 512 to 65536, and a store has at
    // least its schema page and the table's.
    if (p < 512 || p > 65536 || (p & (p - 1)) != 0 || bytes.size() <= p || !tried.insert(p).second) continue;
    Salvage s = SalvageBytes(WithHeader(bytes, p));
    if (Better(s, best)) best = std::move(s);
  }
  return best;
}

Salvage SalvageFile(const std::string& path) {
  Salvage best;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 200);
    best = SalvageConnection(db);
  }
  sqlite3_close(db);
  // A locked file is someone else's to change; reading its bytes behind
  // the lock could meet a write half done.
  if (best.complete || best.busy) return best;
  if (Files::Size(path) > static_cast<int64_t>(kMaxImageBytes)) return best;
  if (auto bytes = Files::Read(path)) {
    Salvage s = SalvageImage(*bytes);
    if (Better(s, best)) best = std::move(s);
  }
  return best;
}

}  // namespace kudak::detail
