/*
 * Builds the board's JSON answers and the date and points values they carry.
 */
#include "board/answers.h"

#include <ctime>

namespace hop::board {

using nlohmann::json;

Answer Json(int status, const json& body) {
  Answer a;
  a.status = status;
  a.body = body.dump();
  return a;
}

Answer JsonError(int status, const std::string& message) { return Json(status, {{"error", message}}); }

std::string Date(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // gmtime_r gives UTC, which matches the trailing Z; 0 gives "1970-01-01T00:00:00Z".
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

json Points(const std::optional<int>& p) { return p ? json(*p) : json(nullptr); }

}  // namespace hop::board
