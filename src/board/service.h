#pragma once
// The board apart from HTTP: a submission taken, verified and kept
// (service.cpp), and the readings of what is kept (readings.cpp).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/answers.h"
#include "board/sandbox.h"
#include "board/store.h"

namespace hop::board {

constexpr std::size_t kMaxReplayBytes = 1 << 20;  // the bound of a key script


struct BoardSetup {
  std::string database;
  std::filesystem::path data;
  std::filesystem::path verifier;
  std::filesystem::path scratch;  // where verifications make their scratch folders
  int workers = 1;
  std::size_t queue = 0;  // submissions waiting at most; 0: 8 per worker
  SandboxLimits limits;
  std::string version;  // the game's version this board verifies with
};

class Board {
 public:
  explicit Board(BoardSetup setup);
  ~Board();
  // Verifies what is queued, answers it, and stops the workers.
  void Stop();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // The digests of the board's data files, "name sha256" each.
  const std::map<std::string, std::string>& DataDigests() const { return digests_; }
  Store& Kept() { return *store_; }

  // A replay file sent: `done` gets the answer, at once for what needs no
  // verification, else from a verification worker.
  void Submit(std::string body, std::function<void(Answer)> done);

  Answer Hills();
  Answer HillRecords(int hill, int limit, int offset);
  Answer Seasons(int limit, int offset);
  Answer ReplayInfo(const std::string& id);
  Answer ReplayFile(const std::string& id);
  Answer Health();
  Answer Metrics();
  // Counts an answer to a submission, by status.
  void Counted(int status);

 private:
  struct Job {
    std::string id;
    std::string body;
    std::optional<std::string> version;
    std::uint64_t seed = 0;
    std::optional<std::string> topten;
  };
  // A reading's answer, kept until the next change to the board (by any
  // process on the database): the most asked ones cost a question of
  // one row, not their rows and their writing.
  Answer HillsNow();
  Answer HillRecordsNow(int hill, int limit, int offset);
  Answer SeasonsNow(int limit, int offset);
  Answer Cached(const std::string& key, const std::function<Answer()>& make);
  void Work();
  Answer Verify(const Job& job);
  void Finish(const std::string& id, const Answer& answer);

  BoardSetup setup_;
  std::unique_ptr<Store> store_;
  std::map<std::string, std::string> digests_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  // Submissions of a file being verified now, by its id: the first one's
  // answer goes to every later one.
  std::map<std::string, std::vector<std::function<void(Answer)>>> waiting_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;

  std::mutex cacheMutex_;
  std::int64_t cacheChanges_ = -1;  // the board's count of changes the cached answers were made at
  std::map<std::string, Answer> cache_;

  // Metrics.
  std::mutex metricsMutex_;
  std::map<int, std::uint64_t> answers_;
  std::vector<std::uint64_t> verifyBuckets_;
  std::uint64_t verifyCount_ = 0;
  double verifySeconds_ = 0;
};

}  // namespace hop::board
