// The program in the browser: the page passes its URL's options as the
// command line (seed, rng-constant, keys, trace); the game directory lives
// in the browser's database (IndexedDB), set up on the first visit from the
// data files bundled with the page; leaving the page saves as closing the
// window does.
#include <emscripten.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_dir.h"
#include "app/options.h"
#include "app/run_program.h"
#include "app/strip_keys.h"
#include "core/files.h"
#include "core/random.h"
#include "core/trace.h"
#include "host/web/web_host.h"
#include "jump/coach.h"
#include "pc/console/screen_text.h"
#include "pc/exit.h"
#include "pc/host.h"
#include "pc/input_context.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "shell/save_file.h"

// Mounts the browser's database at /save and reads it in; false when the
// browser keeps no database (the game then runs on a folder of this visit).
EM_JS(int, hop_web_mount_saves, (), {
  return Asyncify.handleSleep(function(wakeUp) { Module.page.mountSaves(wakeUp); });
});
EM_JS(void, hop_web_ended, (int status, int kind), { Module.page.ended(status, kind); });
// Hands the page back to the browser for a moment: the start's work comes
// in two turns, so the page answers meanwhile.
EM_JS(void, hop_web_yield, (), {
  return Asyncify.handleSleep(function(wakeUp) { setTimeout(wakeUp, 0); });
});

namespace {

constexpr char kBundledData[] = "/data";
constexpr char kGameFolder[] = "/save/pemmari-hoplaus";
// Where a trace asked for in the URL goes; the page's test hook reads it.
constexpr char kTraceFile[] = "/tmp/trace.jsonl";

bool gRunning = false;
// The host; the test hooks read its pace, also once the game has ended.
std::unique_ptr<hop::WebHost> gHost;
// The save file's text as last written or read.
std::optional<std::string> gSavedText;

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "hoplaus: %s\n", message.c_str());
  hop_web_ended(status, -1);
  return status;
}

// Once the save file has been read: writes the top ten, the hill records and
// the settings, as choice 5 would, when they differ from what was last
// written or read.
bool SaveIfChanged() {
  if (!hop::SaveFileWasRead()) return false;
  std::string text = hop::SaveFileText();
  if (!gSavedText) {
    gSavedText = std::move(text);  // as read: nothing to write yet
    return true;
  }
  if (*gSavedText == text) return true;
  if (!hop::WriteGameFile("topten.ski", text)) return false;
  gSavedText = std::move(text);
  return true;
}

// An uploaded save file, while the main menu waits: read as the game reads
// its own (a file it cannot read changes nothing), then written in place of
// the game's.
std::optional<std::string> Upload(const std::string& bytes) {
  const std::string old = hop::SaveFileText();
  try {
    hop::ParseSaveFile(bytes, "topten.ski");
  } catch (const hop::ProgramExit&) {
    hop::ParseSaveFile(old, "topten.ski");  // what the game had, whole again
    return "not a save file of the game";
  }
  if (!hop::WriteGameFile("topten.ski", bytes)) {
    hop::ParseSaveFile(old, "topten.ski");
    return "cannot write the game's folder";
  }
  gSavedText = hop::SaveFileText();
  return std::nullopt;
}

}  // namespace

extern "C" {

// The page is being left (hidden or unloaded): while the game runs with its
// save file read, the top ten, the hill records and the settings are
// written, as choice 5 would write them. Returns 1 when it saved.
EMSCRIPTEN_KEEPALIVE int hop_web_save_now() {
  return gRunning && SaveIfChanged() ? 1 : 0;
}

// The test hook: what the screen shows as text (as the headless snapshots
// write it: 25 lines of 80 characters, or 40 on the graphics screen).
EMSCRIPTEN_KEEPALIVE const char* hop_web_screen_text() {
  static std::string text;
  text = hop::CurrentScreenText().text;
  return text.c_str();
}

// The test hook: the game's clock and pace, as JSON.
EMSCRIPTEN_KEEPALIVE const char* hop_web_pace() {
  static std::string json;
  if (!gHost) return "{}";
  const hop::WebPace p = gHost->Pace();
  json = "{\"retrace\":" + std::to_string(gHost->RetraceCount()) +
         ",\"frames\":" + std::to_string(p.frames) + ",\"retraces\":" + std::to_string(p.retraces) +
         ",\"skipped\":" + std::to_string(p.skipped) + ",\"keyWaits\":" + std::to_string(p.keyWaits) + ",\"inKeyWait\":" + std::to_string(p.inKeyWait) +
         ",\"keysTaken\":" + std::to_string(p.keysTaken) + ",\"keyTakenAt\":" + std::to_string(p.keyTakenAt) + ",\"heldFor\":" + std::to_string(p.heldFor) + ",\"frameMs\":" + std::to_string(p.frameMs) + ",\"presents\":" + std::to_string(p.presents) +
         ",\"presentMs\":" + std::to_string(p.presentMs) +
         ",\"firstMenuMs\":" + std::to_string(p.firstMenuMs) + "}";
  return json.c_str();
}

// The test hook: holds the game's clock before it passes `retrace` (a
// negative number lets it run).
EMSCRIPTEN_KEEPALIVE void hop_web_hold(double retrace) {
  if (gHost) gHost->HoldClockAt(static_cast<std::int64_t>(retrace));
}

// The key strip of the page: the keys of the screen the game waits in, in
// the game's language, as JSON (app/strip_keys.h); the serial grows
// whenever they change, so the page asks again only then.
EMSCRIPTEN_KEEPALIVE const char* hop_web_input_context() {
  static std::string json;
  json = hop::InputContextJson();
  return json.c_str();
}
EMSCRIPTEN_KEEPALIVE int hop_web_context_serial() { return static_cast<int>(hop::InputContextSerial()); }

// The coach's words about the last jump: UTF-8, none to two lines separated
// by "\n" ("" when the coach is off or has not seen a jump yet).
EMSCRIPTEN_KEEPALIVE const char* hop_web_coach_text() {
  static std::string text;
  text.clear();
  for (const std::string& line : hop::CurrentCoachView().lines) text += (text.empty() ? "" : "\n") + line;
  return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  using namespace hop;
  // A new file is readable as on any desktop: the browser's C library starts
  // with every permission masked, and a file the game writes anew (the game
  // folder's first copy, a save file made again) would be unreadable.
  ::umask(022);
  ResetProgramState();
  const OptionsParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.error) return Fail(*parsed.error, 2);
  const Options& o = parsed.options;
  // The page passes the player's choice of language as --lang.
  SetLanguage(ChooseLanguage(o, nullptr).language);

  if (!hop_web_mount_saves())
    std::fprintf(stderr, "hoplaus: the browser keeps no saves here; the top ten lasts this visit only\n");
  if (const auto problem = SetUpGameDirectory(kGameFolder, std::filesystem::path(kBundledData)))
    std::fprintf(stderr, "hoplaus: %s\n", problem->c_str());  // the game then reports the missing files
  SyncGameFolder();
  SetGameDirectory(kGameFolder);
  hop_web_yield();

  // What the game has just changed (a setting, a record, the top ten) is
  // kept whenever it waits for a key: a page may be closed at any moment, and
  // what it writes as it closes may never reach the database.
  gHost = MakeWebHost(o.keys, WebGame{MainMenuWaiting, [] { SaveIfChanged(); }, Upload});
  if (o.trace && !OpenTrace(kTraceFile)) return Fail("cannot open the trace", 2);
  if (o.seed) {
    SeedRandom(*o.seed);
  } else {
    SeedRandom(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  }
  SetRandomConstant(o.rngConstant);
  SetCoachMode(static_cast<CoachMode>(o.coach));

  gRunning = true;
  const ProgramExit exit = RunProgram(*gHost, RunGame, [](ProgramExit&) { gRunning = false; });
  SyncGameFolder();  // choice 5 has written the save file
  hop_web_ended(exit.status, static_cast<int>(exit.kind));
  return exit.status;
}
