// The browser build's lasting storage. The data directory (the preference
// store and the packs) lives in the page's memory file system, mounted on
// the browser's IndexedDB and read from it before the game starts
// (shell/pre.js). A write that reached a file is copied back within a
// second (one copy for all the writes of that second), and at once when
// the page is hidden or left (visibilitychange, pagehide), so a closed tab
// loses nothing committed. A copy the browser refuses (its quota) is a
// log line and a notice on the page.
#pragma once

namespace kudak {

class WebStorage {
 public:
  // Starts copying after each commit; idempotent.
  static void Start();
  // Copies the data directory to lasting storage now.
  static void Flush();

  static constexpr int kFlushDelayMs = 1000;
};

}  // namespace kudak
