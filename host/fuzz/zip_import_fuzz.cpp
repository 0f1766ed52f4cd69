// Importing arbitrary bytes as a note package: never crashes, answers either a
// package whose media all lie in the media directories, or an error that left
// no file behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "note_package_import.h"
#include "utf8_text.h"

namespace {

namespace fs = std::filesystem;

// Directories in one temporary folder per fuzzing process; no dialogs.
class FuzzPlatform : public kp::Platform {
 public:
  explicit FuzzPlatform(fs::path root) : root_(std::move(root)) {}
  kp::Outcome<fs::path> appDataDir() override { return root_ / "data"; }
  kp::Outcome<fs::path> webviewDir() override { return root_ / "data" / "webview"; }
  std::vector<fs::path> logDirs() override { return {}; }
  std::optional<fs::path> chooseFile(const kp::DialogRequest&) override { return std::nullopt; }
  kp::Status openWithSystem(const std::string&) override { return kp::success(); }
  std::int64_t nowNanos() override { return clock_ += 100; }

 private:
  fs::path root_;
  std::int64_t clock_ = 1734183456123456700;
};

// A temporary folder for one input, removed with everything in it afterwards.
class Scratch {
 public:
  Scratch() {
    // A new folder of a random name (create_directory reports whether it made it).
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = fs::temp_directory_path() /
              ("kp-zip-fuzz-" + std::to_string(random()) + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(path_, ec)) return;
    }
    std::abort();
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::size_t filesBelow(const fs::path& dir) {
  std::size_t count = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch scratch;
  const fs::path package = scratch.path() / "input.zip";
  const fs::path media = scratch.path() / "data";
  std::ofstream(package, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  FuzzPlatform platform(scratch.path());
  auto imported = kp::importNotePackage(platform, package);
  if (imported) {
    if (kp::firstInvalidUtf8(imported->content)) std::abort();
    for (const auto& item : imported->media) {
      const fs::path dir = item.path.parent_path();
      if (dir.parent_path() != media || !fs::is_regular_file(item.path)) std::abort();
    }
    if (filesBelow(media) != imported->media.size()) std::abort();
  } else {
    if (imported.error().empty() || filesBelow(media) != 0) std::abort();
  }
  return 0;
}
