// Checked reading of content tables. A Node is one JSON value together with
// where it came from ("assets/animals/content.json: pictures.lion.size"), so
// every complaint names the file and the entry. Reading a key marks it used;
// Done() rejects keys nobody read, which turns a misspelt key into an error
// instead of a silently ignored setting. Nodes borrow the JSON they point
// into: the document must outlive them.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentgen {

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Node {
 public:
  Node(const nlohmann::ordered_json& value, std::string where) : v_(&value), where_(std::move(where)) {}

  const std::string& Where() const { return where_; }
  const nlohmann::ordered_json& Json() const { return *v_; }
  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(where_ + ": " + what); }

  bool IsObject() const { return v_->is_object(); }
  bool IsArray() const { return v_->is_array(); }
  bool IsString() const { return v_->is_string(); }
  bool IsNumber() const { return v_->is_number(); }

  bool Has(const std::string& key) const { return v_->is_object() && v_->contains(key); }
  Node At(const std::string& key) const;                  // required key
  std::optional<Node> Find(const std::string& key) const;  // optional key
  Node Item(size_t i) const;
  size_t Size() const { return v_->is_array() || v_->is_object() ? v_->size() : 0; }
  // An object's members in file order; each is marked used.
  std::vector<std::pair<std::string, Node>> Members() const;

  std::string String() const;
  double Number() const;
  double Number(double lo, double hi) const;  // range-checked
  int Int(int lo, int hi) const;
  bool Bool() const;

  std::string String(const std::string& key, const std::string& fallback) const;
  double Number(const std::string& key, double fallback, double lo, double hi) const;
  int Int(const std::string& key, int fallback, int lo, int hi) const;
  bool Bool(const std::string& key, bool fallback) const;
  // A pair of numbers [a, b].
  std::pair<double, double> Pair() const;

  // Fails naming the first key that was never read.
  void Done() const;

 private:
  const nlohmann::ordered_json* v_;
  std::string where_;
  std::shared_ptr<std::set<std::string>> used_ = std::make_shared<std::set<std::string>>();
};

}  // namespace contentgen
