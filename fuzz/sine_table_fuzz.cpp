// The sine table's reader on any text, and the jumper drawn with what it
// read at every slope.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/jump_state.h"
#include "game/sine_table.h"
#include "jump/jumper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hop;
  ParseSineTable(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int angle = 0; angle <= 90; angle += 5) {
    Jump.SlopeAngle = angle;
    DrawJumper(1, kSkisOnSlope);
    DrawJumper(0, kSkisOnSlope);
  }
  return 0;
}
