// Feeds arbitrary bridge requests through what the host decides from a
// request before and while a command runs: the caller check on its method and
// headers, and the staging of a file sent as the raw request body with its
// arguments in a header. Besides never crashing or hanging:
// - a request is let through only with POST and the exact launch token;
// - a staging that fails leaves no file, and one that succeeds leaves exactly
//   one file, holding the body's bytes.
//
// Input: lines for the method, the token header, Origin, Referer,
// Sec-Fetch-Mode, the command and its arguments (JSON); the rest is the body.
// A line that is exactly "-" stands for a header that was not sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "caller_check.h"
#include "fake_platform.h"
#include "staging_body.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kToken = "3f9a1c0e5b7d2468ace13579bdf02468";
constexpr const char* kMediaDirs[] = {"images", "attachments", "videos"};

// The body handed over in small pieces, so that reads end mid-way as a
// stream's do.
class PieceBody final : public kp::BodySource {
 public:
  explicit PieceBody(std::string_view bytes) : bytes_(bytes) {}
  kp::Outcome<std::size_t> read(std::span<char> buffer) override {
    const std::size_t n = std::min({buffer.size(), bytes_.size() - sent_, std::size_t{4093}});
    std::copy_n(bytes_.data() + sent_, n, buffer.data());
    sent_ += n;
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t sent_ = 0;
};

// Takes the text up to the next line feed (all of it when there is none).
std::string_view nextLine(std::string_view& input) {
  const auto end = input.find('\n');
  std::string_view line = input.substr(0, end);
  input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  return line;
}

std::optional<std::string_view> headerLine(std::string_view& input) {
  std::string_view line = nextLine(input);
  if (line == "-") return std::nullopt;
  return line;
}

std::vector<fs::path> mediaFiles(const fs::path& data) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const char* dir : kMediaDirs)
    for (fs::directory_iterator it(data / dir, ec), end; !ec && it != end; it.increment(ec))
      files.push_back(it->path());
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kp::test::TempDir sandbox;
  static kp::test::FakePlatform platform{sandbox.path()};

  std::string_view input(reinterpret_cast<const char*>(data), size);
  kp::BridgeCaller caller;
  caller.method = nextLine(input);
  caller.token = headerLine(input);
  caller.origin = headerLine(input);
  caller.referer = headerLine(input);
  caller.fetchMode = headerLine(input);
  const std::string_view command = nextLine(input);
  const std::string_view argsJson = nextLine(input);
  const std::string_view body = input;

  const auto checked = kp::checkBridgeCaller(caller, kToken);
  if (checked && (caller.method != "POST" || caller.token != kToken)) __builtin_trap();
  if (!checked && checked.error().empty()) __builtin_trap();

  if (!kp::takesBodyBytes(command)) return 0;
  PieceBody source(body);
  const kp::Answer answer = kp::stageBody(command, argsJson, source, platform);
  const fs::path dataDir = *platform.appDataDir();
  const auto files = mediaFiles(dataDir);
  if (!answer.ok && !files.empty()) __builtin_trap();
  if (answer.ok) {
    if (files.size() != 1) __builtin_trap();
    std::string stored;
    {
      // Closed before the removal: Windows removes no file that is open.
      std::ifstream in(files[0], std::ios::binary);
      stored.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (stored != body) __builtin_trap();
    std::error_code ec;
    fs::remove(files[0], ec);
    if (ec) __builtin_trap();
  }
  return 0;
}
