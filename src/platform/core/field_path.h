// Field paths: `@Type.field[2].sub`, read from the first component of Type
// in the world, following records, lists, optionals and references by their
// documented names. A reference followed by `.field` continues in the
// referenced component (or, for an object, in its pseudo-fields `name`,
// `activeSelf`, `activeInHierarchy`, `position`, `localPosition`,
// `localScale`, or one of its components by type name when a field
// follows). `@/Root/Child.Type.field` starts at that object's own
// component. Used by the scenario runner and by tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/fields.h"

namespace kudak {

class World;
class Object;
class Component;

struct FieldValue {
  FieldRef ref{FieldKind::Bool, nullptr};
  bool isObjectPseudo = false;  // a pseudo-field of an object: `text` holds it
  std::string text;
};

struct FieldPathResult {
  std::optional<FieldValue> value;
  std::string error;  // why it did not resolve
};

FieldPathResult ResolveFieldPath(World& world, std::string_view path);

// The value as text: bools true/false, numbers as the shortest decimal,
// vectors "x,y,z", references the target's path or "null", lists their
// length, records "{...}".
std::string FormatField(const FieldValue& value);
// Compares a value with the text of an expectation: numbers within 1e-3,
// everything else by its formatted text.
bool FieldEquals(const FieldValue& value, std::string_view expected);
// The object a reference-valued field points at (or null).
Object* ObjectOfField(const FieldValue& value);

std::string FormatNumber(double v);

}  // namespace kudak
