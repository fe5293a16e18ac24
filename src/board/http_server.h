#pragma once
// The board over HTTP (libmicrohttpd): the routes of doc/board-api.md, the
// headers a public service sends, one log line per request.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board/service.h"

namespace hop::board {

struct HttpSetup {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
  int threads = 2;
  int rateLimit = 0;  // submissions a minute from one address; 0: none
  std::optional<std::string> trustedProxy;
  int readTimeoutSeconds = 10;  // a connection idle this long is closed
  int bodySeconds = 30;         // a body must arrive whole within this
  std::optional<std::filesystem::path> web;  // the browser build, served at /play/
};

class HttpServer {
 public:
  // Starts answering; throws std::runtime_error when it cannot listen.
  HttpServer(Board& board, HttpSetup setup);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  int Port() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The page's files, built into the program.
struct PageFile {
  std::string_view body;
  const char* type;
};
std::optional<PageFile> PageFileAt(const std::string& path);

}  // namespace hop::board
