/*
 * Evaluates an integer expression held in a string, working directly on the characters without a
 * token list. Each grammar level calls the next tighter one and they share one read position, so
 * precedence follows from the call order. An empty optional stops every level, and the reason kept
 * in error_ is put into the message by Whole.
 */
#include "app/script_arithmetic.h"

#include <cctype>

namespace kudak {
namespace {

// Recursive descent: sum := product (("+" | "-") product)*,
// product := unary (("*" | "/" | "%") unary)*, unary := "-" unary | atom,
// atom := digits | "(" sum ")".
class Parser {
 public:
  // Good for one expression, since the position and error are not reset.
  explicit Parser(std::string_view s) : s_(s) {}

  std::optional<int64_t> Whole(std::string& error) {
    auto v = Sum();
    Blanks();
    // Sum stops at the first thing it cannot use, so "2 3" yields 2 with "3" left over, which is
    // an error.
    if (v && pos_ != s_.size()) error_ = "unexpected '" + std::string(s_.substr(pos_)) + "'";
    if (!error_.empty()) {
      error = "cannot work out '" + std::string(s_) + "': " + error_;
      return std::nullopt;
    }
    return v;
  }

 private:
  void Blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool Take(char c) {
    Blanks();
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  std::optional<int64_t> Sum() {
    auto v = Product();
    // Folds from the left: 7-2-1 is (7-2)-1 = 4.
    while (v) {
      if (Take('+')) {
        auto r = Product();
        if (!r) return r;
        *v += *r;
      } else if (Take('-')) {
        auto r = Product();
        if (!r) return r;
        *v -= *r;
      } else {
        break;
      }
    }
    return v;
  }

  std::optional<int64_t> Product() {
    auto v = Unary();
    while (v) {
      // Zero means no operator of this level follows, leaving + or - to Sum. Division truncates
      // toward zero: -7/2 is -3 and -7%2 is -1.
      char op = Take('*') ? '*' : Take('/') ? '/' : Take('%') ? '%' : 0;
      if (!op) break;
      auto r = Unary();
      if (!r) return r;
      if (op != '*' && *r == 0) {
        error_ = "division by zero";
        return std::nullopt;
      }
      *v = op == '*' ? *v * *r : op == '/' ? *v / *r : *v % *r;
    }
    return v;
  }

  std::optional<int64_t> Unary() {
    if (Take('-')) {
      auto v = Unary();
      if (v) *v = -*v;
      return v;
    }
    if (Take('(')) {
      auto v = Sum();
      if (v && !Take(')')) {
        error_ = "a bracket is not closed";
        return std::nullopt;
      }
      return v;
    }
    Blanks();
    size_t start = pos_;
    int64_t v = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      // Tested before multiplying, so v * 10 + 9 still fits.
      if (v > (INT64_MAX - 9) / 10) {
        error_ = "too large";
        return std::nullopt;
      }
      v = v * 10 + (s_[pos_++] - '0');
    }
    if (pos_ == start) {
      if (error_.empty()) error_ = pos_ < s_.size() ? "unexpected '" + std::string(s_.substr(pos_)) + "'" : "a number is missing";
      return std::nullopt;
    }
    return v;
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<int64_t> EvaluateArithmetic(std::string_view expr, std::string& error) {
  return Parser(expr).Whole(error);
}

}  // namespace kudak
