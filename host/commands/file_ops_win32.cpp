// The Windows side of the file calls. Paths are UTF-16 at the system's edge
// (std::filesystem::path holds them so on Windows); every file is opened with
// CreateFileW and handed to the C runtime as a descriptor with
// _open_osfhandle, so that FileHandle stays an int on both systems. Reads and
// writes go to the handle behind the descriptor directly.
//
// Every file is opened with FILE_SHARE_READ | FILE_SHARE_WRITE |
// FILE_SHARE_DELETE: a file one of our commands reads can still be renamed,
// replaced or removed by another, as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "file_ops.h"
#include "path_text.h"
#include "windows_paths.h"

namespace kp {

namespace fs = std::filesystem;

std::string osError(int err) { return std::generic_category().message(err); }

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Classes of SetFileInformationByHandle from Windows 10 1709 on, by their
// documented values (the MinGW headers declare them only for newer targets).
const auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
const auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// The most one ReadFile or WriteFile call moves (their counts are 32-bit).
constexpr std::size_t kMaxTransfer = std::size_t(1) << 30;

std::string utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

// The system's words for a Windows error code, as UTF-8 without the final
// period and line break (the causes follow a prefix such as "Failed to …: ").
std::string windowsError(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text != nullptr) message = utf8FromWide(std::wstring_view(text, length));
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty()) message = "Windows error " + std::to_string(code);
  return message;
}

Failure lastError() { return Failure{windowsError(::GetLastError())}; }

bool startsWithExtendedPrefix(const std::wstring& path) {
  return path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' &&
         (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\';
}

// The form of `path` handed to the wide calls: absolute, as the system reads
// it (GetFullPathNameW applies the same rules CreateFileW would), and in the
// extended-length form "\\?\…" when it is too long for the plain one, so
// that folders nested beyond 260 characters work without the system-wide
// long-path switch.
std::wstring apiPath(const fs::path& path) {
  const std::wstring& native = path.native();
  if (native.empty() || startsWithExtendedPrefix(native)) return native;
  const DWORD needed = ::GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return native;
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(native.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return native;
  full.resize(written);
  // CreateDirectoryW stops at 248 (room for an 8.3 name below it).
  if (full.size() < MAX_PATH - 12) return full;
  const bool drive = full.size() >= 3 && full[1] == L':' && (full[2] == L'\\' || full[2] == L'/');
  if (drive) return L"\\\\?\\" + full;
  const bool unc =
      full.size() > 2 && full[0] == L'\\' && full[1] == L'\\' && full[2] != L'?' && full[2] != L'.';
  if (unc) return L"\\\\?\\UNC\\" + full.substr(2);
  return full;
}

// Windows opens a device for these names in any folder (older versions) or
// would create a file that other programs cannot open: refused for every name
// this side creates.
Status refuseDeviceName(const fs::path& path) {
  const std::string name = pathText(path.filename());
  if (isReservedDeviceName(name))
    return Failure{"the name " + name + " is reserved for a device on Windows"};
  return success();
}

// Owns a HANDLE until it becomes a descriptor.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&&) = delete;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

OwnedHandle openHandle(const fs::path& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  const std::wstring api = apiPath(path);
  return OwnedHandle(::CreateFileW(api.c_str(), access, kShareAll, nullptr, disposition,
                                   flags | FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Refuses what is not a file on a disk: folders (opened only to be told
// apart), consoles, pipes and the device names.
Status requireRegularFile(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return Failure{"not a regular file"};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return lastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Failure{osError(EISDIR)};
  return success();
}

Outcome<FileHandle> descriptorFor(OwnedHandle handle, int crtFlags) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), crtFlags | _O_BINARY);
  if (fd < 0) return Failure{osError(EMFILE)};
  handle.release();  // the descriptor owns it now
  return FileHandle(fd);
}

Outcome<HANDLE> handleOf(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  if (handle == -1 || handle == -2) return Failure{osError(EBADF)};
  return reinterpret_cast<HANDLE>(handle);
}

// Virus scanners and indexers open new files for a moment; a rename that
// meets one of them succeeds a little later.
bool isBriefLock(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

template <typename Attempt>
bool retryingBriefLocks(Attempt attempt) {
  for (int round = 0;; ++round) {
    if (attempt()) return true;
    if (round == 20 || !isBriefLock(::GetLastError())) return false;
    const DWORD error = ::GetLastError();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ::SetLastError(error);
  }
}

// The path a link leads to, for a path that is a link; the path itself otherwise.
fs::path followedIfLink(const fs::path& path) {
  const std::wstring api = apiPath(path);
  const DWORD attributes = ::GetFileAttributesW(api.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  OwnedHandle target(::CreateFileW(api.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!target.valid()) return path;
  std::wstring final(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(target.get(), final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= final.size()) return path;
  final.resize(length);
  return fs::path(final);
}

// Opens `path` for writing as a new file with the access a rename by handle needs.
Outcome<std::optional<FileHandle>> createNew(const fs::path& path, DWORD extraAccess) {
  if (auto refused = refuseDeviceName(path); !refused) return Failure{refused.error()};
  OwnedHandle handle = openHandle(path, GENERIC_WRITE | extraAccess, CREATE_NEW);
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
      return std::optional<FileHandle>();
    return Failure{windowsError(error)};
  }
  if (auto regular = requireRegularFile(handle.get()); !regular) return Failure{regular.error()};
  auto fd = descriptorFor(std::move(handle), 0);
  if (!fd) return Failure{fd.error()};
  return std::optional<FileHandle>(std::move(*fd));
}

// Renames the open file to `target` by its handle, replacing an existing file
// in one step even while another program reads that file (POSIX rename
// semantics, Windows 10 1709 and later). False where the system or file
// system does not offer it, with nothing changed.
bool renameByHandleReplacing(HANDLE handle, const fs::path& target) {
  const std::wstring name = apiPath(target);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  return ::SetFileInformationByHandle(handle, kFileRenameInfoEx, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

// The path of an open file as the file system holds it: links followed, long
// names for 8.3 ones, letter case as stored. Wine's GetFinalPathNameByHandleW
// cannot give paths beyond 260 characters; there the path it was opened by
// serves, provided no part of it is a link, with its short names made long.
std::optional<std::wstring> finalPathOf(HANDLE handle, const std::wstring& openedAs) {
  std::wstring final(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length > 0 && length < final.size()) {
    final.resize(length);
    return final;
  }
  for (std::size_t cut = openedAs.find(L'\\', 4); cut != std::wstring::npos;
       cut = openedAs.find(L'\\', cut + 1)) {
    const DWORD attributes = ::GetFileAttributesW(openedAs.substr(0, cut).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return std::nullopt;
  }
  const DWORD attributes = ::GetFileAttributesW(openedAs.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return std::nullopt;
  std::wstring longForm(32768, L'\0');
  const DWORD longLength =
      ::GetLongPathNameW(openedAs.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
  if (longLength == 0 || longLength >= longForm.size()) return openedAs;
  longForm.resize(longLength);
  return longForm;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::_close(fd_);
}

int FileHandle::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

Status FileHandle::close() {
  if (fd_ < 0) return success();
  if (::_close(release()) != 0) return Failure{osError(errno)};
  return success();
}

Outcome<FileHandle> openRegularFile(const fs::path& path) {
  // Backup semantics lets a folder open too, so that it is refused as a
  // folder rather than with "access denied".
  OwnedHandle handle = openHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!handle.valid()) return lastError();
  if (auto regular = requireRegularFile(handle.get()); !regular) return Failure{regular.error()};
  return descriptorFor(std::move(handle), _O_RDONLY);
}

Outcome<std::optional<FileHandle>> createNewFile(const fs::path& path) {
  return createNew(path, 0);
}

Outcome<FileHandle> openExistingForWriting(const fs::path& path) {
  OwnedHandle handle = openHandle(path, GENERIC_WRITE, OPEN_EXISTING);
  if (!handle.valid()) return lastError();
  if (auto regular = requireRegularFile(handle.get()); !regular) return Failure{regular.error()};
  return descriptorFor(std::move(handle), 0);
}

Outcome<FileHandle> openForOverwrite(const fs::path& path) {
  if (auto refused = refuseDeviceName(path); !refused) return Failure{refused.error()};
  // The link itself is opened, and refused, rather than the file it leads to.
  OwnedHandle handle = openHandle(path, GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!handle.valid()) return lastError();
  if (auto regular = requireRegularFile(handle.get()); !regular) return Failure{regular.error()};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) return lastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return Failure{osError(ELOOP)};
  if (!::SetEndOfFile(handle.get())) return lastError();  // the position is at the start
  return descriptorFor(std::move(handle), 0);
}

Outcome<FileHandle> openForAppend(const fs::path& path) {
  if (auto refused = refuseDeviceName(path); !refused) return Failure{refused.error()};
  // Append access without write access: the system puts every write at the
  // end of the file as one piece, also when other processes append too.
  OwnedHandle handle = openHandle(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
  if (!handle.valid()) return lastError();
  if (auto regular = requireRegularFile(handle.get()); !regular) return Failure{regular.error()};
  return descriptorFor(std::move(handle), _O_APPEND);
}

Status removeFile(const fs::path& path) {
  // The link itself is removed, never what it leads to.
  OwnedHandle handle =
      openHandle(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, OPEN_EXISTING,
                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (!handle.valid()) return lastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) return lastError();
  const DWORD attributes = info.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return Failure{osError(EISDIR)};
  // The name goes at once, also while another program still reads the file,
  // and a read-only file goes all the same (Windows 10 1709 and later).
  FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE |
                                 FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                                 FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE};
  if (::SetFileInformationByHandle(handle.get(), kFileDispositionInfoEx, &posix, sizeof posix))
    return success();
  // Older systems and file systems: deleted when the last handle closes; a
  // read-only file loses that attribute first.
  FILE_DISPOSITION_INFO classic{TRUE};
  if (::SetFileInformationByHandle(handle.get(), FileDispositionInfo, &classic, sizeof classic))
    return success();
  const DWORD error = ::GetLastError();
  if (error != ERROR_ACCESS_DENIED || !(attributes & FILE_ATTRIBUTE_READONLY))
    return Failure{windowsError(error)};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic))
    return lastError();
  basic.FileAttributes = (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic))
    return Failure{windowsError(error)};
  if (::SetFileInformationByHandle(handle.get(), FileDispositionInfo, &classic, sizeof classic))
    return success();
  const DWORD second = ::GetLastError();
  basic.FileAttributes = attributes;
  (void)::SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic);
  return Failure{windowsError(second)};
}

Outcome<bool> renameNoReplace(const fs::path& from, const fs::path& to) {
  if (auto refused = refuseDeviceName(to); !refused) return Failure{refused.error()};
  const std::wstring source = apiPath(from), target = apiPath(to);
  // Without MOVEFILE_REPLACE_EXISTING the file system refuses an existing
  // name in the same step as it renames; without MOVEFILE_COPY_ALLOWED it
  // never copies.
  if (retryingBriefLocks([&] { return ::MoveFileExW(source.c_str(), target.c_str(), 0) != 0; }))
    return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  return Failure{windowsError(error)};
}

Status syncFile(int fd) {
  auto handle = handleOf(fd);
  if (!handle) return Failure{handle.error()};
  if (::FlushFileBuffers(*handle)) return success();
  const DWORD error = ::GetLastError();
  // Consoles and pipes have nothing to put on a disk.
  if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return success();
  return Failure{windowsError(error)};
}

Status syncDirectory(const fs::path& dir) {
  // NTFS flushes a folder's entries through a handle to the folder opened for
  // writing. Where it cannot (other file systems, a folder the user may not
  // write), the journal of the file system is all there is: not a failure.
  OwnedHandle folder =
      openHandle(dir, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!folder.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) return success();
    return Failure{windowsError(error)};
  }
  if (::FlushFileBuffers(folder.get())) return success();
  const DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION ||
      error == ERROR_INVALID_PARAMETER)
    return success();
  return Failure{windowsError(error)};
}

Status syncFileSystemOf(const fs::path& dir) {
  // Flushing a whole volume needs administrator rights on Windows, so the
  // files of a batch are put on the disk one by one (syncBatchFile) and there
  // is nothing left to do here but check that the folder is there.
  const std::wstring api = apiPath(dir);
  const DWORD attributes = ::GetFileAttributesW(api.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Failure{osError(ENOTDIR)};
  return success();
}

Status syncBatchFile(int fd) { return syncFile(fd); }

Outcome<FileIdentity> fileIdentity(const FileHandle& file) {
  auto handle = handleOf(file.get());
  if (!handle) return Failure{handle.error()};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(*handle, &info)) return lastError();
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

Outcome<std::size_t> readSome(const FileHandle& file, char* buffer, std::size_t size) {
  auto handle = handleOf(file.get());
  if (!handle) return Failure{handle.error()};
  DWORD read = 0;
  if (::ReadFile(*handle, buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &read, nullptr))
    return static_cast<std::size_t>(read);
  const DWORD error = ::GetLastError();
  // The writing end of a pipe closed: the end of what it sends.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return std::size_t{0};
  return Failure{windowsError(error)};
}

Outcome<std::size_t> readAt(const FileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size) {
  auto handle = handleOf(file.get());
  if (!handle) return Failure{handle.error()};
  // A read at an offset moves the position of a handle opened for plain
  // (not overlapped) reads: it is put back afterwards.
  LARGE_INTEGER zero{}, position{};
  if (!::SetFilePointerEx(*handle, zero, &position, FILE_CURRENT)) return lastError();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const bool ok = ::ReadFile(*handle, buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)),
                             &read, &at) != 0;
  const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
  ::SetFilePointerEx(*handle, position, nullptr, FILE_BEGIN);
  if (ok || error == ERROR_HANDLE_EOF) return static_cast<std::size_t>(ok ? read : 0);
  return Failure{windowsError(error)};
}

Status seekTo(int fd, std::uint64_t offset) {
  auto handle = handleOf(fd);
  if (!handle) return Failure{handle.error()};
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
      !::SetFilePointerEx(*handle, to, nullptr, FILE_BEGIN))
    return offset > static_cast<std::uint64_t>(INT64_MAX) ? Failure{osError(EINVAL)} : lastError();
  return success();
}

Outcome<std::FILE*> readingStream(FileHandle file) {
  std::FILE* stream = ::_fdopen(file.get(), "rb");
  if (stream == nullptr) return Failure{osError(errno)};
  file.release();  // the stream owns the descriptor now
  return stream;
}

std::tm localTime(std::int64_t unixNanos) {
  const std::time_t seconds = static_cast<std::time_t>(unixNanos / 1'000'000'000);
  std::tm local{};
  ::localtime_s(&local, &seconds);
  return local;
}

Status writeAll(int fd, std::string_view bytes) {
  auto handle = handleOf(fd);
  if (!handle) return Failure{handle.error()};
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    if (!::WriteFile(*handle, bytes.data(), want, &written, nullptr)) return lastError();
    if (written == 0) return Failure{osError(EIO)};
    bytes.remove_prefix(written);
  }
  return success();
}

Outcome<std::uint64_t> copyStream(int from, int to) {
  auto source = handleOf(from);
  if (!source) return Failure{source.error()};
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char> buffer(kChunk);
  std::uint64_t total = 0;
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(*source, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return total;
      return Failure{windowsError(error)};
    }
    if (read == 0) return total;
    auto written = writeAll(to, std::string_view(buffer.data(), read));
    if (!written) return Failure{written.error()};
    total += read;
  }
}

Status readInto(int fd, std::string& bytes, std::size_t upTo) {
  auto handle = handleOf(fd);
  if (!handle) return Failure{handle.error()};
  char buffer[64 * 1024];
  while (bytes.size() < upTo) {
    const std::size_t want = std::min(sizeof buffer, upTo - bytes.size());
    DWORD read = 0;
    if (!::ReadFile(*handle, buffer, static_cast<DWORD>(want), &read, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      return Failure{windowsError(error)};
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  return success();
}

Outcome<std::string> readWholeFile(const fs::path& path) {
  auto file = openRegularFile(path);
  if (!file) return Failure{file.error()};
  std::string bytes;
  if (auto identity = fileIdentity(*file)) bytes.reserve(static_cast<std::size_t>(identity->size));
  if (auto read = readInto(file->get(), bytes); !read) return Failure{read.error()};
  return bytes;
}

// The new content is renamed over the target by the temporary file's own
// handle with POSIX semantics where the system offers it: one step, and it
// succeeds while another program reads the old file (which keeps reading the
// old content). Elsewhere MoveFileExW with MOVEFILE_REPLACE_EXISTING, also one
// rename in the file system. ReplaceFileW is not used: it keeps the old file's
// attributes and streams but works in several steps, fails for a target that
// does not exist yet, and can leave the target under a backup name when it
// fails in between.
Status replaceFile(const fs::path& requested, const std::function<Status(int fd)>& fill) {
  // Writing to a link replaces the file it leads to, not the link.
  fs::path target = followedIfLink(requested);
  if (auto refused = refuseDeviceName(target); !refused) return refused;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";

  std::mt19937_64 random(std::random_device{}());
  FileHandle temp;
  fs::path tempPath;
  for (int attempt = 0; attempt < 16 && temp.get() < 0; ++attempt) {
    tempPath = dir / (L"." + target.filename().native() + L".kp-" +
                      std::to_wstring(random() & 0xffffffffu) + L".tmp");
    auto created = createNew(tempPath, DELETE);
    if (!created) return Failure{created.error()};
    if (*created) temp = std::move(**created);
  }
  if (temp.get() < 0) return Failure{osError(EEXIST)};

  auto discard = [&](std::string cause) -> Status {
    temp = FileHandle();
    (void)removeFile(tempPath);
    return Failure{std::move(cause)};
  };
  if (auto filled = fill(temp.get()); !filled) return discard(filled.error());
  // The content is on the disk before the name leads to it.
  if (auto synced = syncFile(temp.get()); !synced) return discard(synced.error());
  auto handle = handleOf(temp.get());
  if (!handle) return discard(handle.error());
  if (renameByHandleReplacing(*handle, target)) return temp.close();
  if (auto closed = temp.close(); !closed) return discard(closed.error());
  const std::wstring from = apiPath(tempPath), to = apiPath(target);
  if (!retryingBriefLocks([&] {
        return ::MoveFileExW(from.c_str(), to.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      }))
    return discard(windowsError(::GetLastError()));
  return success();
}

std::optional<fs::path> resolvePath(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::wstring full = apiPath(path);
  if (full.empty()) return std::nullopt;
  // The longest part that exists is resolved by the system: links, 8.3 short
  // names and letter case as the file system holds them. The rest is appended
  // as GetFullPathNameW left it (it has no "." or ".." parts).
  std::vector<std::wstring> missing;
  for (;;) {
    OwnedHandle handle(::CreateFileW(full.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle.valid()) {
      auto final = finalPathOf(handle.get(), full);
      if (!final) return std::nullopt;
      fs::path resolved = pathFromText(withoutExtendedPrefix(utf8FromWide(*final)));
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) resolved /= *it;
      return resolved;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return std::nullopt;
    const auto cut = full.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut + 1 >= full.size()) return std::nullopt;
    std::wstring name = full.substr(cut + 1);
    if (name == L"." || name == L"..") return std::nullopt;
    missing.push_back(std::move(name));
    full.erase(cut);
    // A root without its separator ("C:") names the current folder of that drive.
    if (full.size() == 2 || full.ends_with(L":") || full.ends_with(L"?")) full += L'\\';
  }
}

bool isStrictlyBelow(const fs::path& path, const fs::path& dir) {
  return windowsPathStrictlyBelow(pathText(path), pathText(dir));
}

std::optional<fs::path> pathFromSegments(const std::vector<std::string>& segments) {
  auto path = windowsPathFromSegments(segments);
  if (!path) return std::nullopt;
  return pathFromText(*path);
}

}  // namespace kp
