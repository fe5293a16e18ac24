#pragma once
// The trace: one JSON object per line for the events a test or a check
// outside the project watches (a jump, a results board, the standings, the
// exit). Nothing is written unless a trace file was opened.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

// Appends `utf8` as a JSON string, in quotes, escaped.
void AppendJsonString(std::string& out, std::string_view utf8);

// "-" is standard output.
bool OpenTrace(const std::filesystem::path& file);
// Closes the trace; false when a line of it could not be written.
bool CloseTrace();
// True when events go anywhere: a trace file or a listener.
bool TraceEnabled();

// Every event written is also handed, as its JSON line (without the line
// end), to the listener when one is set: the session's recording keeps the
// results it claims this way. An empty function removes it.
using TraceListener = std::function<void(std::string_view event, const std::string& json)>;
void SetTraceListener(TraceListener listener);

// Appends a UTF-8 text as a JSON string, quoted and escaped.
void AppendJsonString(std::string& out, std::string_view utf8);

// Builds one event: TraceEvent("jump").Add("player", 1).AddText("name", name437).Write();
class TraceEvent {
 public:
  explicit TraceEvent(std::string_view event);
  TraceEvent& Add(std::string_view key, long value);
  TraceEvent& Add(std::string_view key, int value) { return Add(key, static_cast<long>(value)); }
  TraceEvent& Add(std::string_view key, bool value);
  TraceEvent& AddNull(std::string_view key);
  // A code page 437 text, written as UTF-8.
  TraceEvent& AddText(std::string_view key, std::string_view cp437);
  TraceEvent& Add(std::string_view key, const std::vector<long>& values);
  // A field (a JSON value as it is written) that goes into the trace file
  // after the others but not to the listener: what a session's recording
  // claims stays the same whether or not the field was there.
  TraceEvent& AddExtra(std::string_view key, std::string_view json);
  // Writes the line (when tracing).
  void Write();
  const std::string& Json() const { return json_; }

 private:
  void Key(std::string_view key);
  std::string event_;
  std::string json_;
  std::string extra_;
};

}  // namespace hop
