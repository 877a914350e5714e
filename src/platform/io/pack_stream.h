// Hashes a pack's entries while its bytes arrive, so opening a freshly
// downloaded pack need not read them all again: a zip's local entries come
// in order, each header giving the entry's name and sizes before its data.
// Deflated entries are inflated as they pass and hashed only when they
// unpack to exactly their declared size; anything the parser does not
// follow (a data descriptor, a huge entry, another compression, a damaged
// stream) is left for the open to hash as usual. The hashes are only a shortcut for the open's full check;
// every read of an entry checks its hash again.
//
// The hashing runs on a thread of its own, fed copies of the bytes, so it
// overlaps the download instead of slowing the main loop; Hashes() waits
// for it to catch up. Feed and Hashes are called from one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kudak {

namespace detail {
class Sha256;
}

class PackStreamHasher {
 public:
  PackStreamHasher();
  ~PackStreamHasher();
  PackStreamHasher(const PackStreamHasher&) = delete;
  PackStreamHasher& operator=(const PackStreamHasher&) = delete;

  void Feed(const uint8_t* data, size_t size);
  // Entry path -> SHA-256 (lowercase hex) of the contents of each entry
  // seen whole; ends the feeding.
  const std::map<std::string, std::string>& Hashes() const;

 private:
  static constexpr size_t kBatch = size_t{1} << 20;
  void Parse(const uint8_t* data, size_t size);
  void EndEntry();
  void Push();
  void Run();
  std::vector<uint8_t> pending_;  // fed bytes not yet handed to the worker
  struct Worker;
  std::unique_ptr<Worker> worker_;
  enum class State { Header, Name, Skip, Data, Stop };
  State state_ = State::Header;
  std::vector<uint8_t> header_;
  std::string name_;
  uint64_t nameLeft_ = 0, extraLeft_ = 0, dataLeft_ = 0;
  bool stored_ = false;
  struct Inflater;
  std::unique_ptr<Inflater> inflater_;  // for a deflated entry; null otherwise
  std::unique_ptr<detail::Sha256> hash_;
  std::map<std::string, std::string> hashes_;
};

}  // namespace kudak
