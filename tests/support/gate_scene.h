// The parents' gate as a scene object (shell/parental_gate.h), for test
// scenes that open outside addresses or the parents' area: a JSON object
// named "Gate" (below the object at `parent`, the root by default) whose
// panel (Gate/Panel) is closed, with its hold button, its sum and its
// answer field.
#pragma once

#include <string>

namespace kudak::test {

inline std::string GateObject(const std::string& parent = "") {
  std::string g = parent + "/Gate";
  std::string text = R"({"name": "Gate", "components": [{"type": "ParentalGate", "panel": "/Gate/Panel",
      "holdStep": "/Gate/Panel/Hold", "holdButton": "/Gate/Panel/Hold/Button", "holdFill": "/Gate/Panel/Hold/Button",
      "sumStep": "/Gate/Panel/Sum", "question": "/Gate/Panel/Sum/Question", "answer": "/Gate/Panel/Sum/Answer"}],
    "children": [{"name": "Panel", "active": false, "children": [
      {"name": "Dim", "components": [{"type": "RectTransform", "size": [2600, 1500]}, {"type": "Image", "raycastTarget": true}]},
      {"name": "Hold", "children": [{"name": "Button", "position": [0, -100], "components": [
          {"type": "RectTransform", "size": [240, 240]}, {"type": "Image", "raycastTarget": true}]}]},
      {"name": "Sum", "active": false, "children": [
        {"name": "Question", "components": [{"type": "RectTransform", "size": [900, 100]}, {"type": "Text", "rtl": true}]},
        {"name": "Answer", "position": [0, -200], "components": [{"type": "RectTransform", "size": [300, 100]},
            {"type": "Image", "raycastTarget": true}, {"type": "TextField", "textComponent": "/Gate/Panel/Sum/Answer",
             "contentType": "digits", "maxCharacters": 3}, {"type": "Text"}]}]}]}]})";
  for (size_t at = text.find("\"/Gate"); at != std::string::npos; at = text.find("\"/Gate", at + g.size() + 1))
    text.replace(at + 1, 5, g);
  return text;
}

}  // namespace kudak::test
