/*
 * Points the references held by copied components at the copies of their targets. The Add calls
 * map each source serial to its copy, and Apply then walks the fields of the copied components,
 * descending into lists, records, optionals and persistent calls. Apply has to come after the last
 * Add, because a reference to an entity not yet in the map is left as it is.
 */
#include "platform/core/detail/ref_remap.h"

#include <cstring>

#include "platform/core/action_list.h"
#include "platform/core/component.h"

namespace kudak::detail {
namespace {
class RemapVisitor : public FieldVisitor {
 public:
  explicit RemapVisitor(const std::unordered_map<uint64_t, const Entity*>& map) : map_(map) {}
  void Visit(std::string_view, FieldRef f) override { Remap(f); }

 private:
  void RemapRaw(void* p) {
    RawRef raw;
    std::memcpy(&raw, p, sizeof raw);
    auto it = map_.find(raw.serial);
    // A target that was not copied keeps its reference. Otherwise slot and serial change together:
    // with source serial 7 mapped to a copy in slot 9 with serial 20, a reference to serial 7
    // becomes slot 9, serial 20.
    if (it == map_.end()) return;
    raw.slot = it->second->Slot();
    raw.serial = it->second->Serial();
    std::memcpy(p, &raw, sizeof raw);
  }
  void Remap(FieldRef f) {
    switch (f.kind) {
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef: RemapRaw(f.ptr); break;
      case FieldKind::List: {
        auto* ops = static_cast<const ListOps*>(f.ops);
        size_t n = ops->size(f.ptr);
        for (size_t i = 0; i < n; ++i) Remap(ops->at(f.ptr, i));
        break;
      }
      case FieldKind::Record: static_cast<const RecordOps*>(f.ops)->visit(f.ptr, *this); break;
      case FieldKind::Optional: {
        auto* ops = static_cast<const OptionalOps*>(f.ops);
        if (ops->has(f.ptr)) Remap(ops->value(f.ptr));
        break;
      }
      case FieldKind::Actions:
        for (auto& call : static_cast<ActionList*>(f.ptr)->persistentCalls()) RemapRaw(&call.target);
        break;
      default: break;
    }
  }
  const std::unordered_map<uint64_t, const Entity*>& map_;
};
}  // namespace

void RefRemap::Add(const Entity& from, const Entity& to) { map_[from.Serial()] = &to; }
void RefRemap::Add(const Component& from, Component& to) {
  map_[from.Serial()] = &to;
  copies_.push_back(&to);
}
void RefRemap::Apply() {
  RemapVisitor v(map_);
  for (Component* c : copies_) c->Fields(v);
}

}  // namespace kudak::detail
