// The browser's frame loop: the page's animation-frame callback runs one
// frame each time. The loop keeps the caller's stack frame alive (the
// browser is entered by unwinding to it, not by returning), so whatever
// the caller holds stays valid for as long as the page runs.
#include <emscripten.h>

#include <memory>

#include "platform/sdl/frame_loop.h"
#include "platform/web/web_storage.h"

namespace kudak {
namespace {

void OneFrame(void* arg) {
  auto& frame = *static_cast<std::function<bool()>*>(arg);
  if (!frame()) {
    emscripten_cancel_main_loop();
    WebStorage::Flush();
  }
}

}  // namespace

void SceneFrameComplete(const std::string& scene) {
  EM_ASM({
    if (typeof performance === 'undefined' || !performance.mark) return;
    if (!performance.getEntriesByName('kudak-complete-frame').length) performance.mark('kudak-complete-frame');
    performance.mark('kudak-complete-frame ' + UTF8ToString($0));
  }, scene.c_str());
}

void RunFrames(std::function<bool()> frame) {
  WebStorage::Start();
  static std::function<bool()> running;  // lives as long as the page
  running = std::move(frame);
  emscripten_set_main_loop_arg(OneFrame, &running, 0, 1);
}

}  // namespace kudak
