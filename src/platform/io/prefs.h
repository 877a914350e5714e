// The preference store: a persistent map from string keys to ints, floats
// and strings. A key never written reads as the default (0, 0.0 or "").
// Each key holds one type at a time: writing it with another type replaces
// the value, and reading it as another type returns the default (with one
// warning per key and type).
//
// PrefStore is the store itself, on one SQLite file, usable without a world
// (tools, tests). Prefs is the world's store: a WorldSystem on
// world.config().dataDir + "/prefs.db", opened on first use, in memory when
// the data directory is empty.
//
// Durability: every Set and Delete is its own autocommitted transaction
// with the rollback journal and synchronous=FULL, so once a call returns
// the value is on disk; a crash or power cut loses nothing written. A write
// costs a couple of fsyncs, which is fine at the rate games write (a coin
// total, a pack key); nothing here is meant to be called every frame.
// The rollback journal is chosen over WAL so the data directory holds one
// file between runs.
//
// Damage: a file that cannot be opened, fails its integrity check at open,
// is not as long as its header says, or cannot be written (read-only, a bad
// header) is repaired, not lived around. What can still be read of it is salvaged row by row (a value of
// the wrong type is never taken), the old file is kept aside as
// prefs.db.damaged-YYYYMMDD-HHMMSS (device clock; an earlier one is never
// overwritten), and a new store with the salvaged keys is built under a
// temporary name and renamed into place, with one error line in the log.
// A new store is always made that way, so an empty prefs.db is damage too.
// Only when no new store can be made there (a read-only data directory) or
// the file is locked by another program does the store keep the salvaged
// keys in memory for the run, again with one line; writes then still
// succeed, in memory. A failure in the middle of a run moves to memory the
// same way. Nothing throws.
//
// A rebuilt store cannot vouch for the keys it lost, so MayHaveLost tells
// "never written" from "maybe lost with a damaged file" for readers that
// act on a missing key; the store remembers that it was rebuilt.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/world.h"

namespace kudak {

enum class PrefType { None, Int, Float, String };

class PrefStore {
 public:
  // Opens or creates the database at `path`; an empty path is in memory.
  // `clock` names a damaged file kept aside (default: the device clock).
  explicit PrefStore(const std::string& path, std::function<DeviceTime()> clock = {});
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);  // NaN is refused with a warning
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  // The type a key holds, for readers that do not know it in advance (the
  // scenario runner's `expect pref`).
  PrefType TypeOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // True when `key` reads as never written but the store cannot vouch
  // for that: it was rebuilt from a damaged file (in this run or an earlier
  // one) or fell back to memory after a failure.
  bool MayHaveLost(std::string_view key) const;

  // Writes and deletions asked of this store so far: a reader that keeps
  // what it read reads again only once this moved (a value read every
  // frame was a database query every frame).
  uint64_t changes() const { return changes_; }

  // True when nothing reaches a file: an empty path, or after a failure.
  bool inMemory() const;
  // The file in use; empty when in memory.
  const std::string& path() const;

  // Called after every write that reached a store's file, on the writing
  // thread: a front end whose files live in memory until it copies them
  // to lasting storage (the browser's) copies them soon after. One
  // listener for the process; an empty one ends it.
  static void SetCommitListener(std::function<void()> listener);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint64_t changes_ = 0;
};

class Prefs : public WorldSystem {
 public:
  static constexpr std::string_view kFileName = "prefs.db";

  explicit Prefs(World& world);

  int GetInt(std::string_view key, int defaultValue = 0) const { return store_.GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue = 0) const { return store_.GetFloat(key, defaultValue); }
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const {
    return store_.GetString(key, defaultValue);
  }
  void SetInt(std::string_view key, int value) { store_.SetInt(key, value); }
  void SetFloat(std::string_view key, float value) { store_.SetFloat(key, value); }
  void SetString(std::string_view key, std::string_view value) { store_.SetString(key, value); }
  bool HasKey(std::string_view key) const { return store_.HasKey(key); }
  PrefType TypeOf(std::string_view key) const { return store_.TypeOf(key); }
  void DeleteKey(std::string_view key) { store_.DeleteKey(key); }
  void DeleteAll() { store_.DeleteAll(); }
  bool MayHaveLost(std::string_view key) const { return store_.MayHaveLost(key); }
  uint64_t changes() const { return store_.changes(); }

  PrefStore& store() { return store_; }

 private:
  PrefStore store_;
};

}  // namespace kudak
