// Low-level file operations shared by the file commands: an owning file
// descriptor, complete writes, streamed copies, whole-file reads and
// replacing a file without leaving a half-written one behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "outcome.h"

namespace kp {

// The system's description of an errno value.
std::string osError(int err);

// Owns one file descriptor and closes it.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int get() const { return fd_; }
  int release();
  // Closes now and reports a failed close (a write the system could not finish).
  Status close();

 private:
  int fd_ = -1;
};

// Opens an existing regular file for reading (without following it into a
// FIFO or device: those are refused, not waited on).
Outcome<FileHandle> openRegularFile(const std::filesystem::path& path);

// Writes all of `bytes`, resuming after partial writes and interruptions.
Status writeAll(int fd, std::string_view bytes);

// Copies from `from` to `to` in fixed-size chunks (never the whole file in memory).
// Returns the number of bytes copied.
Outcome<std::uint64_t> copyStream(int from, int to);

// Appends what `fd` holds to `bytes` until the end of the file or until
// `bytes` holds at least `upTo` bytes.
Status readInto(int fd, std::string& bytes, std::size_t upTo = std::string::npos);

// Reads a whole regular file.
Outcome<std::string> readWholeFile(const std::filesystem::path& path);

// Replaces `target` with what `fill` writes: the bytes go to a new temporary
// file beside it which is renamed over `target` only when complete. On any
// failure the temporary file is removed and an existing `target` stays as it was.
Status replaceFile(const std::filesystem::path& target, const std::function<Status(int fd)>& fill);

}  // namespace kp
