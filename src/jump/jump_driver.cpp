#include "jump/jump_driver.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/trace.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/jump_state.h"
#include "jump/coach.h"
#include "jump/flight.h"
#include "jump/frame_loop.h"
#include "jump/hill_params.h"
#include "jump/hill_picture.h"
#include "jump/jump.h"
#include "jump/jumper.h"
#include "pc/console/console.h"
#include "pc/graphics.h"
#include "pc/primitives.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

namespace {

constexpr std::int16_t kTrialRound = -1;
constexpr int kStartPromptWidth = 104;  // "Liikkeelle...": 13 characters of 8 pixels
constexpr std::int16_t kBestMark = 200;
// Marks lost for the landing: a fall, and a landing on both feet.
constexpr std::int16_t kFallLoss = 100;
constexpr std::int16_t kBothFeetLoss = 20;

// The texts of the jump screen: column, row of the 40 × 25 grid.
void WriteAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  WriteText(text);
}
void WriteAt(int column, int row, const Words& words) { WriteAt(column, row, Local(words)); }

void WriteLabels(int jumper, bool hasScoreEntry) {
  SetTextColour(Colour::White);
  MoveCursor(1, 18);
  WriteLine(Roster.at(static_cast<std::size_t>(jumper)));
  if (RoundNumber == 2 && !PracticeMode && hasScoreEntry) {
    WriteAt(1, 19, Say("Kier.1: ", "Rnd 1: "));
    WriteLine(FormatTenths(CompetitionScores[static_cast<std::size_t>(jumper)]));
  }
  SetTextColour(Colour::LightGrey);
  if (RoundNumber == kTrialRound) {
    WriteAt(1, 22, Say("Koekierros", "Trial"));
    WriteLine();
  } else {
    WriteAt(1, 22, Say("Kierros: ", "Round: "));
    WriteLine(RoundNumber);
  }
  if (PracticeMode) {
    WriteAt(1, 23, Say("  Paras: ", "   Best: "));
    WriteText(FormatTenths(PracticeBest));
  } else {
    WriteAt(1, 23, Say("Osakilpailu: ", "Event: "));
    WriteText(CompetitionNumber);
  }
}

// "Liikkeelle..." until a key other than the take-off key; the key that
// started the jump (or the last one typed after it) is the jump's first
// LastKey (Esc cancels the jump at once).
void StartPrompt() {
  MoveCursor(Jump.StartTextX / 8 + 1, Jump.StartTextY / 8 + 1);
  SetTextColour(Colour::White);
  WriteText(Say("Liikkeelle...", "Off you go..."));
  SetTextColour(Colour::LightGrey);
  FlushKeys();
  EnterContext(Ctx::StartPrompt);
  do {
    Jump.LastKey = TakeKey();
  } while (Jump.LastKey == kTakeoffKey);  // the take-off key does not start the in-run
  Jump.LastKey = FlushKeys(Jump.LastKey);
  FillBox(Jump.StartTextX, Jump.StartTextY, Jump.StartTextX + kStartPromptWidth, Jump.StartTextY + 8,
          kSkyColour);
}

// A white and a blue frame around a field of sky for the length, the marks
// and the score.
void DrawResultPanel() {
  FillBox(70, 6, 315, 62, 15);
  FillBox(71, 7, 314, 61, 1);
  FillBox(72, 8, 313, 60, kSkyColour);
}

// A clean cup jump (the trial round too) longer than the hill record takes
// it; an equal one does not. Returns whether it did.
bool KeepHillRecord(int jumper) {
  Hill& hill = HillTable.at(static_cast<std::size_t>(HillIndex));
  if (Jump.Fallen || PracticeMode || Jump.JumpDistance <= hill.RecordDistance) return false;
  SetTextColour(Colour::White);
  WriteAt(29, 13, Say("UUSI ME !!!", "HILL RECORD"));
  SetTextColour(Colour::LightGrey);
  WriteAt(30, 15, Say("Vanha: ", "Old: "));
  WriteText(hill.RecordDistance);
  hill.RecordDistance = Jump.JumpDistance;
  hill.RecordHolder = Roster.at(static_cast<std::size_t>(jumper));
  return true;
}

// The live keyboard and screen, with the coach told of every frame.
class CoachedFrames final : public LiveFrameDevices {
 public:
  void StartFrame(int frame) override { CoachFrame(frame, Jump.PosX <= 0); }
};

void TraceJump(int player, int jumper, bool cancelled, std::optional<int> total, bool record, int frames,
               const std::optional<CoachReport>& coach) {
  if (!TraceEnabled()) return;
  TraceEvent event("jump");
  event.Add("player", player)
      .Add("jumper", jumper)
      .AddText("name", Roster.at(static_cast<std::size_t>(jumper)))
      .Add("hill", HillIndex)
      .Add("competition", CompetitionNumber)
      .Add("round", RoundNumber)
      .Add("practice", PracticeMode != 0)
      .Add("cancelled", cancelled)
      .Add("distance", Jump.JumpDistance)
      .Add("landing_key", Jump.LandingStarted)
      .Add("telemark", Jump.Telemark)
      .Add("fallen", Jump.Fallen)
      .Add("marks", std::vector<long>(Jump.StyleMarks.begin() + 1, Jump.StyleMarks.end()));
  if (total)
    event.Add("total", *total);
  else
    event.AddNull("total");
  event.Add("record", record).Add("frames", frames);
  if (coach) event.AddExtra("coach", CoachJson(*coach, CurrentCoachView().lines));
  event.Write();
}

}  // namespace

void StartJumpState() {
  Jump.PosX = -30 - Jump.ExtraRunUp;
  Jump.PosY = 0;
  Jump.RiseSpeed = 0;
  Jump.FlightTime = 0;
  Jump.TimeStep = 0.01;
  Jump.BodyAngle = 0;
  Jump.SlopeAngle = 0;
  Jump.ScreenScale = 3;
  Jump.ProbeColour = 0;
  Jump.JumpDistance = 0;
  Jump.TakeoffPressed = false;
  Jump.EdgePending = true;
  Jump.LandingStarted = false;
  Jump.Telemark = false;
  Jump.Fallen = false;
  Jump.FallRisk = 0;
  Jump.StyleMarks = {0, kBestMark, kBestMark, kBestMark, kBestMark, kBestMark};
  Jump.LowestMark = kBestMark;
  Jump.HighestMark = 0;
}

void JudgeStyle() {
  auto& marks = Jump.StyleMarks;
  // Half a point for every 5 metres short of 1.05 K.
  const int k = Jump.KPoint;
  const int shortBy = RoundToInt((k + k / 20.0 - Jump.JumpDistance) / 5);
  if (shortBy >= 1) marks[1] -= 5 * shortBy;
  if (Jump.Fallen)
    marks[1] -= kFallLoss;
  else if (!Jump.Telemark)
    marks[1] -= kBothFeetLoss;

  for (int i = 2; i <= 5; ++i) {
    const int r = Random(3);
    marks[i] = static_cast<std::int16_t>(marks[1] - 5 * (r - 1));
    // The judges' highest and lowest are taken before the limits: a mark
    // above 20.0 or below 0 is shown limited but taken off in full.
    Jump.HighestMark = std::max(Jump.HighestMark, marks[i]);
    Jump.LowestMark = std::min(Jump.LowestMark, marks[i]);
    marks[i] = std::clamp<std::int16_t>(marks[i], 0, kBestMark);
  }
  marks[1] = std::clamp<std::int16_t>(marks[1], 0, kBestMark);
}

int JumpTotal() {
  const auto& marks = Jump.StyleMarks;
  const int style = marks[1] + marks[2] + marks[3] + marks[4] + marks[5] - Jump.LowestMark - Jump.HighestMark;
  const double k = Jump.KPoint;
  return style + RoundToInt(10 * (Jump.JumpDistance - 2 * k / 3) * 180 / k);
}

std::uint8_t MakeJump(std::uint8_t player) {
  const int jumper = JumperOfPlayer(player);
  // Only the cup's players have a competition score; the practice jumper
  // (entry 51) has none.
  const bool hasScoreEntry = jumper >= 1 && jumper <= kJumpers;

  OpenGraphics(HostGraphicsDriver(), &ContextOf(Ctx::DriverPrompt));
  FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, kSkyColour);
  SetTextColour(Colour::White);
  SetBackColour(Colour::Black);
  LoadHillPicture(HillIndex);
  PrepareHill();
  StartJumpState();

  WriteLabels(jumper, hasScoreEntry);
  StartPrompt();
  CoachStartInRun();
  CoachedFrames devices;
  const int frames = RunFrameLoop(devices);
  const bool cancelled = Jump.LastKey == kKeyEsc;

  MeasureDistance();
  ScanSlope();
  DrawResultPanel();
  WriteAt(22, 5, Say("Hypyn pituus: ", "Distance: "));
  WriteLine(Jump.JumpDistance);
  JudgeLanding();
  const bool record = KeepHillRecord(jumper);

  JudgeStyle();
  std::optional<int> total;
  if (RoundNumber != kTrialRound) {
    for (int i = 1; i <= 5; ++i)
      WriteAt(6 * i + 5, 3, FormatTenths(Jump.StyleMarks[static_cast<std::size_t>(i)]));
    total = cancelled ? 0 : JumpTotal();
    WriteAt(29, 7, Say("Kok: ", "Tot: "));
    WriteLine(FormatTenths(*total));
    if (*total > PracticeBest) PracticeBest = static_cast<std::int16_t>(*total);
    if (!PracticeMode && hasScoreEntry)
      CompetitionScores[static_cast<std::size_t>(jumper)] += static_cast<std::int16_t>(*total);
  }

  DrawJumper(0, kSkisLevel);
  if (!cancelled) RunOutRun();

  SetTextColour(Colour::White);
  WriteAt(1, 24, Say("Paina jotain...", "Press a key..."));
  // The coach has its say before the key wait's context is entered: its
  // jumps off the screen enter none.
  const std::optional<CoachReport> coach = CoachEndJump(devices.taken);
  EnterContext(PracticeMode ? Ctx::AfterPracticeJump : Ctx::AfterCupJump);
  TraceJump(player, jumper, cancelled, total, record, frames, coach);
  const std::uint8_t key = TakeKey();
  SetTextColour(Colour::LightGrey);
  MoveCursor(1, 1);
  const std::uint8_t lastKey = FlushKeys(key);
  CloseGraphics();
  return lastKey;
}

}  // namespace hop
