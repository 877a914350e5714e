#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/io/prefs.h"

namespace kudak {
namespace {

// Copies every mounted IndexedDB file system back; one copy at a time, and
// one more after it when a write came in the meantime. The browser writes
// a copy in one transaction, so a page killed during it keeps the last
// whole copy. Each copy's start and end are console lines, so a parent's
// report (or a test) shows which writes had reached lasting storage.
EM_JS(void, kudak_sync_out, (), {
  if (Module.kudakSyncing) { Module.kudakSyncAgain = true; return; }
  Module.kudakSyncing = true;
  var copy = (Module.kudakCopies = (Module.kudakCopies || 0) + 1);
  console.info('kudak: storing the data of the game (' + copy + ')');
  FS.syncfs(false, function(err) {
    Module.kudakSyncing = false;
    if (err) {
      var text = 'cannot keep the data of the game in this browser: ' + (err.message || err.name || err);
      Module.kudakStorageError = text;
      console.error('kudak: ' + text + ' (' + copy + ')');
      _kudak_storage_failed();
    } else {
      console.info('kudak: the data of the game is stored (' + copy + ')');
      _kudak_storage_kept();
    }
    if (Module.kudakOnSynced) Module.kudakOnSynced(err);
    if (Module.kudakSyncAgain) { Module.kudakSyncAgain = false; _kudak_sync_out_again(); }
  });
});

EM_JS(void, kudak_watch_page, (), {
  var flush = function() { _kudak_flush_now(); };
  document.addEventListener('visibilitychange', function() { if (document.visibilityState === 'hidden') flush(); });
  window.addEventListener('pagehide', flush);
});

EM_JS(void, kudak_show_storage_error, (), {
  if (typeof document === 'undefined') return;
  var note = document.getElementById('kudak-storage-note');
  if (note) note.hidden = false;
});

bool started = false;
bool pending = false;
bool refused = false;  // the last copy was refused: one log line for a run of them

void FlushSoon() {
  if (pending) return;
  pending = true;
  emscripten_async_call([](void*) {
    pending = false;
    kudak_sync_out();
  }, nullptr, WebStorage::kFlushDelayMs);
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void kudak_flush_now() { WebStorage::Flush(); }
EMSCRIPTEN_KEEPALIVE void kudak_sync_out_again() { kudak_sync_out(); }
EMSCRIPTEN_KEEPALIVE void kudak_storage_failed() {
  if (refused) return;
  refused = true;
  Log::Error("the browser refused to keep the game's data (its storage is full or not allowed); "
             "coins and downloads of this visit may not last");
  kudak_show_storage_error();
}
EMSCRIPTEN_KEEPALIVE void kudak_storage_kept() {
  if (refused) Log::Info("the browser keeps the game's data again");
  refused = false;
}
}

void WebStorage::Start() {
  if (started) return;
  started = true;
  PrefStore::SetCommitListener(FlushSoon);
  if (EM_ASM_INT({ return typeof document !== 'undefined'; })) kudak_watch_page();
  Flush();  // what the start-up wrote before the loop began
}

void WebStorage::Flush() { kudak_sync_out(); }

}  // namespace kudak
