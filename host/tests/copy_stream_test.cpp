#include <gtest/gtest.h>

#include "fake_platform.h"
#include "file_ops.h"
#include "test_files.h"

namespace kp {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

std::string sample(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) >> 2);
  return bytes;
}

// Copies run from where the source's offset stands, across many chunks.
TEST(CopyStream, CopiesFilesFromTheirOffsets) {
  TempDir tmp;
  const std::string bytes = sample(3 * 1024 * 1024 + 5);
  writeFile(tmp.path() / "source", bytes);

  auto from = openRegularFile(tmp.path() / "source");
  ASSERT_TRUE(from);
  ASSERT_TRUE(seekTo(from->get(), 7));
  auto to = createNewFile(tmp.path() / "copy");
  ASSERT_TRUE(to && *to);
  auto copied = copyStream(from->get(), (*to)->get());
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(*copied, bytes.size() - 7);
  EXPECT_TRUE(readFile(tmp.path() / "copy") == bytes.substr(7));
}

// Reads at an offset leave the file's own position where it was.
TEST(CopyStream, PositionalReadsAndSeeks) {
  TempDir tmp;
  writeFile(tmp.path() / "f", "0123456789");
  auto file = openRegularFile(tmp.path() / "f");
  ASSERT_TRUE(file);
  char buffer[4];
  auto n = readAt(*file, 6, buffer, sizeof buffer);
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(std::string(buffer, *n), "6789");
  EXPECT_EQ(readAt(*file, 20, buffer, sizeof buffer).value(), 0u);
  n = readSome(*file, buffer, 2);
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string(buffer, *n), "01");
  ASSERT_TRUE(seekTo(file->get(), 8));
  n = readSome(*file, buffer, 4);
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string(buffer, *n), "89");
  // A writer seeks back to fill in what it learns later.
  auto out = createNewFile(tmp.path() / "g");
  ASSERT_TRUE(out && *out);
  ASSERT_TRUE(writeAll((*out)->get(), "....body"));
  ASSERT_TRUE(seekTo((*out)->get(), 0));
  ASSERT_TRUE(writeAll((*out)->get(), "head"));
  ASSERT_TRUE((*out)->close());
  EXPECT_EQ(readFile(tmp.path() / "g"), "headbody");
}

}  // namespace
}  // namespace kp
