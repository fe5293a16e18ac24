#pragma once
// A hill's description: a small text file of lines "command argument ...",
// read top to bottom (later lines paint over earlier ones); "#" starts a
// comment. data/hills/README.md lists the commands.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/vga/vga.h"

namespace hillmaker {

struct Command {
  std::string name;
  std::vector<std::string> args;
  int line = 0;
};

struct Description {
  std::filesystem::path file;
  std::vector<Command> commands;
};

// A fault in a description, with its file and line.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Description ReadDescription(const std::filesystem::path& file);

// "file:line: message"
[[noreturn]] void Fail(const Description& d, const Command& c, const std::string& message);

}  // namespace hillmaker
