// A button's tap handlers (and any other list of argument-less handlers that
// scene files may fill). Entries added by code are closures that belong to
// the list: they go with RemoveAll or with the button; entries from a
// scene file are persistent calls (a target component, a method name listed
// in its Methods(), an optional argument), kept as data so that a copied
// template calls the copy's components, not the original's. A copy keeps
// only the persistent calls.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kudak {

struct PersistentCall {
  Ref<Component> target;
  std::string method;
  MethodArg arg;
};

class ActionList {
 public:
  ActionList() = default;
  ActionList(const ActionList& o) : calls_(o.calls_) {}
  ActionList& operator=(const ActionList& o) {
    if (this != &o) { handlers_ = {}; owned_.Clear(); calls_ = o.calls_; }
    return *this;
  }

  void Add(Action a) { owned_ += handlers_.Add([a = std::move(a)] { ::kudak::Invoke(a); }); }
  // A handler that ends with its subscription (a subscriber on another object).
  Subscription Subscribe(Action a) { return handlers_.Add([a = std::move(a)] { ::kudak::Invoke(a); }); }
  // Removes every handler, those from the scene file included.
  void RemoveAll() {
    handlers_.RemoveAll();
    owned_.Clear();
    calls_.clear();
  }
  void AddPersistent(PersistentCall call) { calls_.push_back(std::move(call)); }
  std::vector<PersistentCall>& persistentCalls() { return calls_; }
  size_t Count() const { return handlers_.Count() + calls_.size(); }
  bool Empty() const { return Count() == 0; }

  // Persistent calls run first, as the scene file lists them.
  void Invoke();

 private:
  EventList<> handlers_;
  Subscriptions owned_;
  std::vector<PersistentCall> calls_;
};

}  // namespace kudak
