/*
 * Reads a description line by line. Text from any '#' onward is dropped, the first word becomes
 * the command name and the remaining whitespace-separated words its arguments. Blank lines still
 * advance the line counter, so Fail reports the line numbers of the file itself.
 */
#include "description.h"

#include <fstream>
#include <sstream>

namespace hillmaker {

Description ReadDescription(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DescriptionError(file.string() + ": cannot be read");
  Description d{file, {}};
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // A '#' cuts the line even in the middle of a word.
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    Command c;
    c.line = line;
    // A line with no words is skipped, but its number has already been counted.
    if (!(words >> c.name)) continue;
    for (std::string w; words >> w;) c.args.push_back(w);
    d.commands.push_back(std::move(c));
  }
  return d;
}

void Fail(const Description& d, const Command& c, const std::string& message) {
  // Example: "hills/a.txt:12: sky: needs one colour".
  throw DescriptionError(d.file.string() + ":" + std::to_string(c.line) + ": " + c.name + ": " + message);
}

}  // namespace hillmaker
