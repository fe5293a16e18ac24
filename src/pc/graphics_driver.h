#pragma once
// What stands in for the graphics driver "VGA256": the host's own graphics
// screen, which opens at once. Tests open the screen with a driver that
// reports the result codes they choose.
#include <string>
#include <string_view>

namespace hop {

// The driver file the game asks for; the error texts of a missing or bad
// driver name it.
constexpr std::string_view kGraphicsDriverFile = "VGA256.BGI";

class GraphicsDriver {
 public:
  virtual ~GraphicsDriver() = default;
  // Opens the 320×200, 256-colour screen with the driver found in driverPath
  // (empty: the current directory). detect is the game's detection hook: a
  // mode number, or −11 when the adapter is not one the driver serves.
  // Returns 0, or a negative result code: −3 when the driver file is not found.
  virtual int Open(const std::string& driverPath, int (*detect)()) = 0;
};

// The host's graphics screen: the driver the game opens.
GraphicsDriver& HostGraphicsDriver();

// The error text of a result code ("No error" for 0); file is the file a
// file-related code names.
std::string GraphicsErrorText(int code, std::string_view file = kGraphicsDriverFile);

}  // namespace hop
