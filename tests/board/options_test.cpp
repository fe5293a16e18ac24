// The board's command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/options.h"

namespace hop::board {
namespace {

// The verifier runs in a scratch folder, so the game data (and the browser
// build, for the same reason) are named from where the board was started.
TEST(BoardOptions, FoldersGivenRelativeAreTakenFromTheStartingFolder) {
  const BoardOptionsParse p = ParseBoardOptions({"--data", "data", "--web", "build/site"});
  ASSERT_FALSE(p.error) << *p.error;
  EXPECT_EQ(*p.options.data, std::filesystem::current_path() / "data");
  EXPECT_EQ(*p.options.web, std::filesystem::current_path() / "build/site");
}

}  // namespace
}  // namespace hop::board
