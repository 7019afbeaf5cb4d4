// HTTP/1.1 for fetching one file: the GET request and a reader that gathers a response from the segments that TCP
// delivers. The path comes from the server's index and the response from the network, so neither is trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

constexpr uint16_t kHttpPort = 80;
constexpr unsigned kHttpOk = 200;
constexpr size_t kHttpMaxPath = 127;
constexpr size_t kHttpMaxRequest = 1024;

// The GET request. Blanks in the path are encoded; nothing for a control character in the path or host, a path that
// does not start with "/" or is over kHttpMaxPath characters, or a request over kHttpMaxRequest bytes.
std::optional<std::string> BuildHttpGet(std::string_view host, std::string_view path);

class HttpResponseReader {
 public:
  enum class State : uint8_t { Receiving, Complete, Failed };

  // The biggest body taken, and the biggest header.
  static constexpr uint64_t kMaxBody = 64ull << 20;
  static constexpr size_t kMaxHeader = 16 << 10;

  // Takes the next segment. Bytes beyond the announced length are ignored.
  State Feed(ByteView segment);

  State GetState() const { return state_; }
  unsigned StatusCode() const { return statusCode_; }
  // The Content-Length, once the header is in; 0 before.
  uint64_t Total() const { return total_; }
  uint64_t Received() const { return body_.size(); }
  // Whether the whole header has been taken.
  bool HeaderDone() const { return headerDone_; }
  // Why the response failed, for the debug output.
  std::string_view Error() const { return error_; }
  // Whether it failed because the body's memory could not be had.
  bool ShortOfMemory() const { return shortOfMemory_; }
  Bytes TakeBody() { return std::move(body_); }

 private:
  State Fail(std::string_view reason);
  State ParseHeader(std::string_view header);

  State state_ = State::Receiving;
  std::string header_;
  bool headerDone_ = false;
  unsigned statusCode_ = 0;
  uint64_t total_ = 0;
  Bytes body_;
  std::string_view error_;
  bool shortOfMemory_ = false;
};
