/*
 * Edits a string of UTF-8 text and mirrors it into a Text component. While focused, Update takes
 * the frame's input: Append passes it through Filter, which decodes it one code point at a time,
 * and EraseLast removes one. Each edit or focus change ends in Show, so code that writes value
 * directly leaves the display stale until the next one.
 */
#include "platform/ui/text_field.h"

#include "platform/core/input.h"
#include "platform/core/world.h"

namespace kudak {

namespace {
// The code point at `i` of UTF-8 text and its length; a broken sequence
// reads as one byte of U+FFFD.
char32_t Decode(std::string_view s, size_t i, size_t& length) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length. For DB B5, 0xDB >> 5 is 6, so two bytes; 0x1B
  // shifted by 6 plus 0x35 makes U+06F5, which AsciiDigit turns into 5.
  int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // Checked before the continuation bytes are read, so a sequence cut off at the end is not read
  // past.
  if (n == 0 || i + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (int k = 1; k < n; ++k) {
    auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  length = static_cast<size_t>(n);
  return c;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

// A digit of any of the three scripts as its ASCII digit; 0 when none.
char AsciiDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<char>(c);
  if (c >= 0x06F0 && c <= 0x06F9) return static_cast<char>('0' + (c - 0x06F0));
  if (c >= 0x0660 && c <= 0x0669) return static_cast<char>('0' + (c - 0x0660));
  return 0;
}
}  // namespace

size_t TextField::Characters(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0, len = 0; i < text.size(); i += len, ++n) Decode(text, i, len);
  return n;
}

std::string TextField::Filter(std::string_view typed, std::string_view contentType, size_t room, bool atStart) {
  std::string out;
  size_t kept = 0;
  for (size_t i = 0, len = 0; i < typed.size() && kept < room; i += len) {
    char32_t c = Decode(typed, i, len);
    if (IsControl(c) || c == 0xFFFD) continue;
    if (contentType == "digits" || contentType == "phone") {
      // The digit zero is the character '0', not the value 0, so it passes this test.
      if (char d = AsciiDigit(c)) out += d;
      else if (contentType == "phone" && c == '+' && atStart && out.empty()) out += '+';
      else continue;
    } else {
      out.append(typed.substr(i, len));
    }
    // Only accepted characters use up room; "12-34" with room 3 in a digits field gives "123".
    ++kept;
  }
  return out;
}

void TextField::Update() {
  if (!focused) return;
  Input& input = world().System<Input>();
  if (input.GetKeyDown(Key::Backspace)) EraseLast();
  if (!input.typedText().empty()) Append(input.typedText());
}

void TextField::Focus() {
  for (TextField* other : world().FindComponents<TextField>(false))
    if (other != this && other->focused) {
      // The flag is cleared directly rather than through Blur, as SetTypingInto below names the
      // new receiver anyway.
      other->focused = false;
      other->Show();
    }
  focused = true;
  world().System<Input>().SetTypingInto(Ref<Component>(this));
  Show();
}

void TextField::Blur() {
  focused = false;
  world().System<Input>().StopTypingInto(*this);
  Show();
}

void TextField::Start() {
  if (focused) world().System<Input>().SetTypingInto(Ref<Component>(this));  // focused in its scene file
  Show();
}

void TextField::SetValue(std::string_view text) {
  // Going through Append applies the same filter and limit as typing.
  value.clear();
  Append(text);
}

void TextField::Append(std::string_view typed) {
  size_t have = Characters(value), limit = maxCharacters > 0 ? static_cast<size_t>(maxCharacters) : 0;
  // The test also guards the unsigned subtraction when a loaded value is already over the limit. A
  // maxCharacters of 0 or less accepts nothing.
  if (have < limit) value += Filter(typed, contentType, limit - have, value.empty());
  Show();
}

void TextField::EraseLast() {
  if (value.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a whole code point goes, never half of
  // one.
  size_t i = value.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) --i;
  value.erase(i);
  Show();
}

void TextField::Show() {
  Text* t = textComponent.Get();
  if (!t) return;
  // The "|" caret exists only in the displayed text and is not part of value.
  if (value.empty() && !focused) t->text = placeholder;
  else t->text = focused ? value + "|" : value;
}

}  // namespace kudak
