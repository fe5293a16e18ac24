#pragma once
// The board's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hop::board {

struct BoardOptions {
  std::string listenHost = "127.0.0.1";
  int listenPort = 8080;
  std::optional<std::string> database;  // a URL: postgresql://… or sqlite:FILE (or a plain file path)
  std::optional<std::filesystem::path> data;
  int workers = 0;    // 0: one per core
  int rateLimit = 0;  // submissions a minute from one address; 0: no limit
  std::optional<std::string> trustedProxy;
  std::optional<std::filesystem::path> web;  // the browser build, served at /play/
  int verifySeconds = 10;  // a verification's deadline (its CPU time: half of it)
  int readTimeout = 10;    // seconds a connection may stay silent
  // The operator's commands: hide ID, unhide ID.
  std::optional<std::string> command;
  std::string commandArgument;
  bool help = false;
  bool version = false;
};

struct BoardOptionsParse {
  BoardOptions options;
  std::optional<std::string> error;  // one line; the program exits with status 2
};

BoardOptionsParse ParseBoardOptions(const std::vector<std::string>& args);
std::string BoardUsageText();

// The database when none is named: $XDG_DATA_HOME/pemmari-hoplaus-board/board.db
// (or under ~/.local/share). Empty without a home.
std::optional<std::filesystem::path> DefaultDatabaseFile();

}  // namespace hop::board
