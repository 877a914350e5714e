/*
 * Runs small HTTP fetches whose text bodies drive an update panel and link buttons, and keeps text
 * files under the data directory. Each fetch is its own sequence that stores its result in a field
 * or label; the tap handlers read the stored address later and do nothing while it is empty. A
 * failed request changes no field, so earlier values stay in use.
 */
#include "content/force_update.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/application.h"
#include "platform/io/files.h"
#include "platform/io/http.h"
#include "platform/core/log.h"
#include "platform/io/settings.h"
#include "platform/core/world.h"
#include "kit/parental_gate.h"

namespace kudak {

std::string TrimLine(std::string_view t) {
  // The mark is removed before the blanks, so it is recognised only as the first three bytes of
  // the body.
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);  // a UTF-8 byte order mark
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return std::string(t);
}

std::optional<double> ParseDecimal(std::string_view text) {
  std::string t = TrimLine(text);
  // The length limit applies after trimming, so surrounding blanks do not count towards the 32
  // characters.
  if (t.empty() || t.size() > 32) return std::nullopt;
  bool digits = false, dot = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    // Checking each character keeps out forms strtod would accept, such as "1e5", "inf" or "0x10".
    // "-3.8" passes, while "3.8.1" fails at its second dot.
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !dot) dot = true;
    else if ((c == '-' || c == '+') && i == 0) continue;
    else return std::nullopt;
  }
  // Refuses input such as "-" or ".", which passes the loop without holding a number.
  if (!digits) return std::nullopt;
  return std::strtod(t.c_str(), nullptr);
}

// ---------------------------------------------------------------- ForceUpdate

void ForceUpdate::Fields(FieldVisitor& v) {
  v("VersionName", VersionName);
  v("forceupdate", forceupdate);
  v("forcetext", forcetext);
  v("urlversion", urlversion);
  v("urllink", urllink);
  v("urltext", urltext);
  v("textFromWWW", textFromWWW);
  v("linkfromwww", linkfromwww);
}

void ForceUpdate::Start() {
  const std::string& base = world().System<Settings>().updateService;
  // An address set in the scene data wins over the service's default.
  if (urlversion.empty()) urlversion = Settings::Url(base, "service/forceUpdate.php");
  if (urllink.empty()) urllink = Settings::Url(base, "service/forcelink.php");
  if (urltext.empty()) urltext = Settings::Url(base, "service/forcetext.php.php");
  // The three fetches run independently, so the panel can show before its text or link has
  // arrived.
  StartSequence(Version_Co());
  StartSequence(Link_Co());
  StartSequence(Text_Co());
}

Sequence ForceUpdate::Version_Co() {
  HttpRequest r = world().System<Http>().Get(urlversion);
  co_await r;
  if (!r.failed()) {
    textFromWWW = r.text();
    // With VersionName at 3.8, a body of "3.9" starts the delayed showing, while "3.8" or "3.7"
    // hides the panel at once.
    if (auto server = ParseDecimal(textFromWWW)) {
      // Compared at the field's precision: as a double, "3.8" is greater
      // than the float 3.8 and an equal version would show the panel.
      if (static_cast<float>(*server) > VersionName) StartSequence(ShowAfter_Co());
      else if (Object* panel = forceupdate.Get()) panel->SetActive(false);
    } else {
      Log::Warning("the update service's version is not a number; the update panel stays as it is");
    }
  }
  r.Release();
}

Sequence ForceUpdate::ShowAfter_Co() {
  co_await Wait(2);
  showAfterTime();
}

Sequence ForceUpdate::Link_Co() {
  HttpRequest r = world().System<Http>().Get(urllink);
  co_await r;
  // Trimmed because a line end closing the body would otherwise become part of the address.
  if (!r.failed()) linkfromwww = TrimLine(r.text());
  r.Release();
}

Sequence ForceUpdate::Text_Co() {
  HttpRequest r = world().System<Http>().Get(urltext);
  co_await r;
  if (!r.failed())
    if (Text* t = forcetext.Get()) t->text = TrimLine(r.text());
  r.Release();
}

void ForceUpdate::showAfterTime() {
  if (Object* panel = forceupdate.Get()) panel->SetActive(true);
}

void ForceUpdate::butten() {
  if (linkfromwww.empty()) return;  // the link has not arrived
  ParentalGate::OpenThroughGate(linkfromwww);
}

// ---------------------------------------------------------------- downloadLink

void downloadLink::Start() { StartSequence(Fetch_Co()); }

Sequence downloadLink::Fetch_Co() {
  // Without a link nothing is requested, and OpenURL uses whatever textFromWWW already holds.
  if (link.empty()) co_return;
  HttpRequest r = world().System<Http>().Get(link);
  co_await r;
  if (!r.failed()) textFromWWW = TrimLine(r.text());
  r.Release();
}

void downloadLink::OpenURL() {
  if (textFromWWW.empty()) return;
  ParentalGate::OpenThroughGate(textFromWWW);
}

// ---------------------------------------------------------------- WriteAndLoadText

void WriteAndLoadText::Awake() {
  // The first component to wake takes the shared reference; later ones leave it alone while it is
  // set.
  if (!instance) instance = this;
}

bool WriteAndLoadText::WriteString(const std::string& text, const std::string& path) {
  auto full = Files::SafeJoin(world().config().dataDir, path);
  if (!full || world().config().dataDir.empty()) {
    Log::Error("WriteString: refused path '" + path + "'");
    return false;
  }
  // The added line end stays in the file: writing "abc" stores "abc\n", and ReadString does not
  // trim it.
  if (!Files::WriteAtomic(*full, text + "\n")) return false;
  auto back = Files::ReadText(*full);
  if (!back) {
    Log::Error("WriteString: cannot read back " + path);
    // False here does not mean nothing was written, as the file is already in place.
    return false;
  }
  Log::Info(*back);
  return true;
}

bool WriteAndLoadText::ReadString(const std::string& path) {
  auto full = Files::SafeJoin(world().config().dataDir, path);
  auto text = full ? Files::ReadText(*full) : std::nullopt;
  if (!text) {
    // The file system's refusal reaches the caller as false; content stays.
    Log::Error("ReadString: cannot read " + path);
    return false;
  }
  content = *text;
  Log::Info(content);
  return true;
}

}  // namespace kudak
