// The read-only HTML page that lists the public notes the service received.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace kpmw {

std::string html_escape(std::string_view text);

// The service's own uploads that a note body links to (absolute URLs under files_base),
// in order of appearance, each once. find_upload gives the record of a stored name;
// links to names the service does not have are left out.
struct NoteMedia {
  std::vector<Upload> images;
  std::vector<Upload> others;
};
using UploadLookup = std::function<std::optional<Upload>(const std::string&)>;
NoteMedia own_media_in(std::string_view body, std::string_view files_base,
                       const UploadLookup& find_upload);

struct NotesPageInput {
  std::vector<Note> notes;
  int64_t private_count = 0;
  std::string files_base;  // absolute base of file URLs, ending in "/files/"
  UploadLookup find_upload;
  // Milliseconds since 1970 as local time text.
  std::function<std::string(int64_t)> format_time;
};

std::string render_notes_page(const NotesPageInput& input);

}  // namespace kpmw
