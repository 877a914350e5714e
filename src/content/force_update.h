// Small web components. ForceUpdate asks the update service for the newest
// version and shows the update panel when it is newer than this build; the
// panel's text and button address come from the service too. downloadLink
// fetches a web address and opens it on a tap. WriteAndLoadText writes and
// reads short text files in the data directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/version.h"
#include "platform/ui/text.h"

namespace kudak {

class ForceUpdate : public Component {
  KUDAK_COMPONENT(ForceUpdate)

  float VersionName = kVersionNumber;
  Ref<Object> forceupdate;  // the panel; nothing here hides it once shown
  Ref<Text> forcetext;
  std::string urlversion, urllink, urltext;  // from the update service's setting when empty
  std::string textFromWWW;
  std::string linkfromwww;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override {
    m("butten", [this] { butten(); });
    m("showAfterTime", [this] { showAfterTime(); });
  }
  void Start() override;

  void butten();
  void showAfterTime();

 private:
  Sequence Version_Co();
  Sequence Link_Co();
  Sequence Text_Co();
  Sequence ShowAfter_Co();
};

class downloadLink : public Component {
  KUDAK_COMPONENT(downloadLink)

  std::string link;
  std::string textFromWWW;

  void Fields(FieldVisitor& v) override {
    v("link", link);
    v("textFromWWW", textFromWWW);
  }
  void Methods(MethodVisitor& m) override { m("OpenURL", [this] { OpenURL(); }); }
  void Start() override;
  void OpenURL();

 private:
  Sequence Fetch_Co();
};

class WriteAndLoadText : public Component {
  KUDAK_COMPONENT(WriteAndLoadText)

  inline static Ref<WriteAndLoadText> instance;
  std::string content;

  void Fields(FieldVisitor& v) override { v("content", content); }
  void Awake() override;

  // `path` is relative to the data directory; ".." and absolute paths are
  // refused. Each returns false with a log line when the file system says no.
  bool WriteString(const std::string& text, const std::string& path);
  bool ReadString(const std::string& path);
};

// A web body read as a decimal number with "." as separator; nullopt when
// it is not one (surrounding blanks and line ends are allowed).
std::optional<double> ParseDecimal(std::string_view text);
std::string TrimLine(std::string_view text);

}  // namespace kudak
