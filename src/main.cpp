// The program: reads the command line (doc/command-line.md), sets up the game
// directory, installs a host (the window, or the headless one), runs the game
// and ends the way a DOS program ends, leaving its last screen's text behind.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_location.h"
#include "app/game_dir.h"
#include "app/key_script.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/replay_files.h"
#include "app/run_program.h"
#include "app/scratch_cleanup.h"
#include "app/verify_report.h"
#include "core/files.h"
#include "core/json.h"
#include "core/random.h"
#include "core/trace.h"
#include "host/headless/headless_host.h"
#include "host/sdl/window_host.h"
#include "jump/coach.h"
#include "pc/console/screen_text.h"
#include "pc/exit.h"
#include "pc/host.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "shell/save_file.h"

// The path from the installed program's folder to its data (cmake/Install.cmake).
#ifndef HOPLAUS_DATA_FROM_BINDIR
#define HOPLAUS_DATA_FROM_BINDIR ""
#endif

namespace {

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "hoplaus: %s\n", message.c_str());
  return status;
}

// A replay plays: nothing is saved, and its scratch folder goes however the
// program ends.
bool gReplaying = false;
// Where the text a person reads goes: standard output, unless the trace
// goes there (--trace -).
std::FILE* gReport = stdout;

// The window system took the window away (X11): save as closing the window
// would, and end here, for the window system's library ends the program
// once this returns. The host is gone with its window; nothing may draw.
[[noreturn]] void WindowLost(const std::string& what, bool connectionClosed) {
  using namespace hop;
  SetHost(nullptr);  // closing the graphics screen must not reach the lost window
  int status = connectionClosed ? 0 : 1;
  std::string saved = gReplaying ? "" : "; nothing saved";
  if (gReplaying) {
    RemoveScratchNow();
  } else if (SaveFileWasRead()) {
    try {
      WriteSaveFile();
      saved = "; the top ten and the hill records were saved";
    } catch (const ProgramExit& e) {
      status = e.status;
      saved = "; the save failed";
    }
  }
  std::fprintf(stderr, "hoplaus: %s%s\n", what.c_str(), saved.c_str());
  status = EndTrace(status);
  std::fputs(FinalTextScreenLines().c_str(), gReport);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

int Run(int argc, char** argv) {
  using namespace hop;
  // A file-size limit (ulimit -f) fails the write that crosses it, as a full
  // disk does, instead of ending the program before the save is written.
  std::signal(SIGXFSZ, SIG_IGN);
  ResetProgramState();
  const OptionsParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.error) return Fail(*parsed.error, 2);
  const Options& o = parsed.options;
  if (o.trace && *o.trace == "-") gReport = stderr;  // standard output carries the trace
  if (o.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  const LanguageChoice language = ChooseLanguage(o, std::getenv("HOPLAUS_LANG"));
  if (language.error) return Fail(*language.error, 2);
  SetLanguage(language.language);

  // The game directory.
  std::filesystem::path gameDir = ".";
  if (o.dir) {
    gameDir = *o.dir;
  } else if (const auto user = UserGameDirectory()) {
    if (const auto problem = SetUpGameDirectory(*user, GameDataDirectory(HOPLAUS_DATA_FROM_BINDIR)))
      std::fprintf(stderr, "hoplaus: %s\n", problem->c_str());  // the game then reports the missing files
    gameDir = *user;
  } else {
    std::fprintf(stderr, "hoplaus: no home folder; using the current folder as the game directory\n");
  }

  // One copy of the game at a time on a game directory, before anything in
  // it is read or written. A replay never writes it: it plays on a scratch
  // copy, and may run beside the game.
  if (!o.replay) {
    SetGameDirectory(gameDir);
    if (!LockGameDirectory()) {
      const std::string message = "another copy of the game is running on " + GameDirectory().string();
      if (!o.headless) ShowMessageWindow(message);
      return Fail(message, 4);
    }
  }

  // A replay plays on a scratch copy of the game directory made from its
  // header; any other session is recorded as it goes.
  ScratchGameDir scratch;
  SessionRecording session;
  KeyScript keys = o.keys;
  std::uint64_t seed = 0;
  std::optional<std::uint32_t> rngConstant = o.rngConstant;
  if (o.replay) {
    if (const auto problem = scratch.Make(o.replay->header, gameDir))
      return Fail(o.replayFile->string() + ": " + *problem, o.verify ? 1 : 2);
    SetGameDirectory(scratch.Path());
    ShowGameDirectoryAs(o.replayFile->string());
    gReplaying = true;
    keys = o.replay->keys;
    seed = o.replay->header.seed;
    rngConstant = o.replay->header.rngConstant;
  } else {
    SetGameDirectory(gameDir);
    seed = o.seed ? *o.seed
                  : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    session.Start(SessionStart(gameDir, seed, rngConstant));
    // A regular file is made at once, so that a name that cannot be written
    // stops the game before it starts; what is written in place (a pipe)
    // gets the replay once, at the end.
    if (o.record && !RecordingWrittenInPlace(*o.record))
      if (const auto problem = WriteRecording(*o.record, session.Text())) return Fail(*problem, 2);
  }

  // The host.
  std::unique_ptr<Host> host;
  if (o.headless) {
    if (o.dumpDir)
      if (const auto problem = PrepareDumpDir(*o.dumpDir)) return Fail(*problem, 2);
    host = std::make_unique<HeadlessHost>(keys, o.dumpDir, session.Recorder());
  } else {
    host = MakeWindowHost(keys, WindowOptions{o.fullscreen, o.scale.value_or(0), gameDir}, &WindowLost,
                          o.replay.has_value(), session.Recorder());
    if (!host) return 1;  // it has said why
  }
  if (o.replay) RemoveOnSignals(scratch.Path());  // after the window's library has taken the signals it wants
  if (o.trace && !OpenTrace(*o.trace)) return Fail("cannot open the trace file " + o.trace->string(), 2);
  SeedRandom(seed);
  SetRandomConstant(rngConstant);
  // --coach for this run; without it the window may bring back F2's choice.
  if (o.coach != Options::Coach::Off) SetCoachMode(static_cast<CoachMode>(o.coach));

  // The results the session claims; a hill record or a top-ten season
  // keeps the session's replay in the game directory.
  std::vector<std::string> claimed;
  KeptReplays kept(gameDir);
  SetTraceListener([&](std::string_view event, const std::string& json) {
    if (!IsClaimedEvent(event)) return;
    claimed.push_back(json);
    if (!session.Active()) return;
    session.Claim(json);
    if (event == "jump" && JsonField(json, "record") == "true" && JsonField(json, "practice") == "false") {
      char what[32];
      std::snprintf(what, sizeof what, "record-hill%02d", std::atoi(JsonField(json, "hill").value_or("0").c_str()));
      kept.Keep(what, session.Text());
    } else if (event == "topten") {
      kept.Keep("topten", session.Text());
    }
  });

  // Closing the window once the save file has been read saves it, as choice
  // 5 would; a replay saves nothing.
  ProgramExit ended{0, ExitKind::Normal};  // as the game ended, before a closed window's save
  const ProgramExit exit = RunProgram(*host, RunGame, [&](ProgramExit& e) {
    ended = e;
    if (e.kind != ExitKind::WindowClosed || !SaveFileWasRead() || o.replay) return;
    try {
      WriteSaveFile();
      e.status = 0;
    } catch (const ProgramExit& failed) {
      e.status = failed.status;
    }
  });

  if (session.Active()) {
    session.Ended(ended.status);
    const std::string replay = session.Text();
    if (o.record)
      if (const auto problem = WriteRecording(*o.record, replay)) std::fprintf(stderr, "hoplaus: %s\n", problem->c_str());
    kept.Rewrite(replay);
    session.Stop();
  }
  if (o.verify) {
    std::fflush(stdout);
    const bool verified = ReportVerification(*o.replay, claimed, ended, gReport);
    std::fflush(gReport);
    return verified ? 0 : 1;
  }

  // The last text screen stays behind, as at a DOS prompt.
  std::fputs(FinalTextScreenLines().c_str(), gReport);
  std::fflush(gReport);
  return exit.status;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
