#pragma once
// The board's answers, apart from HTTP: a status and a body, JSON unless
// said otherwise (field names in doc/board-api.md), and the pieces they
// are written with.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hop::board {

struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};
Answer Json(int status, const nlohmann::json& body);
Answer JsonError(int status, const std::string& message);

// A moment as the answers write it: "2026-12-13T09:30:00Z".
std::string Date(std::int64_t unixSeconds);
// Points in tenths, or null (a trial round's jump has none).
nlohmann::json Points(const std::optional<int>& p);

// The readings' rows written straight into the answer's text, without a
// tree of objects per row: the most asked answers stay cheap. Strings are
// escaped by the JSON library.
class Fields {
 public:
  explicit Fields(std::string& out) : out_(out) { out_ += '{'; }
  ~Fields() { out_ += '}'; }
  Fields& Number(const char* key, std::int64_t value) {
    Key(key);
    out_ += std::to_string(value);
    return *this;
  }
  Fields& Maybe(const char* key, const std::optional<int>& value) {
    Key(key);
    out_ += value ? std::to_string(*value) : "null";
    return *this;
  }
  Fields& Text(const char* key, const std::string& value) {
    Key(key);
    out_ += nlohmann::json(value).dump();
    return *this;
  }

 private:
  void Key(const char* key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;
    out_ += "\":";
  }
  std::string& out_;
  bool first_ = true;
};

// A list of rows, each an object written by `write(Fields&, row)`.
template <typename Row, typename Write>
void AppendList(std::string& out, const std::vector<Row>& rows, Write write) {
  out += '[';
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += ',';
    Fields fields(out);
    write(fields, rows[i]);
  }
  out += ']';
}

}  // namespace hop::board
