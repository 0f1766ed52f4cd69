/*
 * Checks how a media file is stored from a request body that arrives in pieces, using a fake
 * platform built on a temporary directory. PiecewiseBody plays the sender; the fixture hands it to
 * stageBody with a command name and JSON arguments, and the tests then look at the answer and at
 * the files on disk. They compare the result with the base64 form of the same commands, look at
 * the file while the body is still arriving, and go through failures that must leave no file
 * behind.
 */
#include "staging_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "base64.h"
#include "fake_platform.h"
#include "file_size_limit.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::kT1;
using test::listDir;
using test::readFile;
using test::TempDir;
using Json = nlohmann::json;

// A body handed over in uneven pieces, as a stream delivers it; it can fail
// after a given number of bytes, and lets a test look at the disk between pieces.
class PiecewiseBody : public BodySource {
 public:
  explicit PiecewiseBody(std::string bytes) : bytes_(std::move(bytes)) {}

  // Copies the smallest of the buffer's room, kPiece and what is left, so a read after the last
  // byte returns 0, which marks the end.
  Outcome<std::size_t> read(std::span<char> buffer) override {
    if (onPiece) onPiece(sent_);
    // Tested before copying, so the failure comes on the first read that starts with at least
    // failAfter bytes handed over; the total sent may pass that mark by part of a piece.
    if (failAfter && sent_ >= *failAfter) return Failure{"the page went away"};
    const std::size_t n = std::min({buffer.size(), kPiece, bytes_.size() - sent_});
    std::copy_n(bytes_.data() + sent_, n, buffer.data());
    sent_ += n;
    return n;
  }

  std::optional<std::size_t> failAfter;
  std::function<void(std::size_t sent)> onPiece;

 private:
  static constexpr std::size_t kPiece = 100 * 1024 + 7;
  std::string bytes_;
  std::size_t sent_ = 0;
};

// Bytes of every value, more than one copy buffer's worth.
std::string sampleBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // For i = 1 the product 7919 shifted right by 3 is 989, of which the cast keeps the low byte,
  // 221.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

class StagingBody : public ::testing::Test {
 protected:
  Answer stage(std::string_view command, const Json& args, BodySource& body) {
    return stageBody(command, args.dump(), body, platform);
  }
  fs::path data() { return *platform.appDataDir(); }
  std::vector<std::string> mediaFiles() {
    std::vector<std::string> all;
    for (const char* dir : {"images", "attachments", "videos"})
      for (const auto& name : listDir(data() / dir)) all.push_back(name);
    return all;
  }

  // Declared before platform, which is built from its path: members are set up in this order and
  // torn down in reverse.
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{commandTable()};
};

TEST_F(StagingBody, StoresTheBodyAsTheBase64FormStoresItsArgument) {
  // At the same moment, both forms store the same bytes under the same name
  // in the same folder and answer alike.
  const std::string bytes = sampleBytes(3 * 1024 * 1024 + 11);
  // The extra 11 bytes leave a remainder of 2 when the size is divided by 3, so the base64 text
  // ends in padding.
  const std::string base64 = encodeBase64(bytes);
  for (const char* command :
       {"import_image_file", "import_attachment_file", "import_video_file_data"}) {
    SCOPED_TRACE(command);
    const char* name = "坝体 照片.MP4";
    platform.clock = 1734183456123456700;
    Answer encoded = dispatcher.dispatch(
        command, Json({{"name", name}, {"dataBase64", base64}}).dump(), platform);
    ASSERT_TRUE(encoded.ok) << encoded.body;
    const std::string path = Json::parse(encoded.body)["path"];
    // Removed so that the bytes read back from this path below can only come from the streamed
    // form.
    fs::remove(path);

    // Set again because the stored name carries the time, and both names must come out alike.
    platform.clock = 1734183456123456700;
    PiecewiseBody body(bytes);
    Answer streamed = stage(command, {{"name", name}}, body);
    ASSERT_TRUE(streamed.ok) << streamed.body;
    EXPECT_EQ(streamed.body, encoded.body);
    EXPECT_TRUE(readFile(path) == bytes);
    EXPECT_EQ(fs::path(path).filename(), std::string("坝体 照片_") + kT1 + ".MP4");
  }
}

TEST_F(StagingBody, WritesWhileTheBodyArrives) {
  // A large video never sits in memory whole: its first bytes are on the disk
  // before its last ones have been read.
  const std::string bytes = sampleBytes(8 * 1024 * 1024);
  PiecewiseBody body(bytes);
  std::uintmax_t onDiskHalfway = 0;
  body.onPiece = [&](std::size_t sent) {
    // Looks at the first piece that starts at or past 4 MiB; a size of 0 there would make it look
    // again at the next piece.
    if (sent < bytes.size() / 2 || onDiskHalfway) return;
    for (const auto& entry : fs::directory_iterator(data() / "videos"))
      onDiskHalfway = entry.file_size();
  };
  Answer a = stage("import_video_file_data", {{"name", "flood.mp4"}}, body);
  ASSERT_TRUE(a.ok) << a.body;
  // 2 MiB out of at least 4 sent is enough, which leaves room for bytes still held in buffers.
  EXPECT_GE(onDiskHalfway, bytes.size() / 4);
}

TEST_F(StagingBody, FailuresNameTheStepAndLeaveNoFile) {
  const std::string bytes = sampleBytes(3 * 1024 * 1024);
  struct Case {
    const char* label;
    const char* command;
    std::string args;
    std::optional<std::size_t> failAfter;
    std::optional<rlim_t> fileSizeLimit;
    std::string error;
  } cases[] = {
      {"the page goes away halfway", "import_video_file_data", R"({"name":"v.mp4"})",
       2 * 1024 * 1024, std::nullopt, "Failed to receive video: the page went away"},
      {"the disk takes no more", "import_image_file", R"({"name":"big.png"})", std::nullopt, 1000,
       "Failed to write image: File too large"},
      {"no name", "import_image_file", "{}", std::nullopt, std::nullopt,
       "command import_image_file missing required key name"},
      {"arguments that are not JSON", "import_attachment_file", R"({"name":)", std::nullopt,
       std::nullopt,
       "invalid args `name` for command `import_attachment_file`: the arguments are not valid "
       "JSON"},
      {"a name that is not text", "import_attachment_file", R"({"name":7})", std::nullopt,
       std::nullopt,
       "invalid args `name` for command `import_attachment_file`: invalid type: integer `7`, "
       "expected a string"},
      {"a NUL in the name", "import_attachment_file", R"({"name":"a\u0000.txt"})", std::nullopt,
       std::nullopt, "Failed to write attachment: invalid file name: it contains a NUL character"},
      {"a command that takes no body", "import_dropped_file", R"({"path":"/etc/passwd"})",
       std::nullopt, std::nullopt, "Command import_dropped_file takes no request body"},
      {"an unknown command", "import_everything", R"({"name":"a"})", std::nullopt, std::nullopt,
       "Command import_everything takes no request body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PiecewiseBody body(bytes);
    body.failAfter = c.failAfter;
    Answer a{true, ""};
    {
      // Lives only for the call, so the limit object is gone before the checks below run.
      std::optional<test::FileSizeLimit> limit;
      if (c.fileSizeLimit) limit.emplace(*c.fileSizeLimit);
      // Called directly rather than through stage, whose Json argument could not carry malformed
      // text.
      a = stageBody(c.command, c.args, body, platform);
    }
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.body, c.error);
    EXPECT_EQ(mediaFiles(), std::vector<std::string>{});
  }

  PiecewiseBody body(bytes);
  // Comes last, because data() and mediaFiles() above need a folder to look in.
  platform.failDataDir = true;
  Answer a = stage("import_image_file", {{"name", "a.png"}}, body);
  EXPECT_EQ(a.body, "Failed to resolve app data dir: no home folder");
}

}  // namespace
}  // namespace kp
