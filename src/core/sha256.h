#pragma once
// SHA-256 (FIPS 180-4), for the digests of the game's data files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hop {

class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // The digest; the object is spent afterwards.
  std::array<std::uint8_t, 32> Finish();

 private:
  void Block(const std::uint8_t* p);
  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes added
};

// The digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace hop
