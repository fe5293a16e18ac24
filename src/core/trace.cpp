/*
 * Holds one trace sink, a file or standard output, and one listener in file-level state. A
 * TraceEvent collects its fields as JSON text. Write hands the listener the main fields closed
 * with a brace, then prints those, the extra fields and the closing brace as one flushed line. A
 * failed write is latched in gTraceFailed and reported once by CloseTrace, which clears it.
 */
#include "core/trace.h"

#include <cstdio>

#include "core/cp437.h"

namespace hop {

namespace {
std::FILE* gTrace = nullptr;
bool gTraceFailed = false;  // a write did not reach the file
TraceListener gListener;

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  for (unsigned char ch : utf8) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (ch < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else {
          out.push_back(static_cast<char>(ch));
        }
    }
  }
  out.push_back('"');
}

bool OpenTrace(const std::filesystem::path& file) {
  CloseTrace();
  gTraceFailed = false;
  gTrace = file == "-" ? stdout : std::fopen(file.c_str(), "w");
  return gTrace != nullptr;
}

bool CloseTrace() {
  // Standard output is flushed but never closed, so later output to it still works.
  if (gTrace && (gTrace == stdout ? std::fflush(gTrace) : std::fclose(gTrace)) != 0) gTraceFailed = true;
  gTrace = nullptr;
  const bool ok = !gTraceFailed;
  gTraceFailed = false;
  return ok;
}

bool TraceEnabled() { return gTrace != nullptr || gListener; }

void SetTraceListener(TraceListener listener) { gListener = std::move(listener); }

TraceEvent::TraceEvent(std::string_view event) : event_(event) {
  json_ = "{\"event\":";
  AppendJsonString(json_, event);
}

void TraceEvent::Key(std::string_view key) {
  // The leading comma is always right, because the constructor has already written the event
  // field.
  json_.push_back(',');
  AppendJsonString(json_, key);
  json_.push_back(':');
}

TraceEvent& TraceEvent::Add(std::string_view key, long value) {
  Key(key);
  json_ += std::to_string(value);
  return *this;
}

TraceEvent& TraceEvent::Add(std::string_view key, bool value) {
  Key(key);
  json_ += value ? "true" : "false";
  return *this;
}

TraceEvent& TraceEvent::AddNull(std::string_view key) {
  Key(key);
  json_ += "null";
  return *this;
}

TraceEvent& TraceEvent::AddText(std::string_view key, std::string_view cp437) {
  Key(key);
  AppendJsonString(json_, Cp437ToUtf8(cp437));
  return *this;
}

TraceEvent& TraceEvent::Add(std::string_view key, const std::vector<long>& values) {
  Key(key);
  json_.push_back('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) json_.push_back(',');
    json_ += std::to_string(values[i]);
  }
  json_.push_back(']');
  return *this;
}

TraceEvent& TraceEvent::AddExtra(std::string_view key, std::string_view json) {
  // Extra fields are gathered apart, so they follow every main field in the line whatever order
  // they were added in.
  extra_.push_back(',');
  AppendJsonString(extra_, key);
  extra_.push_back(':');
  extra_ += json;
  return *this;
}

void TraceEvent::Write() {
  if (gListener) gListener(event_, json_ + "}");
  if (!gTrace) return;
  if (std::fputs(json_.c_str(), gTrace) < 0 || std::fputs(extra_.c_str(), gTrace) < 0 ||
      std::fputs("}\n", gTrace) < 0 || std::fflush(gTrace) != 0)
    gTraceFailed = true;
}

}  // namespace hop
