#pragma once
// The game's version: what -v says and what every new replay records in its
// "# version" line. It is the project's version in CMakeLists.txt (a test
// holds the two together).
namespace hop {

inline constexpr char kGameVersion[] = "1.5";

}  // namespace hop
