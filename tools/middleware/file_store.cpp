/*
 * Keeps uploaded bytes in one flat folder under random names. Opening the store deletes leftover
 * temporary files, so it must not run while another process is writing to the same folder. A write
 * goes through a temporary file, a sync, a rename and a sync of the folder, then returns the
 * generated name. Callers keep that name as their key, and the name check decides which strings
 * removal may turn into a path.
 */
#include "file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "secrets.h"

namespace kpmw {

namespace {

// The leading dot is no hex digit, so is_stored_name() refuses a temporary name.
constexpr std::string_view kTempPrefix = ".part-";
constexpr size_t kNameHexDigits = 32;

std::string errno_text() { return std::strerror(errno); }

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The rename survives a power loss only once the folder itself is synced. A failure is ignored, as
// the file is already in place.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

kp::Outcome<FileStore> FileStore::open(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return kp::fail("Failed to create " + folder + ": ", error.message());
  DIR* dir = opendir(folder.c_str());
  if (!dir) return kp::fail("Failed to open " + folder + ": ", errno_text());
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, kTempPrefix.size()) == kTempPrefix) {
      unlink((folder + "/" + std::string(name)).c_str());
    }
  }
  closedir(dir);
  return FileStore(folder);
}

kp::Outcome<std::string> FileStore::write(std::string_view extension, const char* data,
                                          size_t size) {
  std::string name = random_hex(kNameHexDigits / 2);
  if (!extension.empty()) {
    name += '.';
    name += extension;
  }
  const std::string final_path = path_of(name);
  const std::string temp_path = folder_ + "/" + std::string(kTempPrefix) + name;

  int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return kp::fail("Failed to create file: ", errno_text());
  // The error text is taken first, because close() and unlink() may overwrite errno.
  auto abandon = [&](const char* step) {
    std::string why = errno_text();
    if (fd >= 0) close(fd);
    unlink(temp_path.c_str());
    return kp::fail(step, why);
  };

  size_t written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("Failed to write file: ");
    }
    written += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return abandon("Failed to sync file: ");
  int closed = close(fd);
  // The descriptor is gone even when close() reports an error, so abandon() must not close it
  // again.
  fd = -1;
  if (closed != 0) return abandon("Failed to close file: ");
  // The generated name is new (128 random bits); link() would refuse an existing one,
  // but rename() is what makes the complete file appear at once.
  if (rename(temp_path.c_str(), final_path.c_str()) != 0) return abandon("Failed to store file: ");
  sync_folder(folder_);
  return name;
}

void FileStore::remove(const std::string& stored_name) const {
  if (is_stored_name(stored_name)) unlink(path_of(stored_name).c_str());
}

std::string FileStore::path_of(const std::string& stored_name) const {
  return folder_ + "/" + stored_name;
}

bool FileStore::is_stored_name(std::string_view name) {
  if (name.size() < kNameHexDigits) return false;
  for (size_t i = 0; i < kNameHexDigits; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // After the 32 digits comes nothing, or a dot and 1 to 10 lower-case letters or digits: ".jpg"
  // passes, "." and ".JPG" do not.
  std::string_view rest = name.substr(kNameHexDigits);
  if (rest.empty()) return true;
  if (rest[0] != '.' || rest.size() < 2 || rest.size() > 11) return false;
  for (char c : rest.substr(1)) {
    if (!is_alnum(c) || (c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

// Only the text after the last dot counts: "a.tar.GZ" gives "gz", while "photo." and "README" give
// an empty string.
std::string FileStore::safe_extension(std::string_view file_name) {
  size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view ext = file_name.substr(dot + 1);
  if (ext.empty() || ext.size() > 10) return {};
  std::string lower;
  for (char c : ext) {
    if (!is_alnum(c)) return {};
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower;
}

}  // namespace kpmw
