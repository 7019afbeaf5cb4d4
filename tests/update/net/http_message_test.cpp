/*
 * Checks the text of the one GET request that the client sends, and the reader that takes a
 * response apart as its bytes arrive. The reader is fed pieces of any size and moves from
 * Receiving to Complete or Failed. It decides at the end of the header whether it can take the
 * body, and then counts the body against Content-Length.
 */
#include <gtest/gtest.h>

#include "tests/firmware/firmware.h"
#include "update/net/http_message.h"

namespace {

ByteView View(std::string_view text) { return ElementBytes(text); }

TEST(HttpGet, IsTheFixedRequest) {
  EXPECT_EQ(BuildHttpGet("update.brix.test", "/pub/x/f.zip"),
            "GET /pub/x/f.zip HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: identity\r\nHost: update.brix.test\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(BuildHttpGet("h", "/a b")->substr(0, 17), "GET /a%20b HTTP/1");
  const std::string longPath = "/" + std::string(200, 'a');
  // A line break in the host or path would let it add header lines of its own, so such text is
  // refused and not escaped. The last path has 201 characters.
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"h", "/a\r\nX-Injected: 1"}, {"h", "/a\tb"}, {"h", "relative"}, {"h\r\n", "/"}, {"", "/"}, {"h", longPath}};
  for (const auto& [host, path] : refused) EXPECT_FALSE(BuildHttpGet(host, path)) << path;
}

TEST(HttpResponse, GathersAHeaderThatArrivesInPieces) {
  const std::string response = "HTTP/1.1 200 OK\r\ncontent-length: 5\r\nServer: x\r\n\r\nhello and more";
  HttpResponseReader reader;
  // One byte at a time puts a break at every place, also inside the blank line that ends the
  // header.
  for (char c : response) reader.Feed(ViewBytes(&c, 1));
  EXPECT_EQ(reader.GetState(), HttpResponseReader::State::Complete);
  EXPECT_EQ(reader.Total(), 5u);
  // " and more" is 9 characters, so this range is "hello"; what follows the announced 5 bytes is
  // dropped.
  EXPECT_EQ(reader.TakeBody(), Bytes(response.end() - 14, response.end() - 9));
}

TEST(HttpResponse, EndsAtOnceOnWhatItCannotTake) {
  const std::string_view failing[] = {
      "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc",
      "HTTP/1.1 301 Moved\r\nLocation: /\r\n\r\n",
      "HTTP/1.1 200 OK\r\n\r\n",  // No length: it would never end.
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 3x\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n",
      "garbage\r\n\r\n",
  };
  // Each response comes in a single Feed, which must already report the failure, even where a body
  // of the right length follows.
  for (const std::string_view response : failing) {
    HttpResponseReader reader;
    EXPECT_EQ(reader.Feed(View(response)), HttpResponseReader::State::Failed) << response;
  }
  HttpResponseReader endless;
  // Without a blank line the header could grow for ever; one byte past the limit ends it.
  const std::string header(HttpResponseReader::kMaxHeader + 1, 'a');
  EXPECT_EQ(endless.Feed(View(header)), HttpResponseReader::State::Failed);
}

// The length is the server's to choose; memory may not hold it, which is a failure of its own and no halt.
TEST(HttpResponse, ABodyThatMemoryCannotHoldFailsAtTheHeader) {
  sim::LimitLargestAllocation(1 << 20);
  HttpResponseReader reader;
  // 33554432 bytes is 32 times the limit of 1 << 20. The "ab" that came along with the header is
  // not counted as received.
  EXPECT_EQ(reader.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 33554432\r\n\r\nab")),
            HttpResponseReader::State::Failed);
  EXPECT_TRUE(reader.ShortOfMemory());
  EXPECT_EQ(reader.Received(), 0u);

  // The same limit still holds, so a body that fits shows that the failure depends on the
  // announced size.
  HttpResponseReader small;
  EXPECT_EQ(small.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab")), HttpResponseReader::State::Complete);
  EXPECT_FALSE(small.ShortOfMemory());
}

TEST(HttpResponse, CountsTheBodyAcrossSegments) {
  HttpResponseReader reader;
  EXPECT_EQ(reader.Feed(View("HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nab")), HttpResponseReader::State::Receiving);
  EXPECT_EQ(reader.Received(), 2u);
  EXPECT_EQ(reader.Feed(View("cd")), HttpResponseReader::State::Receiving);
  // Only 2 of these 4 bytes are still due; "gh" is left out of the body.
  EXPECT_EQ(reader.Feed(View("efgh")), HttpResponseReader::State::Complete);
  EXPECT_EQ(reader.TakeBody(), Bytes({'a', 'b', 'c', 'd', 'e', 'f'}));

  HttpResponseReader empty;
  // With a length of 0 the end of the header completes the response, as no later segment would.
  EXPECT_EQ(empty.Feed(View("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")), HttpResponseReader::State::Complete);
}

}  // namespace
