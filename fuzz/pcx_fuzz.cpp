// The PCX loader on any bytes up to the size of the picture buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPictureBufferSize = 12000;  // a hill picture's largest file
  if (size > kPictureBufferSize) return 0;
  hop::ShowPcxPicture(std::span<const std::uint8_t>(data, size));
  return 0;
}
