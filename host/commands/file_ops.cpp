/*
 * Wraps POSIX descriptor calls so that failures come back as a Status or Outcome holding the
 * system's words for errno, rather than as exceptions. FileHandle owns a descriptor, and the
 * opening, reading and replacing functions pass it along by move. Reading a whole file goes
 * through openRegularFile and then readInto, while copyStream feeds each chunk to writeAll.
 * replaceFile lets a callback fill a temporary file, closes it and only then renames it over the
 * target, and that order is what protects the old content.
 */
#include "file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

namespace kp {

std::string osError(int err) { return std::system_category().message(err); }

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its dead number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// Leaves -1 behind, so the destructor skips this handle and the caller must close the returned
// descriptor.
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
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return Failure{osError(errno)};
  struct stat st {};
  // Asking the open descriptor, not the path, means the type checked is that of the file returned,
  // even if the path is renamed meanwhile.
  if (::fstat(file.get(), &st) != 0) return Failure{osError(errno)};
  if (S_ISDIR(st.st_mode)) return Failure{osError(EISDIR)};
  if (!S_ISREG(st.st_mode)) return Failure{"not a regular file"};
  return file;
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
    // A write may take fewer bytes than asked: if 60 of 100 go out, the next round starts at byte
    // 60 with 40 left.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return success();
}

Outcome<std::uint64_t> copyStream(int from, int to) {
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char> buffer(kChunk);
  std::uint64_t total = 0;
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
  struct stat st {};
  // The size only saves reallocations. readInto still reads to the end, so a file that grows or
  // reports size 0 is read in full.
  if (::fstat(file->get(), &st) == 0 && st.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(st.st_size));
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
  for (int attempt = 0; attempt < 16 && temp.get() < 0; ++attempt) {
    tempPath =
        dir / ("." + target.filename().string() + ".kp-" + std::to_string(random()) + ".tmp");
    // 0666 lets the umask decide the permissions, as for any newly created file.
    temp = FileHandle(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    // A name already taken leaves temp empty, and the loop draws another number. Other errors
    // would recur, so they end the search at once.
    if (temp.get() < 0 && errno != EEXIST) return Failure{osError(errno)};
  }
  if (temp.get() < 0) return Failure{osError(EEXIST)};

  auto discard = [&tempPath](std::string cause) -> Status {
    ::unlink(tempPath.c_str());
    return Failure{std::move(cause)};
  };
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(temp.get(), existing.st_mode & 07777);
  if (auto filled = fill(temp.get()); !filled) return discard(filled.error());
  // Closing can report a write that failed late, so it must succeed before the rename makes the
  // new content visible.
  if (auto closed = temp.close(); !closed) return discard(closed.error());
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return discard(osError(errno));
  return success();
}

}  // namespace kp
