// Uploaded files on disk. Every file gets a generated name; it is written under a
// temporary name, synced and then renamed, so a reader never sees a partial file and
// a failed or interrupted write leaves nothing behind that is served.
#pragma once

#include <string>
#include <string_view>

#include "outcome.h"

namespace kpmw {

class FileStore {
 public:
  // Creates the folder when missing and removes temporary files left by a crash.
  static kp::Outcome<FileStore> open(const std::string& folder);

  // Writes the bytes as a new file named by random hex and the given extension
  // (already reduced by safe_extension). Returns the stored name.
  kp::Outcome<std::string> write(std::string_view extension, const char* data, size_t size);
  void remove(const std::string& stored_name) const;
  std::string path_of(const std::string& stored_name) const;

  // True for names that write() can have produced; anything else is never a path.
  static bool is_stored_name(std::string_view name);
  // The extension of a client's file name, lower-cased, when it is 1 to 10 ASCII
  // letters and digits; empty otherwise.
  static std::string safe_extension(std::string_view file_name);

 private:
  explicit FileStore(std::string folder) : folder_(std::move(folder)) {}
  std::string folder_;
};

}  // namespace kpmw
