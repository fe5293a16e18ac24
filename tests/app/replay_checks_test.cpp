// What --verify checks of a replay besides its events: header lines once
// and before the keys, the claim of how the session ended last; what it says
// of the start; how the replayed run ended against the claim.
#include "app/replay_checks.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/scratch_cleanup.h"
#include "app/verify_report.h"
#include "test_support.h"

namespace hop {
namespace {

constexpr char kHeader[] =
    "# hoplaus replay 1\n# version 1.2\n# recorded 2026-12-12 20:31\n# seed 7\n# topten.ski missing\n"
    "# data sini.txt missing\n# data screen00.pcx missing\n";

TEST(ReplayLines, HeaderLinesOnceAndBeforeTheKeysTheExitClaimLast) {
  const struct {
    std::string body;
    const char* problem;  // a part of the message; null when the order is right
  } cases[] = {
      {"<at 3>1<Enter>\n# claim {}\n# exit 0\n", nullptr},
      {"", nullptr},
      {"# a note for people\n<at 3>1\n# another note\n# claim {}\n# exit 0\n# a last note\n", nullptr},
      {"# claim {}\n", nullptr},                             // kept while the session ran: no exit claim
      {"<at 3>1\n# rng-constant 999\n", "after the keys"},   // a testing aid where nobody looks
      {"<at 3>1\n# topten.ski bWlzc2luZw==\n", "after the keys"},
      {"# claim {}\n# seed 8\n", "after the keys"},
      {"# seed 8\n<at 3>1\n", "given twice"},
      {"# data sini.txt missing\n", "given twice"},          // each data file once
      {"# exit 0\n# exit 0\n", "second claim"},
      {"# exit 0\n# claim {}\n", "claim after"},
      {"# exit 0\n<at 9>1\n", "keys after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto problem = CheckReplayLines(kHeader + c.body);
    if (!c.problem) {
      EXPECT_FALSE(problem) << *problem;
    } else {
      ASSERT_TRUE(problem);
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
    }
  }
  // Many repeats are refused at the first.
  std::string repeated = kHeader;
  for (int i = 0; i < 20000; ++i) repeated += "# data sini.txt missing\n";
  ASSERT_TRUE(CheckReplayLines(repeated));
  EXPECT_NE(CheckReplayLines(repeated)->find("line 8 "), std::string::npos);
}

TEST(ReplayStart, SaysTheSeedTheTestingAidAndTheSaveItStartsFrom) {
  ReplayHeader header;
  header.seed = 42;
  header.topten = testing::ReadFile(std::filesystem::path(HOPLAUS_SOURCE_DIR) / "data" / "topten.ski");
  std::string text = DescribeReplayStart(header);
  EXPECT_NE(text.find("seed 42\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("testing aid"), std::string::npos) << text;
  EXPECT_NE(text.find("starting top ten: 1. Lent\xc3\xa4v\xc3\xa4 Lasse 402; 2. Huippu-Heikki 377;"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("starting hill records: hill 0 131 m Olli Ohilento; hill 1 99 m Kimmo Kaarto;"),
            std::string::npos)
      << text;

  header.rngConstant = 999;
  header.topten = "\x1b]0;title\x07\r\n1\r\n402\r\n";
  text = DescribeReplayStart(header);
  EXPECT_NE(text.find("testing aid in force: --rng-constant 999"), std::string::npos) << text;
  EXPECT_NE(text.find("not in the form the game writes"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(ReplayEnding, AReplayEndsAsItsSessionDid) {
  const struct {
    std::optional<int> claimed;
    ProgramExit ended;
    bool ok;
  } cases[] = {
      {0, {0, ExitKind::Normal}, true},
      {3, {3, ExitKind::InputExhausted}, true},
      {0, {106, ExitKind::Error}, false},  // the replayed game never started
      {0, {3, ExitKind::InputExhausted}, false},
      {std::nullopt, {3, ExitKind::InputExhausted}, true},  // kept while its session ran
      {std::nullopt, {0, ExitKind::Normal}, true},
      {std::nullopt, {106, ExitKind::Error}, false},
  };
  for (const auto& c : cases) {
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(ReportEnding(c.claimed, c.ended, out), c.ok) << c.ended.status;
    std::fclose(out);
  }
}

// Killed while a replay plays, the program leaves no scratch folder.
TEST(ScratchCleanup, ASignalRemovesTheFolder) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    testing::TempDir temp;
    const auto folder = temp.Path() / "scratch";
    std::filesystem::create_directories(folder);
    for (const char* name : {"topten.ski", "sini.txt", "topten.ski.123.abcdef"})
      std::ofstream(folder / name) << "x";
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(signal, SIG_DFL);
      RemoveOnSignals(folder);
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_FALSE(std::filesystem::exists(folder)) << signal;
  }
}

}  // namespace
}  // namespace hop
