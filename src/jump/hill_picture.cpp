/*
 * Loads a hill's PCX picture from the game directory and shows it. The file is read whole, with
 * the picture buffer's size as its limit. A missing or oversized file closes graphics, prints its
 * error and ends the program, and any other read failure is run-time error 100. Only then are the
 * bytes copied into PictureBuffer, and only the file's length is passed to ShowPcxPicture.
 */
#include "jump/hill_picture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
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
#include "game/language.h"

namespace hop {

namespace {

std::string TwoDigits(int hillIndex) {
  std::string n = std::to_string(hillIndex);
  // Pads one digit to two, so 7 gives "07" and 12 stays "12".
  return n.size() == 1 ? "0" + n : n;
}

[[noreturn]] void StopWithoutPicture() { ExitProgram(0, ExitKind::Error); }

}  // namespace

std::string PictureFileName(int hillIndex) { return "screen" + TwoDigits(hillIndex) + ".pcx"; }

void LoadHillPicture(int hill) {
  const std::filesystem::path path = GameFile(PictureFileName(hill));
  // The whole file must fit the picture buffer; hill pictures are smaller.
  const FileRead file = ReadRegularFile(path, kPictureBufferSize, /*cutAtLimit=*/false);
  if (file.result == FileRead::Result::Missing) {
    CloseGraphics();
    WriteLine(Local(SayLine("Error #645B: Tiedostoa SCREEN", "Error #645B: File SCREEN")) + TwoDigits(hill) +
              Local(SayLine(".PCX ei löytynyt!"_cp, ".PCX was not found!")));
    WriteLine(SayLine("Minnes helvettiin se on hukkunut, HÄH?"_cp, "Where the hell has it gone, EH?"));
    StopWithoutPicture();
  }
  if (file.result == FileRead::Result::TooLarge) {
    std::error_code ec;
    // When the size cannot be read, the message gives "more than" the buffer size instead of the
    // exact size.
    const auto size = std::filesystem::file_size(path, ec);
    CloseGraphics();
    WriteLine("Error #645B: " + GameFileShown(PictureFileName(hill)) + " is " +
              (ec ? std::string("more than ") : std::string()) +
              std::to_string(ec ? kPictureBufferSize : size) + " bytes; a hill picture holds at most " +
              std::to_string(kPictureBufferSize) + ".");
    StopWithoutPicture();
  }
  if (file.result != FileRead::Result::Ok)
    RunTimeError(100, "cannot read " + GameFileShown(PictureFileName(hill)) + ": " + std::generic_category().message(file.error));
  // The buffer is grown and zeroed only when it is smaller; bytes past the file's length are left
  // as they were, but the span passed on does not reach them.
  if (PictureBuffer.size() < kPictureBufferSize) PictureBuffer.assign(kPictureBufferSize, 0);
  std::copy(file.bytes.begin(), file.bytes.end(), PictureBuffer.begin());
  ShowPcxPicture(std::span<const std::uint8_t>(PictureBuffer.data(), file.bytes.size()));
}

}  // namespace hop
