// Owning wrappers for libzip handles and the text of a libzip error, shared by
// the note package writer and reader.
#pragma once

#include <zip.h>

#include <memory>
#include <string>

namespace kp::zipper {

struct ArchiveDiscard {
  // Closing without writing: a written archive is finished with zip_close and released.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct EntryClose {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;
using Source = std::unique_ptr<zip_source_t, SourceFree>;
using Entry = std::unique_ptr<zip_file_t, EntryClose>;

// A zip_error_t on the stack, initialised and finalised with its scope.
class Error {
 public:
  Error() { zip_error_init(&error_); }
  // The error that a libzip function reported as a ZIP_ER_* code.
  explicit Error(int code) { zip_error_init_with_code(&error_, code); }
  ~Error() { zip_error_fini(&error_); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  zip_error_t* get() { return &error_; }
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

// The description of an archive's last error.
inline std::string archiveErrorText(zip_t* archive) { return zip_strerror(archive); }
// The description of an opened entry's last error.
inline std::string entryErrorText(zip_file_t* entry) { return zip_file_strerror(entry); }

}  // namespace kp::zipper
