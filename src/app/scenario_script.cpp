/*
 * Parses and expands scenario text in two passes per file. Lines and ParseBlock build a tree of
 * nodes whose arguments are still raw; Unroller then walks that tree and substitutes variables
 * each time it reaches a node, so one loop body gives different text on each pass. An include
 * starts both passes on another file and appends to the same command list. A failure stores its
 * message in the script, and false travels up through the callers until LoadScript empties the
 * list.
 */
#include "app/scenario_script.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "app/script_arithmetic.h"
#include "app/script_text.h"

namespace kudak {
namespace {

// Bounds that turn a runaway loop or include into an error, not a hang.
constexpr size_t kMaxCommands = 1'000'000;
// Counts the files open at once, the first script among them: 63 includes may nest below it.
constexpr size_t kMaxIncludeDepth = 64;

using Vars = std::map<std::string, std::string, std::less<>>;

bool IsName(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words split at blanks; double quotes keep blanks inside a word and go.
bool Words(std::string_view s, std::vector<std::string>& out, std::string& error) {
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      // An opening quote already starts a word, so "" yields an empty word, and NAME="a b" stays
      // one word, NAME=a b.
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    error = "a quote is not closed";
    return false;
  }
  if (inWord) out.push_back(word);
  return true;
}

// `$NAME`, `${NAME}`, `$((EXPR))` and `$$` replaced.
bool Substitute(std::string_view s, const Vars& vars, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    // A dollar at the very end has nothing to name and is kept as it is.
    if (s[i] != '$' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char next = s[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
    } else if (s.substr(i, 3) == "$((") {
      // Looks for the )) that belongs to this $((, with depth counting the brackets opened inside.
      // In $(((1+2)*3)) the first ) only brings depth back to 0; the scan stops at the last pair,
      // leaving (1+2)*3, which gives 9.
      size_t j = i + 3;
      int depth = 0;
      for (; j + 1 < s.size(); ++j) {
        if (s[j] == '(') ++depth;
        else if (s[j] == ')' && depth == 0 && s[j + 1] == ')') break;
        else if (s[j] == ')') --depth;
      }
      if (j + 1 >= s.size()) {
        error = "$(( is not closed with ))";
        return false;
      }
      std::string inner;
      // The inside is substituted first, so the evaluator sees numbers in place of variables, and
      // one $((...)) may hold another.
      if (!Substitute(s.substr(i + 3, j - i - 3), vars, inner, error)) return false;
      auto value = EvaluateArithmetic(inner, error);
      if (!value) return false;
      out += std::to_string(*value);
      // Stops on the second closing bracket; the loop's ++i then steps past it.
      i = j + 1;
    } else if (next == '{' || NameChar(next)) {
      size_t start = i + 1, end = start;
      if (next == '{') {
        end = s.find('}', ++start);
        if (end == std::string_view::npos) {
          error = "${ is not closed with }";
          return false;
        }
      } else {
        while (end < s.size() && NameChar(s[end])) ++end;
      }
      std::string_view name = s.substr(start, end - start);
      auto it = vars.find(name);
      if (it == vars.end()) {
        error = "unknown variable $" + std::string(name);
        return false;
      }
      // The value goes in as it is and is not scanned again, so a dollar sign inside it stays
      // plain text.
      out += it->second;
      // Leaves i on the last character used: the } of ${NAME}, or the last letter of $NAME. For
      // $ab-c that is 2, and the loop goes on at the dash.
      i = (next == '{' ? end : end - 1);
    } else {
      out += '$';
    }
  }
  return true;
}

// One logical line before substitution. Only a repeat or for fills body, with the lines up to its
// end. The kind has no default, so ParseBlock has to set it on every path.
struct Node {
  enum class Kind { Command, Repeat, For, Include } kind;
  int line = 0;
  std::string args;  // the line after its first word (a command keeps the whole line)
  std::vector<Node> body;
};

struct ParseError {
  int line = 0;
  std::string what;
};

// Logical lines: a trailing `\` joins the next; blanks and comments go.
std::vector<std::pair<int, std::string>> Lines(std::string_view text) {
  std::vector<std::pair<int, std::string>> out;
  std::string pending;
  int number = 0, first = 0;
  size_t pos = 0;
  // Runs once more when pos equals the size, for the empty piece after a final newline; the last
  // piece sets pos to size + 1, which ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++number;
    std::string_view t = Trim(raw);
    // Blanks and comments are dropped only between logical lines. After a trailing backslash a #
    // line is joined as text, and a blank line ends the continuation.
    if (pending.empty() && (t.empty() || t.front() == '#')) continue;
    if (pending.empty()) first = number;
    bool more = !t.empty() && t.back() == '\\';
    if (more) t.remove_suffix(1);
    // Each joined piece is trimmed and followed by one blank, so words on both sides of the break
    // stay apart. That blank also keeps pending from being empty, so first still holds the line
    // where the command began.
    pending += std::string(Trim(t)) + (more ? " " : "");
    if (!more) {
      out.emplace_back(first, std::string(Trim(pending)));
      pending.clear();
    }
  }
  // Reached with text left over when the last line ends in a backslash and no newline follows.
  if (!pending.empty()) out.emplace_back(first, std::string(Trim(pending)));
  return out;
}

// The lines from `pos` up to the `end` of `opener` (or the end of the file
// when there is none).
bool ParseBlock(const std::vector<std::pair<int, std::string>>& lines, size_t& pos, const Node* opener,
                const std::function<bool(std::string_view)>& isCommand, std::vector<Node>& out, ParseError& error) {
  while (pos < lines.size()) {
    // pos moves on before the line is handled, and nested calls share it: a loop's body starts
    // right after its opener, and the caller resumes after the matching end.
    const auto& [number, text] = lines[pos++];
    auto [word, rest] = Split(text);
    if (word == "end") {
      if (!opener || !rest.empty()) {
        error = {number, opener ? "end takes nothing after it" : "end without a repeat or for"};
        return false;
      }
      return true;
    }
    Node n;
    n.line = number;
    n.args = std::string(rest);
    if (word == "repeat" || word == "for") {
      // Set before the recursion, which reads the opener's kind to word the error for a missing
      // end.
      n.kind = word == "repeat" ? Node::Kind::Repeat : Node::Kind::For;
      if (!ParseBlock(lines, pos, &n, isCommand, n.body, error)) return false;
    } else if (word == "include") {
      n.kind = Node::Kind::Include;
    } else {
      // Checked even in a loop body that will run zero times. A word starting with $ is unknown
      // until its variable has a value, so Block checks it instead; it can become a command but
      // not open a loop, as the kind is fixed here.
      if (word.front() != '$' && !isCommand(word)) {
        error = {number, "unknown command '" + std::string(word) + "'"};
        return false;
      }
      n.kind = Node::Kind::Command;
      n.args = text;
    }
    out.push_back(std::move(n));
  }
  if (opener) {
    error = {opener->line, std::string(opener->kind == Node::Kind::Repeat ? "repeat" : "for") + " has no end"};
    return false;
  }
  return true;
}

// Serves one load: script collects the commands of all the files. The predicate and reader are
// held by reference and must outlive it.
class Unroller {
 public:
  Unroller(const std::function<bool(std::string_view)>& isCommand, const ScriptReader& read)
      : isCommand_(isCommand), read_(read) {}

  Script script;

  // `outer` is where this file was included from (empty for the first).
  bool File(const std::string& path, std::string_view text, const Vars& vars, const std::vector<ScriptPlace>& outer) {
    auto lines = Lines(text);
    std::vector<Node> nodes;
    size_t pos = 0;
    ParseError error;
    // Parses the whole file before unrolling any of it, so a syntax error on its last line is
    // reported before its first include is read.
    if (!ParseBlock(lines, pos, nullptr, isCommand_, nodes, error)) return Fail({{path, error.line, ""}}, outer, error.what);
    stack_.push_back(path);
    bool ok = Block(path, nodes, vars, outer);
    stack_.pop_back();
    return ok;
  }

 private:
  // Returns false so that callers can return its result directly. The innermost place heads the
  // message, and the others follow as the way it was reached.
  bool Fail(const std::vector<ScriptPlace>& inner, const std::vector<ScriptPlace>& outer, const std::string& what) {
    std::vector<ScriptPlace> trace = inner;
    trace.insert(trace.end(), outer.begin(), outer.end());
    script.error = PlaceName(trace.front()) + ": " + what + ReachedFrom(trace);
    return false;
  }

  bool Block(const std::string& file, const std::vector<Node>& nodes, const Vars& vars,
             const std::vector<ScriptPlace>& outer) {
    for (const Node& n : nodes) {
      const ScriptPlace here{file, n.line, ""};
      std::string text, error;
      // Substitution comes before words are split or counts worked out, so a variable may supply
      // several loop values at once or a repeat count.
      if (!Substitute(n.args, vars, text, error)) return Fail({here}, outer, error);
      switch (n.kind) {
        case Node::Kind::Command: {
          auto word = Split(text).first;
          if (!isCommand_(word)) return Fail({here}, outer, "unknown command '" + std::string(word) + "'");
          // Tested before adding, over the list shared by all loops and includes: command
          // 1,000,000 still fits and the next one fails.
          if (script.commands.size() >= kMaxCommands)
            return Fail({here}, outer, "the script unrolls to more than " + std::to_string(kMaxCommands) + " commands");
          std::vector<ScriptPlace> trace{here};
          trace.insert(trace.end(), outer.begin(), outer.end());
          script.commands.push_back({text, std::move(trace)});
          break;
        }
        case Node::Kind::Repeat: {
          std::string error2;
          // The count may be a bare expression: repeat 2+1 makes three passes, with $i 0, 1 and 2.
          // Zero makes none.
          auto count = EvaluateArithmetic(text, error2);
          if (!count || *count < 0) return Fail({here}, outer, "repeat needs a count, not '" + text + "'");
          for (int64_t i = 0; i < *count; ++i) {
            // A fresh copy for each pass: a nested loop may set its own $i without changing the
            // one this loop's later lines see.
            Vars inner = vars;
            inner["i"] = std::to_string(i);
            if (!Body(file, n, inner, "repeat i=" + std::to_string(i), outer)) return false;
          }
          break;
        }
        case Node::Kind::For:
          if (!For(file, n, text, vars, outer)) return false;
          break;
        case Node::Kind::Include:
          if (!Include(file, n, text, outer)) return false;
          break;
      }
    }
    return true;
  }

  // Runs one pass of a loop, putting the loop's own place and values ahead of the outer ones in
  // the trace.
  bool Body(const std::string& file, const Node& n, const Vars& vars, const std::string& via,
            const std::vector<ScriptPlace>& outer) {
    std::vector<ScriptPlace> around{{file, n.line, via}};
    around.insert(around.end(), outer.begin(), outer.end());
    return Block(file, n.body, vars, around);
  }

  bool For(const std::string& file, const Node& n, const std::string& text, const Vars& vars,
           const std::vector<ScriptPlace>& outer) {
    const ScriptPlace here{file, n.line, ""};
    std::vector<std::string> words;
    std::string error;
    if (!Words(text, words, error)) return Fail({here}, outer, error);
    // The first in separates names from values, so later ones are ordinary values.
    auto in = std::find(words.begin(), words.end(), "in");
    const std::vector<std::string> names(words.begin(), in);
    // Must come before the checks below: it keeps in + 1 within the list and the group size above
    // zero.
    if (in == words.end() || names.empty()) return Fail({here}, outer, "for VAR... in VALUE...");
    for (const auto& name : names)
      if (!IsName(name) || name == "i")
        return Fail({here}, outer, "'" + name + "' cannot be a loop variable" + (name == "i" ? " ($i is the index)" : ""));
    const std::vector<std::string> values(in + 1, words.end());
    if (values.size() % names.size() != 0)
      return Fail({here}, outer, std::to_string(values.size()) + " values do not make groups of " +
                                     std::to_string(names.size()));
    // With "a b in 1 2 3 4", k=0 sets a=1 b=2 and k=1 sets a=3 b=4. No values means no passes.
    for (size_t k = 0; k * names.size() < values.size(); ++k) {
      Vars inner = vars;
      std::string via = "for";
      for (size_t v = 0; v < names.size(); ++v) {
        inner[names[v]] = values[k * names.size() + v];
        via += " " + names[v] + "=" + values[k * names.size() + v];
      }
      inner["i"] = std::to_string(k);
      if (!Body(file, n, inner, via + " i=" + std::to_string(k), outer)) return false;
    }
    return true;
  }

  bool Include(const std::string& file, const Node& n, const std::string& text, const std::vector<ScriptPlace>& outer) {
    const ScriptPlace here{file, n.line, ""};
    std::vector<std::string> words;
    std::string error;
    if (!Words(text, words, error)) return Fail({here}, outer, error);
    if (words.empty()) return Fail({here}, outer, "include FILE [ARG=VALUE...]");
    // Starts empty rather than from the caller's variables, so even a loop's $i has to be handed
    // over, as i=$i.
    Vars args;
    std::string via = "include";
    for (size_t k = 1; k < words.size(); ++k) {
      // Splits at the first =, so A=b=c gives A the value b=c.
      size_t eq = words[k].find('=');
      if (eq == std::string::npos || !IsName(std::string_view(words[k]).substr(0, eq)))
        return Fail({here}, outer, "an include's argument is NAME=VALUE, not '" + words[k] + "'");
      args[words[k].substr(0, eq)] = words[k].substr(eq + 1);
      via += " " + words[k];
    }
    // Relative to the including file: ../x.txt in dir/sub/a.txt becomes dir/x.txt. Normalizing
    // lets the cycle check compare paths as text.
    const std::string path =
        (std::filesystem::path(file).parent_path() / words[0]).lexically_normal().string();
    // Only files still being unrolled are on the stack, so including one file twice in a row is
    // allowed.
    if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
      std::string chain;
      for (const auto& f : stack_) chain += f + " -> ";
      return Fail({here}, outer, "include cycle: " + chain + path);
    }
    if (stack_.size() >= kMaxIncludeDepth) return Fail({here}, outer, "includes nest too deep");
    auto included = read_(path);
    if (!included) return Fail({here}, outer, "cannot read " + path);
    std::vector<ScriptPlace> around{{file, n.line, via}};
    around.insert(around.end(), outer.begin(), outer.end());
    return File(path, *included, args, around);
  }

  const std::function<bool(std::string_view)>& isCommand_;
  const ScriptReader& read_;
  std::vector<std::string> stack_;  // the files being unrolled, outermost first
};

}  // namespace

Script LoadScript(const std::string& path, const std::function<bool(std::string_view)>& isCommand,
                  const ScriptReader& read) {
  Unroller u(isCommand, read);
  auto text = read(path);
  if (!text) u.script.error = "cannot read scenario " + path;
  else if (!u.File(path, *text, {}, {})) u.script.commands.clear();
  // The move is needed because a member of a local is not moved on return by itself; without it
  // the whole list would be copied.
  return std::move(u.script);
}

// The same words ParseBlock treats specially; a new one has to be added in both places.
bool IsScriptWord(std::string_view word) {
  return word == "repeat" || word == "for" || word == "end" || word == "include";
}

std::string PlaceName(const ScriptPlace& place) { return place.file + ":" + std::to_string(place.line); }

std::string ReachedFrom(const std::vector<ScriptPlace>& trace) {
  std::string out;
  // Starts at 1, as the first place is the command's own line. A via of "for animal=cat i=0" at
  // a.txt:4 gives "in for at a.txt:4 (animal=cat i=0)".
  for (size_t k = 1; k < trace.size(); ++k) {
    const auto& [word, rest] = Split(trace[k].via);
    out += "\n  in " + std::string(word) + " at " + PlaceName(trace[k]) + (rest.empty() ? "" : " (" + std::string(rest) + ")");
  }
  return out;
}

}  // namespace kudak
