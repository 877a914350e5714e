/*
 * Parses a zip's local entries from a byte stream and hashes their contents on a worker thread.
 * Feed gathers bytes in pending_, Push hands a batch to the worker's queue, and Run passes each
 * batch to Parse, whose state carries over from one batch to the next. The parser's members and
 * hashes_ belong to the worker until Hashes has closed the queue and joined the thread; the mutex
 * guards only the queue, the spare buffers and the closed flag.
 */
#include "platform/io/pack_stream.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <zlib.h>

#include "platform/io/detail/sha256.h"

namespace kudak {
namespace {
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr size_t kHeaderSize = 30;
constexpr uint64_t kMaxName = 1024;
// Built byte by byte, so neither host byte order nor alignment matters: 50 4b 03 04 gives
// 0x04034b50. The cast comes before the shift, as a byte shifted by 24 could overflow an int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

// Raw deflate (the zip's own framing), output counted against the
// entry's declared size.
struct PackStreamHasher::Inflater {
  z_stream z{};
  uint64_t left = 0;  // bytes the entry may still unpack to
  bool ok = true, ended = false;
  explicit Inflater(uint64_t size) : left(size) { ok = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
  ~Inflater() { inflateEnd(&z); }
  void Feed(const uint8_t* p, size_t n, detail::Sha256& hash) {
    uint8_t out[16384];
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    // Runs on with no input left, because the output buffer may have filled before zlib gave out
    // all it holds.
    while (ok && (z.avail_in > 0 || !ended)) {
      if (ended) {  // bytes after the stream's end
        ok = false;
        break;
      }
      z.next_out = out;
      z.avail_out = sizeof out;
      int r = inflate(&z, Z_NO_FLUSH);
      size_t made = sizeof out - z.avail_out;
      // With 20000 bytes declared, a first pass of 16384 leaves 3616, and a second that makes 3617
      // or more fails before it is hashed. Z_BUF_ERROR only means that no progress was possible.
      if ((r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) || made > left) {
        ok = false;
        break;
      }
      left -= made;
      hash.Update(out, made);
      if (r == Z_STREAM_END) ended = true;
      else if (made == 0 && z.avail_in == 0) break;  // wants more input
    }
  }
  bool Whole() const { return ok && ended && left == 0; }
};

struct PackStreamHasher::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::vector<uint8_t>> queue;
  // Buffers the worker has finished with, reused so a download's chunks do
  // not each cost a fresh allocation (and its page faults).
  std::vector<std::vector<uint8_t>> spare;
  bool closed = false;
  std::thread thread;
};

PackStreamHasher::PackStreamHasher() : worker_(std::make_unique<Worker>()) {
  worker_->thread = std::thread([this] { Run(); });
}

// Destroying a joinable thread would end the program; Hashes joins it once the queue is drained.
PackStreamHasher::~PackStreamHasher() { Hashes(); }

void PackStreamHasher::Feed(const uint8_t* p, size_t n) {
  if (n == 0) return;
  // Bytes gather into large batches: waking the worker for every small
  // network chunk would cost more than the hashing it saves.
  if (pending_.empty() && pending_.capacity() == 0) {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    if (!worker_->spare.empty()) {
      pending_ = std::move(worker_->spare.back());
      worker_->spare.pop_back();
      pending_.clear();
    }
  }
  pending_.insert(pending_.end(), p, p + n);
  if (pending_.size() >= kBatch) Push();
}

void PackStreamHasher::Push() {
  if (pending_.empty()) return;
  std::lock_guard<std::mutex> lock(worker_->mutex);
  // Bytes fed after Hashes are dropped, as no worker is left to take them.
  if (worker_->closed) {
    pending_.clear();
    return;
  }
  // The worker sleeps only on an empty queue, so one that already holds a batch needs no second
  // wake.
  bool wasIdle = worker_->queue.empty();
  worker_->queue.push_back(std::move(pending_));
  pending_ = {};
  if (wasIdle) worker_->wake.notify_one();
}

const std::map<std::string, std::string>& PackStreamHasher::Hashes() const {
  // Pushed before closing, since Push drops bytes once `closed` is set.
  const_cast<PackStreamHasher*>(this)->Push();
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->closed = true;
    worker_->wake.notify_one();
  }
  // After the join no other thread touches hashes_, so the map is returned without a lock. A
  // second call finds the thread gone and returns the same map.
  if (worker_->thread.joinable()) worker_->thread.join();
  return hashes_;
}

void PackStreamHasher::Run() {
  for (;;) {
    std::vector<uint8_t> chunk;
    {
      std::unique_lock<std::mutex> lock(worker_->mutex);
      worker_->wake.wait(lock, [this] { return worker_->closed || !worker_->queue.empty(); });
      if (worker_->queue.empty()) return;  // closed and drained
      chunk = std::move(worker_->queue.front());
      worker_->queue.pop_front();
    }
    Parse(chunk.data(), chunk.size());
    std::lock_guard<std::mutex> lock(worker_->mutex);
    if (worker_->spare.size() < 8) worker_->spare.push_back(std::move(chunk));
  }
}

void PackStreamHasher::Parse(const uint8_t* p, size_t n) {
  while (n > 0 && state_ != State::Stop) {
    switch (state_) {
      case State::Header: {
        // A header may be split between batches: 12 bytes now leave 18 to take next time.
        size_t take = std::min(n, kHeaderSize - header_.size());
        header_.insert(header_.end(), p, p + take);
        p += take;
        n -= take;
        if (header_.size() < kHeaderSize) break;
        const uint8_t* h = header_.data();
        // The central directory (or anything else) ends the entries.
        if (Le32(h) != kLocalHeader) {
          state_ = State::Stop;
          break;
        }
        uint16_t flags = Le16(h + 6), method = Le16(h + 8);
        uint32_t compressed = Le32(h + 18), size = Le32(h + 22);
        nameLeft_ = Le16(h + 26);
        extraLeft_ = Le16(h + 28);
        // Sizes after the data (bit 3), zip64 sizes or odd names: stop
        // following; the open hashes the rest.
        if ((flags & 0x0008) || compressed == 0xFFFFFFFFu || nameLeft_ == 0 || nameLeft_ > kMaxName) {
          state_ = State::Stop;
          break;
        }
        // An entry that is neither stored nor deflated gets no hash, but dataLeft_ still counts
        // its bytes so the parser finds the next header.
        stored_ = method == 0 && compressed == size;
        inflater_.reset();
        if (method == 8 && size != 0xFFFFFFFFu) inflater_ = std::make_unique<Inflater>(size);
        dataLeft_ = compressed;
        name_.clear();
        header_.clear();
        state_ = State::Name;
        break;
      }
      case State::Name: {
        size_t take = static_cast<size_t>(std::min<uint64_t>(n, nameLeft_));
        name_.append(reinterpret_cast<const char*>(p), take);
        p += take;
        n -= take;
        nameLeft_ -= take;
        if (nameLeft_ == 0) state_ = State::Skip;
        break;
      }
      case State::Skip: {
        size_t take = static_cast<size_t>(std::min<uint64_t>(n, extraLeft_));
        p += take;
        n -= take;
        extraLeft_ -= take;
        if (extraLeft_ == 0) {
          if (stored_ || inflater_) hash_ = std::make_unique<detail::Sha256>();
          state_ = State::Data;
          // An entry without data ends here rather than waiting for further bytes to arrive.
          if (dataLeft_ == 0) EndEntry();
        }
        break;
      }
      case State::Data: {
        size_t take = static_cast<size_t>(std::min<uint64_t>(n, dataLeft_));
        if (hash_ && inflater_) inflater_->Feed(p, take, *hash_);
        else if (hash_) hash_->Update(p, take);
        p += take;
        n -= take;
        dataLeft_ -= take;
        if (dataLeft_ == 0) EndEntry();
        break;
      }
      case State::Stop: break;
    }
  }
}

void PackStreamHasher::EndEntry() {
  // A stream that failed or fell short of its declared size leaves no entry in the map.
  if (hash_ && (!inflater_ || inflater_->Whole())) hashes_[name_] = hash_->FinishHex();
  hash_.reset();
  inflater_.reset();
  state_ = State::Header;
}

}  // namespace kudak
