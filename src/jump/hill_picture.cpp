#include "jump/hill_picture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "core/cp437.h"
#include "core/files.h"
#include "game/game_data.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/graphics.h"
#include "pc/pcx.h"

namespace hop {

namespace {

std::string TwoDigits(int hillIndex) {
  std::string n = std::to_string(hillIndex);
  return n.size() == 1 ? "0" + n : n;
}

[[noreturn]] void StopWithoutPicture() { ExitProgram(0, ExitKind::Error); }

}  // namespace

std::string PictureFileName(int hillIndex) { return "screen" + TwoDigits(hillIndex) + ".pcx"; }

void LoadHillPicture(int hill) {
  const std::filesystem::path path = GameFile(PictureFileName(hill));
  std::error_code ec;
  std::ifstream file;
  if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
  if (!file) {
    CloseGraphics();
    WriteLine("Error #645B: Tiedostoa SCREEN" + TwoDigits(hill) + std::string(".PCX ei löytynyt!"_cp));
    WriteLine("Minnes helvettiin se on hukkunut, HÄH?"_cp);
    StopWithoutPicture();
  }
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0);
  if (size < 0 || !file) RunTimeError(100, "cannot read " + path.string());
  // The whole file must fit the picture buffer; hill pictures are smaller.
  if (PictureBuffer.size() < kPictureBufferSize) PictureBuffer.assign(kPictureBufferSize, 0);
  if (static_cast<std::size_t>(size) > kPictureBufferSize) {
    CloseGraphics();
    WriteLine("Error #645B: " + path.string() + " is " + std::to_string(size) +
              " bytes; a hill picture holds at most " + std::to_string(kPictureBufferSize) + ".");
    StopWithoutPicture();
  }
  const auto length = static_cast<std::size_t>(size);
  if (!file.read(reinterpret_cast<char*>(PictureBuffer.data()), size) ||
      static_cast<std::size_t>(file.gcount()) != length)
    RunTimeError(100, "cannot read " + path.string());
  file.close();

  ShowPcxPicture(std::span<const std::uint8_t>(PictureBuffer.data(), length));
}

}  // namespace hop
