// The log: levelled lines to the console and to any capture attached (the
// tests and the scenario runner read them back). Process-wide, like stderr,
// because parsers log before any world exists. Never log a child's personal
// data (names, phone numbers): callers strip it before writing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kudak {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace Log {
void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view t) { Write(LogLevel::Debug, t); }
inline void Info(std::string_view t) { Write(LogLevel::Info, t); }
inline void Warning(std::string_view t) { Write(LogLevel::Warning, t); }
inline void Error(std::string_view t) { Write(LogLevel::Error, t); }

// Each distinct line once per process, for problems met every frame (a
// missing picture drawn again and again, a clip that will not decode).
void WriteOnce(LogLevel level, std::string_view text);
inline void WarningOnce(std::string_view t) { WriteOnce(LogLevel::Warning, t); }
inline void ErrorOnce(std::string_view t) { WriteOnce(LogLevel::Error, t); }

// Lines below this level are not printed to the console (they still reach
// captures). Default Info; tests run quieter.
void SetConsoleLevel(LogLevel level);
}  // namespace Log

struct LogLine {
  LogLevel level;
  std::string text;
};

// Collects every line written while it lives. Captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace kudak
