/*
 * Implements the file calls on Linux and POSIX descriptors, turning errno into a Failure at the
 * point where a call fails. Opened files travel as FileHandle values that close themselves on
 * early returns, while functions taking a plain int leave the descriptor open for their caller.
 * Reads and writes restart after EINTR, and plain reads, writes and copies advance the
 * descriptor's own position, which readAt leaves alone. replaceFile builds on createNewFile, a
 * caller's fill function and a final rename. The sync functions are separate steps that
 * replaceFile does not take, so a caller that needs durability must call them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <random>
#include <system_error>
#include <vector>

#include "file_ops.h"

namespace kp {

std::string osError(int err) { return std::system_category().message(err); }

namespace {

// Adds O_CLOEXEC so that programs started later do not inherit the descriptor. The mode matters
// only when flags contain O_CREAT, hence the default of 0.
Outcome<FileHandle> openFile(const std::filesystem::path& path, int flags, mode_t mode = 0) {
  FileHandle file(::open(path.c_str(), flags | O_CLOEXEC, mode));
  if (file.get() < 0) return Failure{osError(errno)};
  return file;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed first, since overwriting its number would leak it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

int FileHandle::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

Status FileHandle::close() {
  if (fd_ < 0) return success();
  // The descriptor is gone after close() even when it reports EINTR, so never retry.
  const int result = ::close(release());
  if (result != 0 && errno != EINTR) return Failure{osError(errno)};
  return success();
}

Outcome<FileHandle> openRegularFile(const std::filesystem::path& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it changes nothing for regular files.
  auto file = openFile(path, O_RDONLY | O_NONBLOCK);
  if (!file) return file;
  struct stat st {};
  if (::fstat(file->get(), &st) != 0) return Failure{osError(errno)};
  // A folder opens without error for reading, so it has to be recognised here to get its own
  // message.
  if (S_ISDIR(st.st_mode)) return Failure{osError(EISDIR)};
  if (!S_ISREG(st.st_mode)) return Failure{"not a regular file"};
  return file;
}

// O_EXCL makes the existence check and the creation one step. A taken name is an ordinary result,
// an empty optional, which replaceFile uses to try another name.
Outcome<std::optional<FileHandle>> createNewFile(const std::filesystem::path& path) {
  // 0666 lets the umask decide the permissions, as for any newly created file.
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() >= 0) return std::optional<FileHandle>(std::move(file));
  if (errno == EEXIST) return std::optional<FileHandle>();
  return Failure{osError(errno)};
}

// Without O_CREAT a missing file is an error, and without O_TRUNC the content stays. O_NONBLOCK
// makes a FIFO with no reader fail instead of waiting for one.
Outcome<FileHandle> openExistingForWriting(const std::filesystem::path& path) {
  return openFile(path, O_WRONLY | O_NONBLOCK);
}

// O_NOFOLLOW looks only at the last part of the path; links among the parent folders are still
// followed.
Outcome<FileHandle> openForOverwrite(const std::filesystem::path& path) {
  return openFile(path, O_WRONLY | O_TRUNC | O_NOFOLLOW);
}

Outcome<FileHandle> openForAppend(const std::filesystem::path& path) {
  return openFile(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
}

Status removeFile(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return Failure{osError(errno)};
  return success();
}

Outcome<bool> renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // File systems without the flag: a second hard link is as exclusive, and
  // the old name is dropped once the new one stands.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failure{osError(errno)};
  // link() fails with EEXIST when the target name is taken, which a plain rename() would silently
  // replace.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    return Failure{osError(errno)};
  }
  (void)::unlink(from.c_str());
  return true;
}

Status syncFile(int fd) {
  // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, and EROFS that
  // the file system is read-only; both count as done.
  if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) return Failure{osError(errno)};
  return success();
}

Status syncDirectory(const std::filesystem::path& dir) {
  FileHandle folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return Failure{osError(errno)};
  // Some file systems cannot sync a folder (EINVAL): their names need nothing more.
  if (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS)
    return Failure{osError(errno)};
  return success();
}

Status syncFileSystemOf(const std::filesystem::path& dir) {
  FileHandle folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return Failure{osError(errno)};
  // syncfs needs only some open descriptor on the file system, so the folder itself serves.
  if (::syncfs(folder.get()) != 0 && errno != EROFS) return Failure{osError(errno)};
  return success();
}

// Nothing to do per file, because syncFileSystemOf covers the whole batch with one call.
Status syncBatchFile(int) { return success(); }

Outcome<FileIdentity> fileIdentity(const FileHandle& file) {
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return Failure{osError(errno)};
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0};
}

Outcome<std::size_t> readSome(const FileHandle& file, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, size);
    // Zero means the end of the file, or a size of 0. A short count is returned as it is, so a
    // caller wanting more must call again.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Failure{osError(errno)};
  }
}

Outcome<std::size_t> readAt(const FileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size) {
  // An offset beyond off_t would turn negative in the cast below. No file reaches that far, so it
  // reads as the end.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return std::size_t{0};
  for (;;) {
    const ssize_t n = ::pread(file.get(), buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Failure{osError(errno)};
  }
}

Status seekTo(int fd, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
    return Failure{osError(EINVAL)};
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return Failure{osError(errno)};
  return success();
}

Outcome<std::FILE*> readingStream(FileHandle file) {
  std::FILE* stream = ::fdopen(file.get(), "rb");
  // On failure the handle still owns the descriptor and closes it on return.
  if (stream == nullptr) return Failure{osError(errno)};
  file.release();  // the stream owns the descriptor now
  return stream;
}

std::tm localTime(std::int64_t unixNanos) {
  // The division drops the fraction of a second: 1,999,999,999 nanoseconds give second 1.
  const std::time_t seconds = static_cast<std::time_t>(unixNanos / 1'000'000'000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return local;
}

Status writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure{osError(errno)};
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return success();
}

Outcome<std::uint64_t> copyStream(int from, int to) {
  std::uint64_t total = 0;
  // The kernel copies between the two files itself first (as cp does): the
  // bytes never pass through a buffer of ours, which makes a large copy
  // several times quicker. Where it cannot (another kind of file, an older
  // system), the copy goes on from the same offsets through a buffer.
  constexpr std::size_t kRange = std::size_t(1) << 30;
  for (;;) {
    // Null offsets make the kernel advance both descriptors' positions, so each call continues
    // where the last stopped. A 2.5 GiB file needs at least three calls of up to 1 GiB.
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kRange, 0);
    if (n > 0) {
      total += static_cast<std::uint64_t>(n);
      continue;
    }
    // Some files of the system's own report no size and copy as empty here.
    if (n == 0 && total > 0) return total;
    // An empty source also gets here; the first read below then returns 0 and so does the
    // function.
    if (n == 0) break;
    if (errno == EINTR) continue;
    // EBADF is among these because the call refuses a target opened with O_APPEND, which plain
    // writes handle. The total is kept, so bytes already copied stay counted.
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
        errno == EBADF || errno == EPERM || errno == ETXTBSY)
      break;
    return Failure{osError(errno)};
  }
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure{osError(errno)};
    }
    if (n == 0) return total;
    auto written = writeAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (!written) return Failure{written.error()};
    total += static_cast<std::uint64_t>(n);
  }
}

Status readInto(int fd, std::string& bytes, std::size_t upTo) {
  char buffer[64 * 1024];
  while (bytes.size() < upTo) {
    // Bytes already in the string count towards the limit: with 10 held and upTo 100, at most 90
    // are read, so the limit is not overshot.
    const std::size_t want = std::min(sizeof buffer, upTo - bytes.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure{osError(errno)};
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return success();
}

Outcome<std::string> readWholeFile(const std::filesystem::path& path) {
  auto file = openRegularFile(path);
  if (!file) return Failure{file.error()};
  std::string bytes;
  // The size is only a hint for the allocation, and failing to get it does not stop the read.
  if (auto identity = fileIdentity(*file)) bytes.reserve(static_cast<std::size_t>(identity->size));
  if (auto read = readInto(file->get(), bytes); !read) return Failure{read.error()};
  return bytes;
}

Status replaceFile(const std::filesystem::path& requested,
                   const std::function<Status(int fd)>& fill) {
  std::error_code ec;
  std::filesystem::path target = requested;
  // Writing to a symbolic link replaces the file it points to, not the link.
  if (std::filesystem::is_symlink(target, ec)) {
    auto resolved = std::filesystem::canonical(target, ec);
    if (!ec) target = resolved;
  }
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";

  std::random_device random;
  FileHandle temp;
  std::filesystem::path tempPath;
  // For notes.txt the name looks like .notes.txt.kp-123.tmp. It lies in the target's folder
  // because rename() cannot cross file systems.
  for (int attempt = 0; attempt < 16 && temp.get() < 0; ++attempt) {
    tempPath =
        dir / ("." + target.filename().string() + ".kp-" + std::to_string(random()) + ".tmp");
    auto created = createNewFile(tempPath);
    if (!created) return Failure{created.error()};
    if (*created) temp = std::move(**created);
  }
  if (temp.get() < 0) return Failure{osError(EEXIST)};

  // The cause arrives as finished text, so the errno left by removing the file cannot replace the
  // real reason.
  auto discard = [&tempPath](std::string cause) -> Status {
    (void)removeFile(tempPath);
    return Failure{std::move(cause)};
  };
  struct stat existing {};
  // The rename brings in a new file with its own mode, so the old file's permission bits are
  // copied first. With no existing file, the umask's choice stands.
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(temp.get(), existing.st_mode & 07777);
  if (auto filled = fill(temp.get()); !filled) return discard(filled.error());
  if (auto closed = temp.close(); !closed) return discard(closed.error());
  // The switch happens in one step: someone opening the target gets either the old file or the
  // complete new one.
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return discard(osError(errno));
  return success();
}

std::optional<std::filesystem::path> resolvePath(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  // Made absolute first, since weakly_canonical can return a relative path when no leading part of
  // it exists.
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return std::nullopt;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
  if (ec) return std::nullopt;
  // "dir/" and "dir" name the same folder.
  if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
  return resolved;
}

bool isStrictlyBelow(const std::filesystem::path& path, const std::filesystem::path& dir) {
  // Compares whole path parts, not characters. For the folder /a/b, /a/b/c is below it, /a/bc
  // differs at the second name, and /a/b itself has nothing left over and is refused. A trailing
  // slash on dir would add an empty part that fails to match, which is why resolvePath strips it.
  auto [dirEnd, pathAt] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return dirEnd == dir.end() && pathAt != path.end();
}

std::optional<std::filesystem::path> pathFromSegments(const std::vector<std::string>& segments) {
  // No segments would otherwise yield the root folder itself.
  if (segments.empty()) return std::nullopt;
  std::filesystem::path path = "/";
  for (const auto& segment : segments) path /= segment;
  return path;
}

}  // namespace kp
