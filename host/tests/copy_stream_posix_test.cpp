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

std::string sample(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) >> 2);
  return bytes;
}

// A pipe has no size and no offset: its bytes go through the buffer.
TEST(CopyStream, CopiesPipes) {
  TempDir tmp;
  const std::string bytes = sample(3 * 1024 * 1024 + 5);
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
