/*
 * Answers a request for a file under a root folder. The path is split into plain parts, resolved
 * through canonical paths and kept only if it stays inside the root. The file is typed by its
 * extension and swapped for a .br or .gz sibling when the browser's Accept-Encoding allows. Every
 * refusal, from a bad name to a failed read, is the same 404 "nothing here".
 */
#include "board/static_files.h"

#include <map>
#include <optional>
#include <string>

#include "core/files.h"

namespace hop::board {
namespace fs = std::filesystem;
namespace {

// The largest file served (the game's own are a few hundred kilobytes).
constexpr std::size_t kLargestFile = 64u << 20;

const char* TypeOf(const fs::path& file) {
  static const std::map<std::string, const char*> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".txt", "text/plain; charset=utf-8"},
      {".gz", "application/gzip"},
  };
  // Extensions match exactly, so ".HTML" or any extension not listed is served as
  // application/octet-stream.
  const auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

// Whether the browser takes `coding` (named, and not with q=0).
bool Accepts(std::string_view header, std::string_view coding) {
  // Only the first item naming `coding` decides; e.g. "gzip;q=0, br" asked for "br" skips gzip,
  // then finds br with no parameters and accepts it.
  while (!header.empty()) {
    const auto comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const auto semicolon = item.find(';');
    std::string_view name = item.substr(0, semicolon);
    std::string_view params =
        semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != coding) continue;
    std::string q(params);
    std::erase(q, ' ');
    // Refused only when q is zero in every digit: "q=0" and "q=0.000" refuse, while "q=0.5"
    // accepts because '5' is outside the characters "q=0.".
    return !(q.starts_with("q=0") && q.find_first_not_of("q=0.") == std::string::npos);
  }
  return false;
}

// The regular file `relative` names inside `root`, followed through links
// only as far as they stay inside; none otherwise.
std::optional<fs::path> Inside(const fs::path& root, const fs::path& relative) {
  std::error_code ec;
  const fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  const fs::path file = fs::canonical(base / relative, ec);
  if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
  // Compares whole path components, so a file in /srv/play2 is not counted as inside /srv/play.
  const auto [end, at] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  if (end != base.end()) return std::nullopt;
  return file;
}

}  // namespace

Answer StaticFile(const fs::path& root, std::string_view path, std::string_view acceptEncoding) {
  std::string name(path);
  if (name.empty() || name.ends_with('/')) name += "index.html";
  // Only plain names: no way up, no hidden files, nothing the decoder made
  // of %00 or a backslash.
  fs::path relative;
  // Runs up to at == size so the part after the last slash is checked too; "a//b" or a leading
  // slash yields an empty part and a 404.
  for (std::size_t at = 0; at <= name.size();) {
    const auto slash = std::min(name.find('/', at), name.size());
    const std::string part = name.substr(at, slash - at);
    if (part.empty() || part.front() == '.' || part.find('\0') != std::string::npos ||
        part.find('\\') != std::string::npos)
      return JsonError(404, "nothing here");
    relative /= part;
    at = slash + 1;
  }
  const auto file = Inside(root, relative);
  if (!file) return JsonError(404, "nothing here");

  Answer a;
  a.contentType = TypeOf(*file);
  a.headers = {{"Vary", "Accept-Encoding"}, {"Cache-Control", "no-cache"}};
  fs::path chosen = *file;
  // A file asked for by its .gz or .br name is sent as it is and never swapped again.
  if (file->extension() != ".gz" && file->extension() != ".br") {
    // Brotli is tried before gzip; the packed sibling must itself be a regular file inside the
    // root, and the content type stays that of the unpacked file.
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
      if (!Accepts(acceptEncoding, coding)) continue;
      if (const auto packed = Inside(root, relative.string() + suffix)) {
        chosen = *packed;
        a.headers.emplace_back("Content-Encoding", coding);
        break;
      }
    }
  }
  // Any result but Ok gives the same 404 as a missing file.
  const FileRead read = ReadRegularFile(chosen, kLargestFile, false);
  if (read.result != FileRead::Result::Ok) return JsonError(404, "nothing here");
  a.body = read.bytes;
  return a;
}

}  // namespace hop::board
