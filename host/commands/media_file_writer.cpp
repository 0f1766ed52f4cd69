#include "media_file_writer.h"

#include <algorithm>
#include <random>
#include <system_error>
#include <utility>

#include "names.h"
#include "path_text.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPartialPrefix = ".kp-";
constexpr std::string_view kPartialSuffix = "_.part";
constexpr std::size_t kPartialDigits = 16;

// Clock readings close together may repeat, and two commands may store the
// same name at once; a taken name moves on to the next timestamp. The bound
// only stops a folder that refuses every name from looping forever.
constexpr int kMaxNameAttempts = 1000;
// Random temporary names practically never meet; the bound is for a folder
// that answers "exists" to everything.
constexpr int kMaxTempAttempts = 16;

std::string partialName(std::mt19937_64& random) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string name(kPartialPrefix);
  std::uint64_t bits = random();
  for (std::size_t i = 0; i < kPartialDigits; ++i, bits >>= 4) name += kHex[bits & 0xf];
  name += kPartialSuffix;
  return name;
}

}  // namespace

bool isPartialMediaName(std::string_view fileName) {
  if (fileName.size() != kPartialPrefix.size() + kPartialDigits + kPartialSuffix.size())
    return false;
  if (!fileName.starts_with(kPartialPrefix) || !fileName.ends_with(kPartialSuffix)) return false;
  const std::string_view digits = fileName.substr(kPartialPrefix.size(), kPartialDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

NewMediaFile::NewMediaFile(Platform& platform, fs::path dir, std::string name, fs::path temp,
                           FileHandle file)
    : platform_(&platform),
      dir_(std::move(dir)),
      name_(std::move(name)),
      temp_(std::move(temp)),
      file_(std::move(file)) {}

NewMediaFile::NewMediaFile(NewMediaFile&& other) noexcept
    : platform_(other.platform_),
      dir_(std::move(other.dir_)),
      name_(std::move(other.name_)),
      temp_(std::exchange(other.temp_, fs::path())),
      file_(std::move(other.file_)) {}

NewMediaFile::~NewMediaFile() { discard(); }

void NewMediaFile::discard() {
  file_ = FileHandle();
  if (!temp_.empty()) (void)removeFile(temp_);
  temp_.clear();
}

Outcome<NewMediaFile> NewMediaFile::create(Platform& platform, const fs::path& dir,
                                           std::string_view name) {
  // The system would cut the name at a NUL byte and store a file other than
  // the one reported back.
  if (name.find('\0') != std::string_view::npos)
    return Failure{"invalid file name: it contains a NUL character"};
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    fs::path temp = dir / partialName(random);
    auto created = createNewFile(temp);
    if (!created) return Failure{created.error()};
    if (*created)
      return NewMediaFile(platform, dir, std::string(name), std::move(temp), std::move(**created));
  }
  return Failure{osError(EEXIST)};
}

Outcome<fs::path> NewMediaFile::commit(bool syncFolder) {
  if (temp_.empty()) return Failure{"the file was already stored"};
  // The content reaches the disk before the name does: a record may hold the
  // name as soon as this returns, and must never find an empty file after a
  // power cut.
  if (auto synced = syncFile(file_.get()); !synced) {
    discard();
    return Failure{synced.error()};
  }
  if (auto closed = file_.close(); !closed) {
    discard();
    return Failure{closed.error()};
  }
  return name(syncFolder);
}

Outcome<fs::path> NewMediaFile::name(bool syncFolder) {
  auto fail = [this](std::string cause) -> Outcome<fs::path> {
    discard();
    return Failure{std::move(cause)};
  };
  if (temp_.empty()) return Failure{"the file was already stored"};
  std::int64_t nanos = platform_->nowNanos();
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    // The name is UTF-8 text; a narrow string would go through the ANSI code page on Windows.
    fs::path path = dir_ / pathFromText(timestampedName(name_, nanos));
    auto renamed = renameNoReplace(temp_, path);
    if (!renamed) return fail(renamed.error());
    if (*renamed) {
      temp_.clear();
      if (syncFolder) {
        // The file is complete under its name; a folder that cannot be synced
        // costs only the guarantee for a power cut, so it is not a failure.
        (void)syncDirectory(dir_);
      }
      return path;
    }
    nanos = std::max(platform_->nowNanos(), nanos + 1);
  }
  return fail("no free file name for " + timestampedName(name_, nanos));
}

Status NewMediaFiles::add(NewMediaFile file) {
  if (file.temp_.empty()) return Failure{"the file was already stored"};
  if (auto synced = syncBatchFile(file.fd()); !synced) return Failure{synced.error()};
  // Closed now, so that a batch of a thousand files holds no descriptors; a
  // failed close is a write the system could not finish.
  if (auto closed = file.file_.close(); !closed) return Failure{closed.error()};
  files_.push_back(std::move(file));
  return success();
}

Outcome<std::vector<fs::path>> NewMediaFiles::commitAll() {
  std::vector<fs::path> stored;
  auto fail = [&](std::string cause) -> Outcome<std::vector<fs::path>> {
    for (const auto& path : stored) (void)removeFile(path);
    files_.clear();  // removes the temporary files not yet named
    return Failure{std::move(cause)};
  };
  std::vector<fs::path> dirs;
  for (const auto& file : files_)
    if (std::find(dirs.begin(), dirs.end(), file.dir_) == dirs.end()) dirs.push_back(file.dir_);
  // The media folders lie on one file system as a rule; one sync per folder's
  // file system covers every file of the batch.
  for (const auto& dir : dirs)
    if (auto synced = syncFileSystemOf(dir); !synced) return fail(synced.error());
  stored.reserve(files_.size());
  for (auto& file : files_) {
    auto path = file.name(/*syncFolder=*/false);
    if (!path) return fail(path.error());
    stored.push_back(std::move(*path));
  }
  files_.clear();
  // The names reach the disk too (a folder that cannot be synced costs only
  // that guarantee).
  for (const auto& dir : dirs) (void)syncDirectory(dir);
  return stored;
}

Outcome<fs::path> storeNewFile(Platform& platform, const fs::path& dir, std::string_view name,
                               std::string_view bytes) {
  auto created = NewMediaFile::create(platform, dir, name);
  if (!created) return Failure{created.error()};
  if (auto written = created->write(bytes); !written) return Failure{written.error()};
  return created->commit();
}

Outcome<fs::path> copyToNewFile(Platform& platform, const fs::path& dir, std::string_view name,
                                const fs::path& source) {
  // Open the source first so that a missing source creates nothing at all.
  auto from = openRegularFile(source);
  if (!from) return Failure{from.error()};
  auto created = NewMediaFile::create(platform, dir, name);
  if (!created) return Failure{created.error()};
  if (auto copied = copyStream(from->get(), created->fd()); !copied) return Failure{copied.error()};
  return created->commit();
}

MediaSweep sweepPartialMediaFiles(Platform& platform) {
  MediaSweep sweep;
  auto data = platform.appDataDir();
  if (!data) return sweep;
  for (const auto& row : kMediaKinds) {
    std::error_code ec;
    for (fs::directory_iterator it(*data / row.folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      const fs::path& path = it->path();
      if (!isPartialMediaName(pathText(path.filename()))) continue;
      if (auto removed = removeFile(path); removed)
        ++sweep.removed;
      else
        sweep.failures.push_back(pathText(path) + ": " + removed.error());
    }
  }
  return sweep;
}

}  // namespace kp
