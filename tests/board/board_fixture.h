#pragma once
// The board's tests' fixture: a database of the test's own (an SQLite file,
// or the PostgreSQL of the run under pg_virtualenv, emptied), and replays
// recorded once for the whole run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "board_harness.h"
#include "test_support.h"

namespace hop::board::testing {

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto pg = PostgresUrl()) {
      database_ = *pg;
      EmptyPostgres(database_);
    } else {
      database_ = (temp_ / "board.db").string();
    }
  }
  // Recorded once for the whole run: a season (seed 42) and its first two
  // competitions (the same jumps, then the cup left).
  static const std::string& Season() {
    static const std::string text = Record(SeasonKeys(), 42, Scratch());
    return text;
  }
  static const std::string& FirstTwo() {
    static const std::string text = Record(FirstCompetitionsKeys(2), 42, Scratch());
    return text;
  }
  // A folder of the whole run's own (a test's TempDir is the test's alone).
  static const std::filesystem::path& Scratch() {
    struct Folder {
      std::filesystem::path path =
          std::filesystem::temp_directory_path() / ("hoplaus-board-replays-" + std::to_string(getpid()));
      Folder() { std::filesystem::create_directories(path); }
      ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    };
    static const Folder folder;
    return folder.path;
  }
  static nlohmann::json Body(const Reply& r) { return nlohmann::json::parse(r.body, nullptr, false); }
  static std::size_t Count(int port, const std::string& path, const char* list) {
    const Reply r = Http(port, "GET", path);
    return r.status == 200 ? Body(r)[list].size() : 999;
  }

  hop::testing::TempDir temp_;
  std::string database_;
};

}  // namespace hop::board::testing
