/*
 * Reads multipart form bodies to their end and compares them with bytes spelled out by hand. One
 * helper plays the uploaded file and the other the HTTP client, with the read size of both under
 * the test's control, so headers, file content and closing boundary are cut at different places.
 * The rest covers escaped names, a file that fails or ends early, and the random boundary.
 */
#include "multipart_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace kp {
namespace {

// A reader over a string, handing out at most `step` bytes a call, as a file
// read may.
HttpBodyReader stringReader(const std::string& bytes, std::size_t step = 1 << 20) {
  // Held by pointer so that the offset can advance inside a non-mutable lambda and copies of the
  // reader share it. The string is captured by reference and must outlive the reader.
  auto at = std::make_shared<std::size_t>(0);
  return [&bytes, at, step](std::span<char> buffer) -> Outcome<std::size_t> {
    const std::size_t n = std::min({buffer.size(), bytes.size() - *at, step});
    std::memcpy(buffer.data(), bytes.data() + *at, n);
    *at += n;
    return n;
  };
}

// The whole body, read through buffers of `chunk` bytes.
Outcome<std::string> readAll(MultipartBody& body, std::size_t chunk) {
  std::string out;
  std::vector<char> buffer(chunk);
  for (;;) {
    auto n = body.read(buffer);
    if (!n) return Failure{n.error()};
    if (*n == 0) return out;
    out.append(buffer.data(), *n);
  }
}

TEST(MultipartBody, TheSameBytesThroughAnyBufferSize) {
  std::string file;
  // 13 is odd, so 256 steps run through all byte values, NUL, CR and LF included.
  for (int i = 0; i < 70000; ++i) file.push_back(static_cast<char>(i * 13));
  const std::string expected =
      "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"巡检 video.mp4\"\r\n"
      "Content-Type: video/mp4\r\n\r\n" +
      file +
      "\r\n--B\r\nContent-Disposition: form-data; name=\"book_identify\"\r\n\r\ndam-safety\r\n"
      "--B\r\nContent-Disposition: form-data; name=\"empty\"\r\n\r\n\r\n--B--\r\n";
  struct Case {
    std::size_t chunk;  // the client's buffer
    std::size_t step;   // the most the file gives per read
  } cases[] = {{1, 1}, {7, 3}, {100, 1 << 20}, {16384, 4096}, {65536, 65536}, {1 << 20, 1000}};
  for (const auto& c : cases) {
    MultipartBody body(
        "B", {"file", "巡检 video.mp4", "video/mp4", file.size(), stringReader(file, c.step)},
        {{"book_identify", "dam-safety"}, {"empty", ""}});
    // Asked before the first read, so the length has to come from the declared file size, not from
    // counting sent bytes.
    EXPECT_EQ(body.length(), expected.size());
    EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=B");
    auto all = readAll(body, c.chunk);
    ASSERT_TRUE(all) << all.error();
    EXPECT_TRUE(*all == expected) << "chunk " << c.chunk << " step " << c.step;
  }
}

TEST(MultipartBody, NamesCannotBreakOutOfTheirHeader) {
  const std::string file = "x";
  MultipartBody body(
      "B",
      {"f\"ield", "a\"b\r\nX-Injected: 1.png", "video/mp4\r\nX-Other: 2", 1, stringReader(file)},
      {{"na\nme", "v"}});
  auto all = readAll(body, 4096);
  ASSERT_TRUE(all);
  // In names a quote, CR and LF become %22, %0D and %0A, which keeps them inside their quotes. In
  // the content type the line break is dropped instead, which joins video/mp4 and X-Other.
  EXPECT_EQ(
      *all,
      "--B\r\nContent-Disposition: form-data; name=\"f%22ield\"; "
      "filename=\"a%22b%0D%0AX-Injected: 1.png\"\r\nContent-Type: video/mp4X-Other: 2\r\n"
      "\r\nx\r\n--B\r\nContent-Disposition: form-data; name=\"na%0Ame\"\r\n\r\nv\r\n--B--\r\n");
  EXPECT_EQ(body.length(), all->size());
}

TEST(MultipartBody, AFileThatFailsOrShrinksFailsTheBody) {
  const std::string shorter = "abc";
  // Ten bytes are announced and three delivered: the length is already promised, so the body must
  // fail instead of ending early.
  MultipartBody shrunk("B", {"file", "a", "t", 10, stringReader(shorter)}, {});
  auto result = readAll(shrunk, 4096);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "the file became shorter while it was sent");

  MultipartBody failing(
      "B",
      {"file", "a", "t", 10,
       [](std::span<char>) -> Outcome<std::size_t> { return Failure{"Input/output error"}; }},
      {});
  result = readAll(failing, 4096);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Input/output error");
}

TEST(MultipartBody, BoundariesAreRandom) {
  const std::string a = randomBoundary(), b = randomBoundary();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 48u);
  // These characters need no quotes in the Content-Type header, which writes the boundary bare.
  EXPECT_EQ(a.find_first_not_of("-0123456789abcdef"), std::string::npos) << a;
}

}  // namespace
}  // namespace kp
