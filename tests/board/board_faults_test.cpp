// The record board when things go wrong: a verifier that fails, a slow
// sender, the board killed, two boards on one database, the database
// stopped.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <future>
#include <mutex>
#include <random>
#include <set>

#include "board/database.h"
#include "board_fixture.h"
#include "core/sha256.h"

namespace hop::board::testing {
namespace {

namespace fs = std::filesystem;
using Board = BoardTest;

// A verifier that fails in each way it can: the board answers 422 with a
// plain reason and goes on.
TEST_F(Board, AVerifierThatCrashesHangsOrFloodsIsA422) {
  const fs::path bin = temp_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(BoardProgram(), bin / "hoplaus-board");
  const std::vector<std::pair<std::string, std::string>> verifiers = {
      {"kill -SEGV $$", "crashed"},
      {"exec sleep 30", "deadline"},
      {"exec cat /dev/zero", "more than the board reads"},
  };
  for (const auto& [script, reason] : verifiers) {
    temp_.Write("bin/hoplaus", "#!/bin/sh\n" + script + "\n");
    fs::permissions(bin / "hoplaus", fs::perms::owner_all);
    BoardProcess board(database_, {"--verify-seconds", "1"}, bin / "hoplaus-board");
    const Reply r = Http(board.Port(), "POST", "/api/replays", FirstTwo());
    EXPECT_EQ(r.status, 422) << script << ": " << r.body;
    EXPECT_NE(r.body.find(reason), std::string::npos) << script << ": " << r.body;
    EXPECT_EQ(Http(board.Port(), "GET", "/healthz").status, 200);
    EXPECT_EQ(Http(board.Port(), "GET", "/api/replays/" + Sha256Hex(FirstTwo())).status, 404);
  }
}

TEST_F(Board, ASlowSenderIsCutOff) {
  BoardProcess board(database_, {"--read-timeout", "1"});
  const Reply r = Http(board.Port(), "POST", "/api/replays", "",
                       {"Content-Length: 1000\r\n\r\n# hoplaus replay 1\n# slow"});
  EXPECT_NE(r.status, 201);
  EXPECT_EQ(Http(board.Port(), "GET", "/healthz").status, 200);
}

// The board killed at random moments while replays stream in: every entry
// whose 201 was received is there after a restart, and nothing is half kept.
TEST_F(Board, SigkillLosesNoAnsweredEntryAndLeavesNothingHalfWritten) {
  std::vector<std::string> replays;
  for (int seed = 1; seed <= 10; ++seed)
    replays.push_back(Record(FirstCompetitionsKeys(1), seed, temp_.Path()));
  std::set<std::string> answered;
  std::mt19937 random(12345);
  std::size_t next = 0;
  for (int round = 0; round < 4 && next < replays.size(); ++round) {
    BoardProcess board(database_);
    std::atomic<bool> stop = false;
    std::thread sender([&] {
      while (!stop && next < replays.size()) {
        const Reply r = Http(board.Port(), "POST", "/api/replays", replays[next]);
        if (r.status == 201 || r.status == 200) answered.insert(Sha256Hex(replays[next]));
        if (r.status == 0) break;  // killed mid-answer: sent again after the restart
        ++next;
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(50, 400)(random)));
    board.Kill(SIGKILL);
    stop = true;
    sender.join();
  }
  BoardProcess board(database_);
  for (const std::string& id : answered) {
    const Reply r = Http(board.Port(), "GET", "/api/replays/" + id);
    EXPECT_EQ(r.status, 200) << id;
    EXPECT_FALSE(Body(r)["entries"].empty()) << id;
  }
  // Every kept replay is whole: its answer and its entries.
  auto db = OpenDatabase(database_);
  EXPECT_EQ(db->Exec("SELECT COUNT(*) FROM replays WHERE answer = ''").at(0).at(0), "0");
  EXPECT_EQ(db->Exec("SELECT COUNT(*) FROM replays r WHERE NOT EXISTS "
                     "(SELECT 1 FROM jumps j WHERE j.replay = r.id)")
                .at(0)
                .at(0),
            "0");
}

TEST_F(Board, TwoBoardsOnOnePostgresServeTheSameBoard) {
  if (!PostgresUrl()) GTEST_SKIP() << "runs against PostgreSQL only (tests/board/run-postgres-tests)";
  BoardProcess one(database_), two(database_);
  const Reply a1 =
      Http(one.Port(), "POST", "/api/replays", Record(FirstCompetitionsKeys(1), 3, temp_.Path()));
  const Reply a2 =
      Http(two.Port(), "POST", "/api/replays", Record(FirstCompetitionsKeys(1), 4, temp_.Path()));
  ASSERT_EQ(a1.status, 201);
  ASSERT_EQ(a2.status, 201);
  const Reply read1 = Http(one.Port(), "GET", "/api/hills/0/records");
  EXPECT_EQ(read1.body, Http(two.Port(), "GET", "/api/hills/0/records").body);
  EXPECT_EQ(Body(read1)["records"].size(), Body(a1)["entries"].size() + Body(a2)["entries"].size());

  // The same file to both at once: kept once.
  auto a = std::async(std::launch::async,
                      [&] { return Http(one.Port(), "POST", "/api/replays", FirstTwo()).status; });
  auto b = std::async(std::launch::async,
                      [&] { return Http(two.Port(), "POST", "/api/replays", FirstTwo()).status; });
  const std::multiset<int> statuses = {a.get(), b.get()};
  EXPECT_EQ(statuses, (std::multiset<int>{200, 201}));
  EXPECT_EQ(Count(two.Port(), "/api/hills/1/records", "records"), 2u);
}

// PostgreSQL stopped while readings and submissions stream in: each is
// answered (503 while it is down, never left hanging), the board lives on,
// and answers again once the database is back.
TEST_F(Board, TheDatabaseStoppedUnderLoadIsA503AndTheBoardRecovers) {
  const char* version = std::getenv("PGVERSION");
  if (!PostgresUrl() || !version) GTEST_SKIP() << "runs against pg_virtualenv's PostgreSQL only";
  const std::string cluster = std::string("pg_ctlcluster ") + version + " regress ";
  BoardProcess board(database_);
  const int port = board.Port();
  ASSERT_EQ(Http(port, "POST", "/api/replays", FirstTwo()).status, 201);
  std::vector<std::string> replays;
  for (int seed = 11; seed <= 14; ++seed)
    replays.push_back(Record(FirstCompetitionsKeys(1), seed, temp_.Path()));

  std::atomic<bool> stop = false;
  std::mutex mutex;
  std::multiset<int> statuses;
  std::vector<std::thread> streams;
  for (std::size_t i = 0; i < replays.size(); ++i)
    streams.emplace_back([&, i] {
      while (!stop) {
        const int read = Http(port, "GET", "/api/hills/0/records").status;
        const int health = Http(port, "GET", "/healthz").status;
        const int sent = Http(port, "POST", "/api/replays", replays[i]).status;
        std::lock_guard lock(mutex);
        statuses.insert({read, health, sent});
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(std::system((cluster + "stop -m fast >/dev/null").c_str()), 0);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::size_t whileDown = [&] {
    std::lock_guard lock(mutex);
    return statuses.count(503);
  }();
  ASSERT_EQ(std::system((cluster + "start >/dev/null").c_str()), 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  stop = true;
  for (auto& t : streams) t.join();

  EXPECT_GT(whileDown, 0u);
  // 0 would be no answer at all (a hang of 30 s, or a crash), 500 a failure.
  for (const int status : statuses) EXPECT_TRUE(status == 200 || status == 201 || status == 503) << status;
  EXPECT_EQ(Http(port, "GET", "/healthz").status, 200) << board.Log();
  // Each replay kept whole once: its entries are all on the board.
  std::size_t entries = 2;
  for (const std::string& replay : replays) {
    const Reply r = Http(port, "POST", "/api/replays", replay);
    EXPECT_TRUE(r.status == 200 || r.status == 201) << r.status;
    entries += Body(r)["entries"].size();
  }
  EXPECT_EQ(Count(port, "/api/hills/0/records", "records"), entries);
}

}  // namespace
}  // namespace hop::board::testing
