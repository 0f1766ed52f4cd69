// A Platform for unit tests: directories in a temporary folder, scripted dialog
// answers, recorded "open" calls and a settable clock.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform.h"

namespace kp::test {

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("kp-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A secret store in memory that can be switched to "unreachable".
class FakeSecretStore : public SecretStore {
 public:
  Outcome<std::optional<std::string>> lookup(std::string_view key) override {
    std::lock_guard lock(mutex_);
    if (unreachable) return Failure{"no secret service"};
    auto it = entries.find(std::string(key));
    if (it == entries.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }
  Status store(std::string_view key, std::string_view, std::string_view secret) override {
    std::lock_guard lock(mutex_);
    if (unreachable) return Failure{"no secret service"};
    entries[std::string(key)] = std::string(secret);
    return success();
  }
  Status erase(std::string_view key) override {
    std::lock_guard lock(mutex_);
    if (unreachable) return Failure{"no secret service"};
    entries.erase(std::string(key));
    return success();
  }

  bool unreachable = false;
  std::map<std::string, std::string> entries;

 private:
  std::mutex mutex_;
};

// The fake clock's first reading, as it appears in stored file names.
inline constexpr const char* kT1 = "1734183456123456800";

class FakePlatform : public Platform {
 public:
  explicit FakePlatform(std::filesystem::path root) : root_(std::move(root)) {}

  Outcome<std::filesystem::path> appDataDir() override {
    if (failDataDir) return Failure{"no home folder"};
    return root_ / "data" / "com.kestrelpad.app";
  }
  Outcome<std::filesystem::path> webviewDir() override {
    if (failLocalDir) return Failure{"no local folder"};
    return root_ / "data" / "com.kestrelpad.app" / "webview";
  }
  std::vector<std::filesystem::path> logDirs() override { return logDirList; }

  std::optional<std::filesystem::path> chooseFile(const DialogRequest& request) override {
    std::lock_guard lock(mutex_);
    dialogs.push_back(request);
    if (dialogAnswers.empty()) return std::nullopt;
    auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  }

  Status openWithSystem(const std::string& uri) override {
    std::lock_guard lock(mutex_);
    opened.push_back(uri);
    if (openFailure) return Failure{*openFailure};
    return success();
  }

  std::int64_t nowNanos() override {
    std::lock_guard lock(mutex_);
    return clock += clockStep;
  }

  Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes) override {
    std::lock_guard lock(mutex_);
    clipboardLimit = maxImageBytes;
    if (clipboardFailure) return Failure{*clipboardFailure};
    return clipboard;
  }

  SecretStore& secretStore() override { return secrets; }

  // Settings and records, public for the tests.
  bool failDataDir = false;
  bool failLocalDir = false;
  std::vector<std::filesystem::path> logDirList;
  std::deque<std::optional<std::filesystem::path>> dialogAnswers;  // nullopt = cancel
  std::vector<DialogRequest> dialogs;
  std::vector<std::string> opened;
  std::optional<std::string> openFailure;
  std::int64_t clock = 1734183456123456700;
  std::int64_t clockStep = 100;
  ClipboardMedia clipboard;                     // what the clipboard offers
  std::optional<std::string> clipboardFailure;  // the read fails with this cause
  std::uint64_t clipboardLimit = 0;             // the limit of the last read
  FakeSecretStore secrets;

 private:
  std::filesystem::path root_;
  std::mutex mutex_;
};

}  // namespace kp::test
