#include "update/net/http_message.h"

#include "platform/base/allocation.h"
#include "platform/base/debug.h"
#include "platform/base/text.h"

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

}  // namespace

std::optional<std::string> BuildHttpGet(std::string_view host, std::string_view path) {
  if (host.empty() || !path.starts_with('/') || path.size() > kHttpMaxPath) return std::nullopt;
  if (std::ranges::any_of(host, [](char c) { return IsControl(c) || c == ' '; })) return std::nullopt;
  std::string encoded;
  for (const char c : path) {
    if (IsControl(c)) return std::nullopt;
    if (c == ' ')
      encoded += "%20";
    else
      encoded += c;
  }
  std::string request = "GET " + encoded + " HTTP/1.1\r\n";
  request += "Accept: */*\r\n";
  // Compressed bodies are never decoded here, so none may be asked for.
  request += "Accept-Encoding: identity\r\n";
  request += "Host: ";
  request += host;
  request += "\r\nConnection: Keep-Alive\r\n\r\n";
  if (request.size() > kHttpMaxRequest) return std::nullopt;
  return request;
}

HttpResponseReader::State HttpResponseReader::Fail(std::string_view reason) {
  error_ = reason;
  DebugPrint("HTTP response refused: %a\n", reason);
  body_.clear();
  return state_ = State::Failed;
}

HttpResponseReader::State HttpResponseReader::ParseHeader(std::string_view header) {
  const size_t lineEnd = header.find("\r\n");
  const std::string_view statusLine = header.substr(0, lineEnd);
  // "HTTP/1.1 200 OK": the version, a blank, three digits, and a blank before any reason.
  constexpr size_t kCodeAt = sizeof "HTTP/1.1 " - 1;
  constexpr size_t kCodeEnd = kCodeAt + 3;
  if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < kCodeEnd || statusLine[kCodeAt - 1] != ' ')
    return Fail("no status line");
  DebugPrint("code[0] = %c\n", statusLine[kCodeAt]);
  DebugPrint("code[1] = %c\n", statusLine[kCodeAt + 1]);
  DebugPrint("code[2] = %c\n", statusLine[kCodeAt + 2]);
  const auto code = ParseUnsigned(statusLine.substr(kCodeAt, kCodeEnd - kCodeAt));
  if (!code || (statusLine.size() > kCodeEnd && statusLine[kCodeEnd] != ' ')) return Fail("malformed status");
  statusCode_ = static_cast<unsigned>(*code);
  DebugPrint("GetResponseCode 2 code = %d\n", statusCode_);
  if (statusCode_ != kHttpOk) return Fail("status is not 200");

  std::optional<uint64_t> length;
  std::string_view fields = header.substr(lineEnd + 2);
  while (!fields.empty()) {
    const size_t end = fields.find("\r\n");
    const std::string_view field = fields.substr(0, end);
    fields = end == std::string_view::npos ? std::string_view{} : fields.substr(end + 2);
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = field.substr(0, colon);
    const std::string_view value = Trim(field.substr(colon + 1));
    if (EqualsIgnoringCase(name, "Content-Length")) {
      const auto parsed = ParseUnsigned(value);
      if (!parsed || (length && *length != *parsed)) return Fail("bad Content-Length");
      length = parsed;
    } else if (EqualsIgnoringCase(name, "Transfer-Encoding") && !EqualsIgnoringCase(value, "identity")) {
      return Fail("transfer encoding");
    } else if (EqualsIgnoringCase(name, "Content-Encoding") && !EqualsIgnoringCase(value, "identity")) {
      return Fail("content encoding");
    }
  }
  if (!length) return Fail("no Content-Length");
  if (*length > kMaxBody) return Fail("body too big");
  DebugPrint("MediaDataSize = %d\n", *length);
  // The length is the server's to choose, so the memory for it may not be there.
  if (!TryReserve(body_, static_cast<size_t>(*length))) {
    shortOfMemory_ = true;
    return Fail("no memory for the body");
  }
  total_ = *length;
  headerDone_ = true;
  return state_;
}

HttpResponseReader::State HttpResponseReader::Feed(ByteView segment) {
  if (state_ != State::Receiving) return state_;
  if (!headerDone_) {
    // The header may arrive in pieces; the blank line may even straddle two segments.
    const size_t before = header_.size();
    header_.append(reinterpret_cast<const char*>(segment.data()), segment.size());
    const size_t end = header_.find("\r\n\r\n", before >= 3 ? before - 3 : 0);
    if (end == std::string::npos) {
      if (header_.size() > kMaxHeader) return Fail("header too long");
      return state_;
    }
    if (end > kMaxHeader) return Fail("header too long");
    if (ParseHeader(std::string_view(header_).substr(0, end + 2)) == State::Failed) return state_;
    segment = segment.subspan(end + 4 - before);
    if (segment.size() >= 4) DebugPrint("%x %x %x %x\n", segment[0], segment[1], segment[2], segment[3]);
    header_.clear();
    header_.shrink_to_fit();
  }
  const uint64_t wanted = total_ - body_.size();
  Append(body_, segment.first(static_cast<size_t>(std::min<uint64_t>(wanted, segment.size()))));
  if (body_.size() == total_) state_ = State::Complete;
  return state_;
}
