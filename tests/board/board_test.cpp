// The record board as its users meet it: a real hoplaus-board process, a
// real database, replays recorded by the real game.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "board/database.h"
#include "board/entries.h"
#include "board_fixture.h"
#include "core/sha256.h"
#include "test_support.h"

namespace hop::board::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Board = BoardTest;

TEST_F(Board, ASeasonIsVerifiedKeptRankedAndServed) {
  BoardProcess board(database_);
  const int port = board.Port();
  EXPECT_EQ(Http(port, "GET", "/healthz").status, 200);

  const Reply first = Http(port, "POST", "/api/replays", Season());
  ASSERT_EQ(first.status, 201) << first.body;
  const json answer = Body(first);
  const std::string id = Sha256Hex(Season());
  EXPECT_EQ(answer["replay"], id);
  std::size_t jumps = 0, seasons = 0;
  const json& made = answer["entries"];
  for (const auto& e : made) (e["kind"] == "jump" ? jumps : seasons) += e["new"] ? 1 : 0;
  EXPECT_GE(jumps, 20u);  // the season's clean jumps (a fall counts for no record)
  EXPECT_EQ(seasons, 1u);

  // The same file again: the same answer, nothing new.
  const Reply again = Http(port, "POST", "/api/replays", Season());
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);

  // Each hill's records, longest first; the holder on the hills list.
  const json hills = Body(Http(port, "GET", "/api/hills"))["hills"];
  ASSERT_EQ(hills.size(), 15u);
  EXPECT_EQ(hills[2]["k_point"], 181);
  const json records = Body(Http(port, "GET", "/api/hills/2/records?limit=50"));
  ASSERT_EQ(records["records"].size(), 2u);
  EXPECT_GE(records["records"][0]["distance"], records["records"][1]["distance"]);
  EXPECT_EQ(records["records"][0]["place"], 1);
  EXPECT_EQ(hills[2]["record"]["distance"], records["records"][0]["distance"]);
  EXPECT_EQ(Body(Http(port, "GET", "/api/hills/2/records?limit=1&offset=1"))["records"][0]["place"], 2);

  const json best = Body(Http(port, "GET", "/api/seasons"))["seasons"];
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0]["name"], "Pekka Pemmari");
  EXPECT_EQ(best[0]["points"], 237);

  const Reply info = Http(port, "GET", "/api/replays/" + id);
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(Body(info)["entries"], answer["entries"]);
  Reply file = Http(port, "GET", "/replays/" + id + ".replay");
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, Season());
  EXPECT_TRUE(file.headers["content-type"].starts_with("text/plain"));
  EXPECT_TRUE(file.headers["content-disposition"].starts_with("attachment"));

  // What a public service sends, and what it does not.
  Reply page = Http(port, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers["x-content-type-options"], "nosniff");
  EXPECT_NE(page.headers["content-security-policy"].find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(page.headers.count("server"), 0u);

  // Wrong ways in.
  for (const auto& [method, path, status] : std::vector<std::tuple<std::string, std::string, int>>{
           {"GET", "/api/hills/15/records", 404},
           {"GET", "/api/hills/1/records?limit=0", 400},
           {"GET", "/api/hills/1/records?offset=-1", 400},
           {"GET", "/api/replays/" + std::string(64, '0'), 404},
           {"GET", "/replays/../../etc/passwd", 404},
           {"DELETE", "/api/replays", 405},
           {"GET", "/api/replays", 405}})
    EXPECT_EQ(Http(port, method, path).status, status) << method << " " << path;

  // One line per request; never a replay's contents.
  const std::string log = board.Log();
  EXPECT_NE(log.find("POST /api/replays 201"), std::string::npos) << log;
  EXPECT_EQ(log.find("hoplaus replay"), std::string::npos);
  const Reply metrics = Http(port, "GET", "/metrics");
  EXPECT_NE(metrics.body.find("hoplaus_board_submissions_total{status=\"201\"} 1"), std::string::npos);
  EXPECT_NE(metrics.body.find("hoplaus_board_verification_seconds_count 1"), std::string::npos);
}

// The replay with its first line matching `from` changed to `to` (or
// `to` put in before it when `insert`).
std::string Edited(const std::string& text, const std::string& from, const std::string& to, bool insert = false) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return insert ? text.substr(0, at) + to + text.substr(at) : text.substr(0, at) + to + text.substr(at + from.size());
}

// The replay as if an older game had made it.
std::string OtherVersion(const std::string& text) {
  const auto at = text.find("# version ");
  if (at == std::string::npos) return Edited(text, "# seed ", "# version 0.9\n", true);
  return text.substr(0, at) + "# version 0.9" + text.substr(text.find('\n', at));
}

TEST_F(Board, HostileSubmissionsAreAnsweredAndNothingIsKept) {
  BoardProcess board(database_);
  const std::string& s = FirstTwo();
  const auto claim = s.find("# claim ");
  const std::string firstClaim = s.substr(claim, s.find('\n', claim) + 1 - claim);
  const auto sini = s.find("# data sini.txt sha256 ") + 23;
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> headers;
    int status;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"not a replay", "GET / HTTP/1.0\n", {}, 400, "{\"error\":\"not a replay (no "},
      {"truncated", s.substr(0, s.size() / 2), {}, 422, ""},
      {"1 MB and a byte", std::string((1 << 20) + 1, '#'), {}, 413, "1 MB"},
      {"compressed", s, {"Content-Encoding: gzip"}, 415, "compressed"},
      {"a longer jump claimed", Edited(s, "\"distance\":120", "\"distance\":125"), {}, 422, "differs"},
      {"a claim repeated", Edited(s, firstClaim, firstClaim, true), {}, 422, ""},
      {"a claim injected", Edited(s, "# claim ", Edited(firstClaim, "\"hill\":0", "\"hill\":3"), true), {}, 422, ""},
      {"--rng-constant", Edited(s, "# seed ", "# rng-constant 999\n", true), {}, 409, "rng-constant"},
      {"other data", Edited(s, s.substr(sini, 8), "00000000"), {}, 409, "sini.txt"},
      {"a file outside the game's", Edited(s, "# data ", "# data ../../etc/passwd sha256 " + std::string(64, 'a') + "\n", true), {}, 400, "unknown file"},
      {"another version", Edited(OtherVersion(s), "\"distance\":120", "\"distance\":125"), {}, 409, "0.9"},
  };
  for (const Case& c : cases) {
    const Reply r = Http(board.Port(), "POST", "/api/replays", c.body, c.headers);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_NE(r.body.find(c.says), std::string::npos) << c.what << ": " << r.body;
  }
  EXPECT_EQ(Count(board.Port(), "/api/hills/0/records", "records"), 0u);
  EXPECT_EQ(Http(board.Port(), "GET", "/api/replays/" + Sha256Hex(cases[1].body)).status, 404);
  EXPECT_EQ(Http(board.Port(), "GET", "/healthz").status, 200);
}

// One jump is one entry: a session's first competitions and the whole
// session give the same jumps, held by whichever came first.
TEST_F(Board, TheSameJumpSentAgainKeepsTheFirstEntry) {
  BoardProcess board(database_);
  const int port = board.Port();
  const Reply whole = Http(port, "POST", "/api/replays", Season());
  ASSERT_EQ(whole.status, 201);
  const Reply part = Http(port, "POST", "/api/replays", FirstTwo());
  EXPECT_EQ(part.status, 409) << part.body;
  EXPECT_EQ(Body(part)["holder"]["replay"], Sha256Hex(Season()));
  EXPECT_EQ(Body(part)["holder"]["name"], "Pekka Pemmari");
  EXPECT_EQ(Count(port, "/api/hills/0/records", "records"), 2u);

  // The other way round (another seed): the part first, then the whole,
  // which keeps only its new jumps and says who holds the rest.
  const std::string p = Record(FirstCompetitionsKeys(1), 7, temp_.Path());
  const std::string w = Record(SeasonKeys(), 7, temp_.Path());
  ASSERT_EQ(Http(port, "POST", "/api/replays", p).status, 201);
  const Reply later = Http(port, "POST", "/api/replays", w);
  ASSERT_EQ(later.status, 201) << later.body;
  int held = 0;
  const json entries = Body(later)["entries"];
  for (const auto& e : entries)
    if (!e["new"].get<bool>()) {
      ++held;
      EXPECT_EQ(e["holder"]["replay"], Sha256Hex(p));
    }
  EXPECT_EQ(held, static_cast<int>(Body(Http(port, "GET", "/api/replays/" + Sha256Hex(p)))["entries"].size()))
      << later.body;
}

TEST_F(Board, FiftyCopiesSentAtOnceMakeOneEntry) {
  BoardProcess board(database_);
  std::vector<std::future<int>> sent;
  for (int i = 0; i < 50; ++i)
    sent.push_back(std::async(std::launch::async, [&] { return Http(board.Port(), "POST", "/api/replays", FirstTwo()).status; }));
  std::multiset<int> statuses;
  for (auto& f : sent) statuses.insert(f.get());
  EXPECT_EQ(statuses.count(201), 1u);
  EXPECT_EQ(statuses.count(200), 49u);
  EXPECT_EQ(Count(board.Port(), "/api/hills/1/records", "records"), 2u);
}

TEST_F(Board, RateLimitCountsTheAddressTheTrustedProxyNames) {
  BoardProcess board(database_, {"--rate-limit", "2", "--trusted-proxy", "127.0.0.1"});
  auto from = [&](const std::string& address) {
    return Http(board.Port(), "POST", "/api/replays", "junk", {"X-Forwarded-For: 192.0.2.9, " + address}).status;
  };
  EXPECT_EQ(from("198.51.100.1"), 400);
  EXPECT_EQ(from("198.51.100.1"), 400);
  EXPECT_EQ(from("198.51.100.1"), 429);
  EXPECT_EQ(from("198.51.100.2"), 400);

  // Without a trusted proxy, what a sender says of itself is not believed.
  BoardProcess direct(database_, {"--rate-limit", "1"});
  EXPECT_EQ(Http(direct.Port(), "POST", "/api/replays", "junk", {"X-Forwarded-For: 198.51.100.3"}).status, 400);
  EXPECT_EQ(Http(direct.Port(), "POST", "/api/replays", "junk", {"X-Forwarded-For: 198.51.100.4"}).status, 429);
}

// Real records: cup sessions jumped with the stored best jump of the first
// hill, under real seeds, until the game has kept record replays of its own;
// sent to the board, they rank as their claimed distances say.
TEST_F(Board, RecordReplaysTheGameKeptRankAsTheirDistancesSay) {
  struct Jump {
    int distance;
    std::size_t order;  // sent, and in the replay: the earlier stays ahead of an equal one
  };
  std::vector<std::string> replays;
  std::vector<Jump> claimed;
  for (std::uint64_t seed = 1; seed <= 40 && replays.size() < 4; ++seed) {
    const fs::path game = Play(FirstCompetitionsKeys(1, "best"), seed, temp_.Path());
    std::vector<fs::path> kept;
    std::error_code none;  // no replays/ folder: nothing kept
    for (const auto& e : fs::directory_iterator(game / "replays", none))
      if (e.path().filename().string().starts_with("record-hill00")) kept.push_back(e.path());
    if (kept.empty()) continue;  // no record this time: the wind decided otherwise
    ASSERT_EQ(kept.size(), 1u);
    replays.push_back(hop::testing::ReadFile(kept[0]));
    // The jumps it claims that count for the hill's records.
    std::istringstream lines(replays.back());
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("# claim ")) continue;
      const json claim = json::parse(line.substr(8));
      if (claim.value("event", "") == "jump" && !claim["practice"].get<bool>() && !claim["fallen"].get<bool>())
        claimed.push_back({claim["distance"].get<int>(), claimed.size()});
    }
  }
  ASSERT_GE(replays.size(), 2u) << "no seed of 40 gave two record replays";

  BoardProcess board(database_);
  for (const std::string& replay : replays)
    ASSERT_EQ(Http(board.Port(), "POST", "/api/replays", replay).status, 201);
  std::stable_sort(claimed.begin(), claimed.end(), [](const Jump& a, const Jump& b) { return a.distance > b.distance; });
  const json records = Body(Http(board.Port(), "GET", "/api/hills/0/records"))["records"];
  ASSERT_EQ(records.size(), claimed.size());
  for (std::size_t i = 0; i < claimed.size(); ++i) {
    EXPECT_EQ(records[i]["distance"], claimed[i].distance) << "place " << i + 1;
    EXPECT_EQ(records[i]["place"], i + 1);
  }
  EXPECT_EQ(Body(Http(board.Port(), "GET", "/api/hills"))["hills"][0]["record"]["distance"], claimed[0].distance);
}

// The browser build at /play/: each file with its type, the packed form a
// browser takes, and nothing outside the folder, however the way out is
// spelled.
TEST_F(Board, TheBrowserBuildIsServedAtPlayAndNothingOutsideIt) {
  const fs::path site = temp_ / "site";
  fs::create_directories(site / "sub");
  temp_.Write("secret.txt", "the operator's secret");
  temp_.Write("site/index.html", "<!doctype html><title>game</title>");
  temp_.Write("site/game.js", "plain js");
  temp_.Write("site/game.js.gz", "gzipped js");
  temp_.Write("site/game.js.br", "brotli js");
  temp_.Write("site/game.wasm", "wasm");
  temp_.Write("site/sub/notes.txt", "notes");
  temp_.Write("site/.server", "hidden");
  fs::create_symlink("../secret.txt", site / "away.txt");
  fs::create_symlink("game.wasm", site / "near.wasm");
  BoardProcess board(database_, {"--web", site.string()});
  const int port = board.Port();

  Reply moved = Http(port, "GET", "/play");
  EXPECT_EQ(moved.status, 301);
  EXPECT_EQ(moved.headers["location"], "/play/");
  Reply index = Http(port, "GET", "/play/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.headers["content-type"], "text/html; charset=utf-8");
  EXPECT_NE(index.body.find("<title>game</title>"), std::string::npos);
  EXPECT_NE(index.headers["content-security-policy"].find("'wasm-unsafe-eval'"), std::string::npos);

  struct Case {
    const char* accept;
    const char* body;
    const char* encoding;
  };
  for (const Case& c : {Case{nullptr, "plain js", ""}, Case{"gzip, deflate", "gzipped js", "gzip"},
                        Case{"gzip, br", "brotli js", "br"}, Case{"br;q=0, gzip", "gzipped js", "gzip"},
                        Case{"identity", "plain js", ""}}) {
    Reply r = Http(port, "GET", "/play/game.js",
                         "", c.accept ? std::vector<std::string>{std::string("Accept-Encoding: ") + c.accept}
                                      : std::vector<std::string>{});
    EXPECT_EQ(r.body, c.body) << (c.accept ? c.accept : "none");
    EXPECT_EQ(r.headers["content-encoding"], c.encoding) << (c.accept ? c.accept : "none");
    EXPECT_EQ(r.headers["content-type"], "text/javascript; charset=utf-8");
  }
  Reply wasm = Http(port, "GET", "/play/near.wasm");
  EXPECT_EQ(wasm.headers["content-type"], "application/wasm");
  EXPECT_EQ(wasm.body, "wasm");
  EXPECT_EQ(Http(port, "GET", "/play/sub/notes.txt").body, "notes");

  for (const char* out : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/%2E%2E/secret.txt",
                          "/play/sub/../../secret.txt", "/play/sub/%2e%2e/%2e%2e/secret.txt",
                          "/play/..%2fsecret.txt", "/play/away.txt", "/play/.server", "/play/sub",
                          "/play//etc/passwd", "/play/nothing.js"}) {
    Reply r = Http(port, "GET", out);
    EXPECT_EQ(r.status, 404) << out;
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << out;
  }
  // Without --web there is no game.
  BoardProcess plain(database_);
  EXPECT_EQ(Http(plain.Port(), "GET", "/play/").status, 404);
}

TEST_F(Board, HideTakesAReplaysEntriesOffTheBoard) {
  {
    BoardProcess board(database_);
    ASSERT_EQ(Http(board.Port(), "POST", "/api/replays", FirstTwo()).status, 201);
  }
  const std::string id = Sha256Hex(FirstTwo());
  const std::string hide = "'" + BoardProgram().string() + "' --database '" + database_ + "' ";
  EXPECT_EQ(std::system((hide + "hide " + id + " >/dev/null").c_str()), 0);
  EXPECT_NE(std::system((hide + "hide nosuch 2>/dev/null").c_str()), 0);
  BoardProcess board(database_);
  EXPECT_EQ(Count(board.Port(), "/api/hills/0/records", "records"), 0u);
  EXPECT_EQ(Http(board.Port(), "GET", "/replays/" + id + ".replay").status, 404);
  EXPECT_EQ(std::system((hide + "unhide " + id + " >/dev/null").c_str()), 0);
  EXPECT_EQ(Count(board.Port(), "/api/hills/0/records", "records"), 2u);
}

// The entries a run gives, from its events: which jumps count, and that a
// jump is known by what decided it, not by the name it carries.
TEST(BoardEntries, CountTheGamesRecordJumpsAndWholeSeasonsWhateverTheName) {
  auto jump = [](const std::string& name, int competition, bool practice, bool fallen) {
    return "{\"event\":\"jump\",\"player\":1,\"jumper\":50,\"name\":\"" + name +
           "\",\"hill\":0,\"competition\":" + std::to_string(competition) + ",\"round\":1,\"practice\":" +
           (practice ? "true" : "false") + ",\"cancelled\":false,\"distance\":120,\"landing_key\":true," +
           "\"telemark\":true,\"fallen\":" + (fallen ? "true" : "false") +
           ",\"marks\":[195,200,200,195,200],\"total\":1180,\"record\":false,\"frames\":186}";
  };
  const std::string last = "{\"event\":\"standings\",\"competition\":15,\"order\":[2,50],\"points\":[300,237]}";
  const ReplayFacts facts{42, std::string("topten")};
  const Entries a = EntriesOf(facts, {jump("Ana", 0, true, false), jump("Ana", 1, false, false),
                                      jump("Ana", 2, false, true), last});
  ASSERT_EQ(a.jumps.size(), 1u);  // practice and a fall count for no record
  EXPECT_EQ(a.jumps[0].event, 1);
  ASSERT_EQ(a.seasons.size(), 1u);
  EXPECT_EQ(a.seasons[0].points, 237);
  EXPECT_EQ(a.seasons[0].place, 2);

  const Entries renamed = EntriesOf(facts, {jump("Ana<b>X", 1, false, false), last});
  EXPECT_EQ(renamed.jumps[0].identity, a.jumps[0].identity);
  EXPECT_EQ(renamed.jumps[0].name, "Ana<b>X");
  EXPECT_EQ(renamed.seasons[0].identity, a.seasons[0].identity);
  // Another seed, or the same jump in the session's next season, is another jump.
  EXPECT_NE(EntriesOf({43, facts.topten}, {jump("Ana", 1, false, false)}).jumps[0].identity, a.jumps[0].identity);
  EXPECT_NE(EntriesOf(facts, {last, jump("Ana", 1, false, false)}).jumps[0].identity, a.jumps[0].identity);
}

}  // namespace
}  // namespace hop::board::testing
