/*
 * Walks a parsed JSON table one step at a time and fails with a ContentError that carries the path
 * walked so far. Each step by key hands out a child that points into the same document, and the
 * object it came from records the key in a set that its copies share. Done() compares that set
 * with the keys present, so it must come after the node's reads.
 */
#include "node.h"

#include <cmath>

namespace contentgen {
namespace {
std::string Join(const std::string& where, const std::string& key) {
  // "file: a.b" for members, "file: key" at the top.
  auto colon = where.rfind(": ");
  // The top is recognised by a path ending in ": ": "x.json: " plus "pictures" gives "x.json:
  // pictures", and adding "lion" gives "x.json: pictures.lion".
  bool top = colon != std::string::npos && colon + 2 == where.size();
  return where + (top ? "" : ".") + key;
}

const char* TypeName(const nlohmann::ordered_json& v) {
  return v.type_name();
}
}  // namespace

Node Node::At(const std::string& key) const {
  if (!v_->is_object()) Fail("expected an object, found " + std::string(TypeName(*v_)));
  auto it = v_->find(key);
  if (it == v_->end()) Fail("missing '" + key + "'");
  // The child gets a fresh set of its own, so Done() here says nothing about keys inside the
  // child. Asking twice gives two children that do not share marks.
  used_->insert(key);
  return Node(*it, Join(where_, key));
}

std::optional<Node> Node::Find(const std::string& key) const {
  if (!v_->is_object()) Fail("expected an object, found " + std::string(TypeName(*v_)));
  auto it = v_->find(key);
  if (it == v_->end()) return std::nullopt;
  used_->insert(key);
  return Node(*it, Join(where_, key));
}

Node Node::Item(size_t i) const {
  if (!v_->is_array()) Fail("expected a list, found " + std::string(TypeName(*v_)));
  if (i >= v_->size()) Fail("has no item " + std::to_string(i));
  return Node((*v_)[i], where_ + "[" + std::to_string(i) + "]");
}

std::vector<std::pair<std::string, Node>> Node::Members() const {
  if (!v_->is_object()) Fail("expected an object, found " + std::string(TypeName(*v_)));
  std::vector<std::pair<std::string, Node>> out;
  for (auto it = v_->begin(); it != v_->end(); ++it) {
    used_->insert(it.key());
    out.emplace_back(it.key(), Node(it.value(), Join(where_, it.key())));
  }
  return out;
}

std::string Node::String() const {
  if (!v_->is_string()) Fail("expected text, found " + std::string(TypeName(*v_)));
  return v_->get<std::string>();
}

double Node::Number() const {
  if (!v_->is_number()) Fail("expected a number, found " + std::string(TypeName(*v_)));
  double d = v_->get<double>();
  // NaN compares false with both bounds, so a range check alone would let it through.
  if (!std::isfinite(d)) Fail("is not a finite number");
  return d;
}

double Node::Number(double lo, double hi) const {
  double d = Number();
  if (d < lo || d > hi) Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return d;
}

int Node::Int(int lo, int hi) const {
  double d = Number();
  if (d != std::floor(d)) Fail("expected a whole number");
  // The range is checked before the cast because converting a double that int cannot hold is
  // undefined.
  if (d < lo || d > hi) Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return static_cast<int>(d);
}

bool Node::Bool() const {
  if (!v_->is_boolean()) Fail("expected true or false, found " + std::string(TypeName(*v_)));
  return v_->get<bool>();
}

std::string Node::String(const std::string& key, const std::string& fallback) const {
  auto n = Find(key);
  return n ? n->String() : fallback;
}

double Node::Number(const std::string& key, double fallback, double lo, double hi) const {
  auto n = Find(key);
  // The fallback is returned as given, without a range check; a value that is present must pass
  // it.
  return n ? n->Number(lo, hi) : fallback;
}

int Node::Int(const std::string& key, int fallback, int lo, int hi) const {
  auto n = Find(key);
  return n ? n->Int(lo, hi) : fallback;
}

bool Node::Bool(const std::string& key, bool fallback) const {
  auto n = Find(key);
  return n ? n->Bool() : fallback;
}

std::pair<double, double> Node::Pair() const {
  if (!v_->is_array() || v_->size() != 2) Fail("expected a pair of numbers [a, b]");
  return {Item(0).Number(), Item(1).Number()};
}

void Node::Done() const {
  if (!v_->is_object()) return;
  for (auto it = v_->begin(); it != v_->end(); ++it)
    if (!used_->count(it.key())) Fail("unknown key '" + it.key() + "'");
}

}  // namespace contentgen
