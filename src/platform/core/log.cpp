/*
 * Hands each line to every registered LogCapture and, from the console level up, to stderr.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace kudak {
namespace {
// Created on first use, so logging during static initialisation works. The pointers are not owned.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
LogLevel& ConsoleLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

// Captures ignore the console level: at the default Info, a Debug line is captured but not
// printed.
void Log::Write(LogLevel level, std::string_view text) {
  for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
  if (level >= ConsoleLevel()) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

// The text alone is the key, for the life of the process: repeating it at another level stays
// silent.
void Log::WriteOnce(LogLevel level, std::string_view text) {
  static std::set<std::string, std::less<>> said;
  if (said.find(text) != said.end()) return;
  said.emplace(text);
  Write(level, text);
}

void Log::SetConsoleLevel(LogLevel level) { ConsoleLevel() = level; }

LogCapture::LogCapture() { Captures().push_back(this); }
// Without this, Write would follow a dangling pointer.
LogCapture::~LogCapture() {
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
// Counts lines, not occurrences; an empty fragment matches every line.
size_t LogCapture::Count(std::string_view fragment) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  }));
}

}  // namespace kudak
