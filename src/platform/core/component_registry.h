// Component types by name, for scene files. A world starts with none: the
// app registers the engine's own (RegisterBuiltinComponents, the one place
// that knows every part) and every game component once at start (each
// subsystem has a Register...Components function), so the core depends on
// no renderer or widget.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace kudak {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  template <class T> void Register() {
    factories_[std::string(T::kTypeName)] = [] { return std::unique_ptr<Component>(new T()); };
  }
  std::unique_ptr<Component> Create(std::string_view typeName) const {
    auto it = factories_.find(std::string(typeName));
    return it == factories_.end() ? nullptr : it->second();
  }
  bool Has(std::string_view typeName) const { return factories_.count(std::string(typeName)) > 0; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace kudak
