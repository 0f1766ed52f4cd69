#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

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

// Regular files go through the kernel's copy, a pipe through the buffer;
// both give the same bytes, from where the source's offset stands.
TEST(CopyStream, CopiesFilesAndPipesFromTheirOffsets) {
  TempDir tmp;
  const std::string bytes = sample(3 * 1024 * 1024 + 5);
  writeFile(tmp.path() / "source", bytes);

  auto from = openRegularFile(tmp.path() / "source");
  ASSERT_TRUE(from);
  ASSERT_EQ(::lseek(from->get(), 7, SEEK_SET), 7);
  auto to = createNewFile(tmp.path() / "copy");
  ASSERT_TRUE(to && *to);
  auto copied = copyStream(from->get(), (*to)->get());
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(*copied, bytes.size() - 7);
  EXPECT_TRUE(readFile(tmp.path() / "copy") == bytes.substr(7));

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  FileHandle readEnd(pipeEnds[0]);
  std::thread writer([&bytes, fd = pipeEnds[1]] {
    (void)writeAll(fd, bytes);
    ::close(fd);
  });
  auto piped = createNewFile(tmp.path() / "piped");
  ASSERT_TRUE(piped && *piped);
  auto fromPipe = copyStream(readEnd.get(), (*piped)->get());
  writer.join();
  ASSERT_TRUE(fromPipe) << fromPipe.error();
  EXPECT_EQ(*fromPipe, bytes.size());
  EXPECT_TRUE(readFile(tmp.path() / "piped") == bytes);
}

}  // namespace
}  // namespace kp
