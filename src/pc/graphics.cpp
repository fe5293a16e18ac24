#include "pc/graphics.h"

#include <string>

#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/graphics_driver.h"
#include "pc/host.h"
#include "pc/input_context.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

constexpr int kAdapterMcga = 2;
constexpr int kAdapterVga = 9;
constexpr int kMode320x200 = 0;
constexpr int kDisplayNotServed = -11;
constexpr int kDriverFileNotFound = -3;

// The display adapter of the emulated PC.
int DisplayAdapter() { return kAdapterVga; }

// The host's own graphics screen: there is no driver file to find.
class HostGraphicsScreen final : public GraphicsDriver {
 public:
  int Open(const std::string& /*driverPath*/, int (*detect)()) override {
    constexpr int kNotDetected = -2;
    return detect() < 0 ? kNotDetected : 0;
  }
};

// The driver's mode set: the screen in its standard palette, all black. From
// now on console writes draw characters into the picture.
void ShowGraphicsScreen() {
  VgaDevice& vga = Vga();
  vga.open = true;
  vga.palette = StandardVgaPalette();
  vga.frameBuffer.fill(0);
  TextConsole& console = Console();
  console.graphics = true;
  console.graphicsCells.fill(Cell{' ', 0});
  console.x = 1;
  console.y = 1;
  CurrentHost().GraphicsModeChanged(true);
}

}  // namespace

GraphicsDriver& HostGraphicsDriver() {
  static HostGraphicsScreen screen;
  return screen;
}

std::string GraphicsErrorText(int code, std::string_view file) {
  // A text that names the file: "… (VGA256.BGI)".
  const auto naming = [file](std::string_view text) {
    std::string s(text);
    s.append(" (").append(file).append(")");
    return s;
  };
  switch (code) {
    case 0: return "No error";
    case -1: return "(BGI) graphics not installed";
    case -2: return "Graphics hardware not detected";
    case -3: return naming("Device driver file not found");
    case -4: return naming("Invalid device driver file");
    case -5: return "Not enough memory to load driver";
    case -6: return "Out of memory in scan fill";
    case -7: return "Out of memory in flood fill";
    case -8: return naming("Font file not found");
    case -9: return "Not enough memory to load font";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics I/O error";
    case -13: return naming("Invalid font file");
    case -14: return "Invalid font number";
    case -18: return "Invalid version";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

int DetectDisplay() {
  const int adapter = DisplayAdapter();
  return adapter == kAdapterVga || adapter == kAdapterMcga ? kMode320x200 : kDisplayNotServed;
}

void OpenGraphics(GraphicsDriver& driver, const InputContext* prompt) {
  std::string driverPath;
  for (;;) {
    const int result = driver.Open(driverPath, DetectDisplay);
    if (result == 0) break;
    WriteLine("Graphics error: " + GraphicsErrorText(result));
    if (result != kDriverFileNotFound) ExitProgram(1, ExitKind::Error);
    WriteLine("Enter full path to BGI driver or type <Ctrl-Break> to quit:");
    if (prompt) EnterInputContext(*prompt);
    driverPath = ReadLine();
    WriteLine();
  }
  ShowGraphicsScreen();
}

// Back to the 80×25 text screen, blank, cursor at the window's top left; the
// window and the colours stay. Without an open screen nothing changes, so
// the program's exit path calls it whatever screen is up.
void CloseGraphics() {
  VgaDevice& vga = Vga();
  if (!vga.open) return;
  vga.open = false;
  TextConsole& console = Console();
  console.graphics = false;
  console.cells.fill(Cell{' ', 0x07});
  console.x = 1;
  console.y = 1;
  CurrentHost().GraphicsModeChanged(false);
}

}  // namespace hop
