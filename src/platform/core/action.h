// Actions and event lists. An Action is an optional callback; a missing
// one is skipped. An EventList is an event's subscribers: Add hands back a
// Subscription that removes its handler when it is destroyed or reset, so a
// subscriber holds the subscription and nothing else, and its handler
// (often a `[this]` lambda) cannot outlive it. The list may change while it
// is being invoked: removals take effect at once, additions from the next
// Invoke. A subscription may outlive its list (it then does nothing); the
// list keeps its entries in a shared state the subscription sees weakly.
//
// A copy of an EventList (a component copied from a template) starts with
// no subscribers: subscriptions belong to the list they were made on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kudak {

using Action = std::function<void()>;
template <class... Args>
using ActionOf = std::function<void(Args...)>;

inline void Invoke(const Action& a) {
  if (a) a();
}

namespace detail {
struct EventListState {
  virtual ~EventListState() = default;
  virtual void Remove(uint64_t token) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventListState> list, uint64_t token) : list_(std::move(list)), token_(token) {}
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), token_(std::exchange(o.token_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      list_ = std::move(o.list_);
      token_ = std::exchange(o.token_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Removes the handler (nothing when the list is gone or it was removed).
  void Reset() {
    if (auto list = list_.lock(); list && token_) list->Remove(token_);
    list_.reset();
    token_ = 0;
  }
  bool Active() const { return token_ != 0 && !list_.expired(); }

 private:
  std::weak_ptr<detail::EventListState> list_;
  uint64_t token_ = 0;
};

// The subscriptions a component holds. A copy (a template copy of the
// component) holds none: the copy subscribes for itself when it wakes.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) {}
  Subscriptions& operator=(const Subscriptions& o) {
    if (this != &o) Clear();
    return *this;
  }
  Subscriptions(Subscriptions&&) noexcept = default;
  Subscriptions& operator=(Subscriptions&&) noexcept = default;

  Subscriptions& operator+=(Subscription s) {
    all_.push_back(std::move(s));
    return *this;
  }
  void Clear() { all_.clear(); }
  bool Empty() const { return all_.empty(); }

 private:
  std::vector<Subscription> all_;
};

template <class... Args>
class EventList {
 public:
  using Handler = std::function<void(Args...)>;

  EventList() : state_(std::make_shared<State>()) {}
  EventList(const EventList&) : EventList() {}
  EventList& operator=(const EventList& o) {
    if (this != &o) state_ = std::make_shared<State>();
    return *this;
  }
  ~EventList() = default;

  Subscription Add(Handler h) {
    const uint64_t t = ++state_->nextToken;
    state_->entries.push_back({t, std::move(h)});
    return Subscription(state_, t);
  }
  // Removes every handler; their subscriptions become inert.
  void RemoveAll() {
    for (auto& e : state_->entries) e.token = 0;
    state_->Compact();
  }
  bool Empty() const { return Count() == 0; }
  size_t Count() const {
    size_t n = 0;
    for (auto& e : state_->entries) n += e.token != 0;
    return n;
  }
  // Calls each handler present when the call starts, in the order added.
  void Invoke(Args... args) {
    std::shared_ptr<State> s = state_;  // a handler may destroy the list's owner
    ++s->depth;
    const size_t n = s->entries.size();
    for (size_t i = 0; i < n && i < s->entries.size(); ++i) {
      if (!s->entries[i].token) continue;
      Handler h = s->entries[i].handler;  // a handler may clear the list under us
      h(args...);
    }
    --s->depth;
    s->Compact();
  }

 private:
  struct Entry {
    uint64_t token;
    Handler handler;
  };
  struct State : detail::EventListState {
    std::vector<Entry> entries;
    uint64_t nextToken = 0;
    int depth = 0;
    void Remove(uint64_t t) override {
      for (auto& e : entries)
        if (e.token == t) e.token = 0;
      Compact();
    }
    void Compact() {
      if (depth > 0) return;
      std::erase_if(entries, [](const Entry& e) { return e.token == 0; });
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace kudak
