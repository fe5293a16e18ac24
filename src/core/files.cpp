#include "core/files.h"

namespace hop {

namespace {
std::filesystem::path gDirectory = ".";
}

void SetGameDirectory(const std::filesystem::path& dir) { gDirectory = dir; }
const std::filesystem::path& GameDirectory() { return gDirectory; }
std::filesystem::path GameFile(std::string_view name) { return gDirectory / std::filesystem::path(name); }

}  // namespace hop
