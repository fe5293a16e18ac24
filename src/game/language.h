#pragma once
// The game's texts in Finnish and in English. Each English text takes the
// cells of its Finnish one and no more: shorter texts are filled with blanks
// to the Finnish width, so every screen writes the same cells, wraps at the
// same places and leaves the cursor where the Finnish one does (on the jump
// screen the physics reads the picture back, and boxes of a fixed width
// erase some texts). A longer English text does not build.
#include <string>
#include <string_view>

#include "pc/console/console.h"
#include "pc/input_context.h"

namespace hop {

struct Words {
  std::string_view fi;  // code page 437 bytes, as the game has always written them
  std::string_view en;  // ASCII
  bool fill = true;     // English takes exactly the Finnish cells
};

consteval Words Say(std::string_view fi, std::string_view en) {
  if (en.size() > fi.size()) throw "the English text is longer than its Finnish field";
  for (const char c : en)
    if (static_cast<unsigned char>(c) >= 0x80) throw "the English texts are plain ASCII";
  return Words{fi, en};
}

// A whole line of its own (an error message, the farewell), which no field
// holds: the English text keeps its own length, within the screen's width.
consteval Words SayLine(std::string_view fi, std::string_view en) {
  if (en.size() > 79) throw "a line longer than the screen";
  for (const char c : en)
    if (static_cast<unsigned char>(c) >= 0x80) throw "the English texts are plain ASCII";
  return Words{fi, en, false};
}

// The text in the game's language. English is filled to the Finnish width
// with blanks: in front of a label that a value or the typed line follows
// ("Choice: "), so that they stay together, else behind it.
inline std::string Local(const Words& words) {
  if (CurrentLanguage() != Language::English) return std::string(words.fi);
  if (!words.fill || words.en.size() == words.fi.size()) return std::string(words.en);
  const std::size_t blanks = words.fi.size() - words.en.size();
  if (words.en.ends_with(": ")) return std::string(blanks, ' ') + std::string(words.en);
  return std::string(words.en) + std::string(blanks, ' ');
}

inline void WriteText(const Words& words) { WriteText(std::string_view(Local(words))); }
inline void WriteLine(const Words& words) { WriteLine(std::string_view(Local(words))); }

}  // namespace hop
