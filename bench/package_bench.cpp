// Runs one note package command the way the page does, for bench/note_package_bench.sh.
//
//   package_bench idle
//   package_bench export <app data dir> <package.zip> <note.md> <media file>...
//   package_bench import <app data dir> <package.zip>
//
// The media files must lie in images/, attachments/ or videos/ of the app data
// directory; their folder gives their kind. The dialog answers with the package
// path. Exit status 0 on success; the command's error text goes to stderr.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dispatch.h"
#include "note_package.h"
#include "path_text.h"

namespace {

namespace fs = std::filesystem;

class BenchPlatform : public kp::Platform {
 public:
  BenchPlatform(fs::path dataDir, fs::path package)
      : dataDir_(std::move(dataDir)), package_(std::move(package)) {}
  kp::Outcome<fs::path> appDataDir() override { return dataDir_; }
  kp::Outcome<fs::path> webviewDir() override { return dataDir_ / "webview"; }
  std::vector<fs::path> logDirs() override { return {}; }
  std::optional<fs::path> chooseFile(const kp::DialogRequest&) override { return package_; }
  kp::Status openWithSystem(const std::string&) override { return kp::success(); }
  std::int64_t nowNanos() override { return clock_ += 100; }

 private:
  fs::path dataDir_;
  fs::path package_;
  std::int64_t clock_ = 1734183456123456700;
};

std::string kindOf(const fs::path& file) {
  const std::string folder = file.parent_path().filename().string();
  if (folder == "videos") return "video";
  if (folder == "attachments") return "attachment";
  return "image";
}

int usage() {
  std::fputs(
      "usage: package_bench idle\n"
      "       package_bench export <app data dir> <package.zip> <note.md> <media file>...\n"
      "       package_bench import <app data dir> <package.zip>\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const kp::Dispatcher commands(kp::notePackageCommands());
  const std::string mode = argv[1];
  if (mode == "idle") return 0;
  if (argc < 4) return usage();
  BenchPlatform platform(fs::absolute(argv[2]), fs::absolute(argv[3]));

  kp::Answer answer;
  if (mode == "export" && argc >= 5) {
    std::ifstream noteFile(argv[4], std::ios::binary);
    const std::string note{std::istreambuf_iterator<char>(noteFile),
                           std::istreambuf_iterator<char>()};
    nlohmann::json media = nlohmann::json::array();
    for (int i = 5; i < argc; ++i) {
      const fs::path file = fs::absolute(argv[i]);
      media.push_back({{"id", "m" + std::to_string(i - 5)},
                       {"kind", kindOf(file)},
                       {"name", kp::pathText(file.filename())},
                       {"sourcePath", kp::pathText(file)}});
    }
    const nlohmann::json args = {{"fileName", "bench"}, {"content", note}, {"media", media}};
    answer = commands.dispatch("export_md_zip", args.dump(), platform);
  } else if (mode == "import" && argc == 4) {
    answer = commands.dispatch("import_md_zip", "{}", platform);
  } else {
    return usage();
  }
  if (!answer.ok) {
    std::fprintf(stderr, "%s\n", answer.body.c_str());
    return 1;
  }
  return 0;
}
