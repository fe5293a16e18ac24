// The key-script rules (doc/key-scripts.md): the parser, and the timing of
// scripted keys as the game sees them through the headless host.
#include "app/key_script.h"

#include <gtest/gtest.h>

#include "game/game_data.h"
#include "game/helpers.h"
#include "host/headless/headless_host.h"
#include "pc/console/console.h"
#include "pc/vga/vga.h"

namespace hop {
namespace {

KeyScript Parse(std::string_view text) {
  KeyScriptParse p = ParseKeyScript(text);
  EXPECT_FALSE(p.error) << text << ": " << (p.error ? p.error->Message() : "");
  return p.script;
}

// The keys a script types, as "ch/scan" pairs and timings.
std::string Describe(const KeyScript& s) {
  std::string out;
  for (const ScriptKey& k : s.keys) {
    if (!out.empty()) out += ' ';
    if (k.timing == ScriptKey::Timing::Wait) out += "w" + std::to_string(k.retraces) + ":";
    if (k.timing == ScriptKey::Timing::At) out += "a" + std::to_string(k.retraces) + ":";
    out += k.isBreak   ? std::string("brk")
           : k.isClose ? std::string("close")
                       : std::to_string(k.key.ch) + "/" + std::to_string(k.key.scan);
  }
  return out;
}

TEST(KeyScript, ParsesCharactersNamesAndTimings) {
  const struct {
    const char* script;
    const char* keys;
  } cases[] = {
      {"5<Enter>", "53/0 13/0"},
      {"ä Ö", "132/0 32/0 153/0"},
      {"<ENTER><esc><Backspace><tab><space><LT>", "13/0 27/0 8/0 9/0 32/0 60/0"},
      {"<Up><down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>",
       "0/72 0/80 0/75 0/77 0/71 0/79 0/73 0/81 0/82 0/83"},
      {"<F1><f10>", "0/59 0/68"},
      {"a\nb\r\nc", "97/0 98/0 99/0"},
      {"<wait 5>a<at 100><Up><WAIT 0>b", "w5:97/0 a100:0/72 w0:98/0"},
      {"<Break>", "brk"},
      {"<Close><scan 15><hash>", "close 0/15 35/0"},
      // A line that begins with # is a comment; a # anywhere else types itself.
      {"# a comment <Enter>\na#<Esc>\r\n#\n#another\r\nb", "97/0 35/0 27/0 98/0"},
      {">", "62/0"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Describe(Parse(c.script)), c.keys);
  }
}

TEST(KeyScript, ErrorsNameTheTokenAndItsCharacterOffset) {
  const struct {
    const char* script;
    const char* token;
    std::size_t offset;
  } cases[] = {
      {"ab<Foo>", "<Foo>", 2},
      {"ä<Enter", "<Enter", 1},
      {"x<Ent<Enter>", "<Ent", 1},
      {"€", "€", 0},
      {"ää€", "€", 2},
      {"<wait>a", "<wait>", 0},
      {"<wait x>a", "<wait x>", 0},
      {"<wait -1>a", "<wait -1>", 0},
      {"a<wait 3>", "<wait 3>", 1},
      {"<at 1><wait 2>a", "<wait 2>", 6},
      {"< Enter>", "< Enter>", 0},
      {"a\xff", "\\xff", 1},
      {"<scan 0>", "<scan 0>", 0},
      {"<scan 256>", "<scan 256>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const KeyScriptParse p = ParseKeyScript(c.script);
    ASSERT_TRUE(p.error);
    EXPECT_EQ(p.error->token, c.token);
    EXPECT_EQ(p.error->offset, c.offset);
    const std::string message = p.error->Message();
    EXPECT_NE(message.find(c.token), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(c.offset)), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(KeyScript, KeepsItsCommentsAndWritesEveryKeyAsATokenItReadsBack) {
  const KeyScriptParse p = ParseKeyScript("#one\nx\n# two\r\n");
  EXPECT_EQ(p.script.comments, (std::vector<std::string>{"one", " two"}));

  std::string script;
  std::vector<ScriptKey> keys;
  for (int ch = 1; ch < 256; ++ch)
    if (ch != '\n') keys.push_back(ScriptKey{Key{static_cast<std::uint8_t>(ch), 0}});
  for (int scan : {15, 59, 72, 83, 200}) keys.push_back(ScriptKey{Key{0, static_cast<std::uint8_t>(scan)}});
  keys.push_back(ScriptKey{{}, true, false});
  keys.push_back(ScriptKey{{}, false, true});
  for (const ScriptKey& k : keys) script += "\n" + KeyToken(k);  // each at a line's start
  const KeyScriptParse back = ParseKeyScript(script);
  ASSERT_FALSE(back.error) << back.error->Message();
  ASSERT_EQ(back.script.keys.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(KeyToken(keys[i]));
    EXPECT_EQ(back.script.keys[i].key.ch, keys[i].key.ch);
    EXPECT_EQ(back.script.keys[i].key.scan, keys[i].key.scan);
    EXPECT_EQ(back.script.keys[i].isBreak, keys[i].isBreak);
    EXPECT_EQ(back.script.keys[i].isClose, keys[i].isClose);
  }
}

// The game side: a headless host with a script, fresh devices.
class ScriptedGame : public ::testing::Test {
 protected:
  void Start(std::string_view script) {
    ResetConsoleDevice();
    ResetVgaDevice();
    host_ = std::make_unique<HeadlessHost>(Parse(script), std::nullopt);
    SetHost(host_.get());
  }
  void TearDown() override { SetHost(nullptr); }

  // A frame loop that only polls: frame f waits twice for the retrace, then
  // looks at the keyboard. Returns the frame in which a key was waiting (and
  // takes it with TakeKey, both bytes of a two-byte key), or -1.
  int PollFrames(int frames, std::uint8_t* taken = nullptr) {
    for (int f = 0; f < frames; ++f) {
      WaitRetrace();
      WaitRetrace();
      if (KeyWaiting()) {
        std::uint8_t ch = TakeKey();
        if (ch == 0) ch = TakeKey();
        if (taken) *taken = ch;
        return f;
      }
    }
    return -1;
  }

  std::unique_ptr<HeadlessHost> host_;
};

TEST_F(ScriptedGame, AWaitKeyIsSeenByPollingInItsFrame) {
  Start("<wait 3>a<wait 2>b<wait 0><Up>");
  std::uint8_t ch = 0;
  EXPECT_EQ(PollFrames(10, &ch), 3);  // frame 0 runs in retrace 0 (start-up)
  EXPECT_EQ(ch, 'a');
  EXPECT_EQ(host_->RetraceCount(), 3);
  // The next frame loop starts in the retrace the key was taken in.
  ResetVgaDevice();
  EXPECT_EQ(PollFrames(10, &ch), 2);
  EXPECT_EQ(ch, 'b');
  ResetVgaDevice();
  EXPECT_EQ(PollFrames(10, &ch), 0);
  EXPECT_EQ(ch, kScanUp);
}

TEST_F(ScriptedGame, FlushKeysSeesAWaitKey) {
  Start("<wait 0>a");
  EXPECT_EQ(FlushKeys(0), 'a');
}

TEST_F(ScriptedGame, APlainKeyComesOnlyWhenTheGameBlocks) {
  Start("a");
  EXPECT_EQ(PollFrames(20), -1);
  const std::int64_t before = host_->RetraceCount();
  EXPECT_EQ(TakeKey(), 'a');
  EXPECT_EQ(host_->RetraceCount(), before + 1);  // a person needs time to press a key
}

TEST_F(ScriptedGame, AnAtKeyComesAtItsRetrace) {
  Start("<at 7>x");
  EXPECT_EQ(PollFrames(20), 7);
  Start("<at 40>x");
  EXPECT_EQ(TakeKey(), 'x');  // a blocking wait moves the clock to the key
  EXPECT_EQ(host_->RetraceCount(), 40);
}

TEST_F(ScriptedGame, ABlockingWaitMovesTheClockToTheWaitKey) {
  Start("<wait 5>a");
  EXPECT_EQ(TakeKey(), 'a');
  EXPECT_EQ(host_->RetraceCount(), 5);
}

TEST_F(ScriptedGame, ATwoByteKeyIsTakenWithItsSecondByte) {
  Start("<Up><wait 2>a");
  EXPECT_EQ(TakeKey(), 0);  // typed when the game blocked, in retrace 1
  EXPECT_EQ(host_->RetraceCount(), 1);
  host_->WaitUntilRetrace(10);
  EXPECT_TRUE(KeyWaiting());  // the scan code; 'a' waits for it to be taken
  EXPECT_TRUE(Console().keys.empty());
  EXPECT_EQ(TakeKey(), kScanUp);  // taken in retrace 10
  host_->WaitUntilRetrace(11);
  EXPECT_FALSE(KeyWaiting());
  host_->WaitUntilRetrace(12);
  EXPECT_TRUE(KeyWaiting());
}

TEST_F(ScriptedGame, PauseMovesTheClockByItsMilliseconds) {
  Start("");
  Pause(1000);
  EXPECT_EQ(host_->Ticks(), 70000);
  EXPECT_EQ(host_->RetraceCount(), 70);
}

TEST_F(ScriptedGame, AUsedUpScriptEndsTheProgramWithStatus3) {
  Start("a");
  EXPECT_EQ(TakeKey(), 'a');
  try {
    TakeKey();
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.kind, ExitKind::InputExhausted);
  }
}

TEST_F(ScriptedGame, CloseEndsTheProgramAsClosingTheWindowDoes) {
  Start("a<at 5><Close>");
  EXPECT_EQ(TakeKey(), 'a');
  try {
    PollFrames(10);
    FAIL() << "the program went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.kind, ExitKind::WindowClosed);
    EXPECT_EQ(host_->RetraceCount(), 5);
  }
}

TEST_F(ScriptedGame, BreakEndsTheProgramWith255) {
  Start("<Break>");
  try {
    TakeKey();
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 255);
    EXPECT_EQ(e.kind, ExitKind::Break);
  }
}

}  // namespace
}  // namespace hop
