// Actions and action lists. An Action is an optional callback; a missing
// one is skipped. An ActionList is a button's list of tap handlers or an
// event's subscribers: handlers are added and removed by the token Add
// returns, and the list may change while it is being invoked (removals take
// effect at once, additions from the next Invoke).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kudak {

using Action = std::function<void()>;
template <class... Args>
using ActionOf = std::function<void(Args...)>;

inline void Invoke(const Action& a) {
  if (a) a();
}

template <class... Args>
class EventList {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Add(Handler h) {
    Token t = ++nextToken_;
    entries_.push_back({t, std::move(h)});
    return t;
  }
  void Remove(Token t) {
    for (auto& e : entries_)
      if (e.token == t) e.token = 0;
    Compact();
  }
  void RemoveAll() {
    for (auto& e : entries_) e.token = 0;
    Compact();
  }
  bool Empty() const {
    for (auto& e : entries_)
      if (e.token) return false;
    return true;
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.token != 0;
    return n;
  }
  // Calls each handler present when the call starts, in the order added.
  void Invoke(Args... args) {
    ++depth_;
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (!entries_[i].token) continue;
      Handler h = entries_[i].handler;  // a handler may clear the list under us
      h(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
  }
  std::vector<Entry> entries_;
  Token nextToken_ = 0;
  int depth_ = 0;
};

}  // namespace kudak
