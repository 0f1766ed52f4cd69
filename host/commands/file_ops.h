// The operating system's file calls, for every command: an owning file
// descriptor, opening and creating files, complete writes, streamed copies,
// whole-file reads, replacing a file without leaving a half-written one
// behind, and the local time. The other command files make no system calls of
// their own, so a port to another system replaces this file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace kp {

// The description of a C library error number (errno: EEXIST, EISDIR, …), the
// same words on every system. The Windows side describes its own system
// error codes itself; callers only ever pass errno values.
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

// Creates `path` as a new, empty file open for writing; nullopt when a file of
// that name exists already (two writers never share a new file).
Outcome<std::optional<FileHandle>> createNewFile(const std::filesystem::path& path);

// Opens an existing file for writing without changing it (and without waiting
// on a FIFO): proof that it may be replaced.
Outcome<FileHandle> openExistingForWriting(const std::filesystem::path& path);

// Opens an existing file for writing from its start, emptied; a symbolic link
// is refused rather than followed.
Outcome<FileHandle> openForOverwrite(const std::filesystem::path& path);

// Opens `path` for appending, creating it when missing: every write lands at
// the end as one piece, also when other processes append at the same time.
Outcome<FileHandle> openForAppend(const std::filesystem::path& path);

// Removes a file or a link; never a folder.
Status removeFile(const std::filesystem::path& path);

// Gives the file `from` the name `to` in one step, unless `to` exists: false
// then, and nothing changes. Both lie in the same folder.
Outcome<bool> renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Waits until what was written to `fd` is on the disk (a power cut keeps it).
Status syncFile(int fd);

// Waits until the names created or removed in `dir` are on the disk.
Status syncDirectory(const std::filesystem::path& dir);

// Puts everything written to the file system that holds `dir` on the disk, in
// one call: the content of many new files at the cost of one sync. Where the
// system allows that only to administrators (Windows), each file of such a
// batch is put on the disk by syncBatchFile instead and this only checks
// that `dir` is a folder.
Status syncFileSystemOf(const std::filesystem::path& dir);

// Called for each file of a batch before it is closed: puts its content on
// the disk where syncFileSystemOf cannot (Windows); nothing where it can.
Status syncBatchFile(int fd);

// What tells one file from another, and its size now.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  bool sameFile(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};
Outcome<FileIdentity> fileIdentity(const FileHandle& file);

// Reads at most `size` bytes, resuming after interruptions; 0 at the end.
Outcome<std::size_t> readSome(const FileHandle& file, char* buffer, std::size_t size);

// Reads at most `size` bytes starting at `offset` without moving the file's
// own position; 0 at or beyond the end.
Outcome<std::size_t> readAt(const FileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size);

// Moves the position of `fd` (where the next read or write happens) to
// `offset` bytes from the start.
Status seekTo(int fd, std::uint64_t offset);

// Hands the descriptor over to a C stream opened for binary reading.
Outcome<std::FILE*> readingStream(FileHandle file);

// The calendar time in this machine's time zone of a moment given in
// nanoseconds since 1970 (UTC).
std::tm localTime(std::int64_t unixNanos);

// Writes all of `bytes`, resuming after partial writes and interruptions.
Status writeAll(int fd, std::string_view bytes);

// Copies from `from` to `to` from their current offsets: within the kernel
// where the system can, else in fixed-size chunks (never the whole file in
// memory). Returns the number of bytes copied.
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

// `path` made absolute, with ".", ".." and links resolved by the system as far
// as it exists and the rest appended; on Windows also in the letter case and
// with the long names the file system holds. nullopt for an empty path or one
// that cannot be resolved.
std::optional<std::filesystem::path> resolvePath(const std::filesystem::path& path);

// True when the resolved path `path` lies strictly inside the resolved folder
// `dir`, with names compared as this system compares them (on Windows without
// regard to ASCII letter case).
bool isStrictlyBelow(const std::filesystem::path& path, const std::filesystem::path& dir);

// The absolute path of this system named by the decoded segments of a media
// address ("home", "me", "a.png" -> /home/me/a.png; "C:", "Users", "a.png" ->
// C:\Users\a.png); nullopt when they form none.
std::optional<std::filesystem::path> pathFromSegments(const std::vector<std::string>& segments);

}  // namespace kp
