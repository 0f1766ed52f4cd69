// The read-only HTML page that lists the public notes the service received.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace kpmw {

std::string html_escape(std::string_view text);

// The service's own uploads that a note body links to (absolute URLs under files_base),
// in order of appearance, each once, as stored names. kind_of sorts them into pictures
// and other files; links to names the service does not have are left out.
struct NoteMedia {
  std::vector<std::string> images;
  std::vector<std::string> others;
};
NoteMedia own_media_in(std::string_view body, std::string_view files_base,
                       const std::function<int(const std::string&)>& kind_of);

struct NotesPageInput {
  std::vector<Note> notes;
  int64_t private_count = 0;
  std::string files_base;  // absolute base of file URLs, ending in "/files/"
  // 1 for an image upload, 2 for another upload, 0 for a name the service does not have.
  std::function<int(const std::string&)> kind_of;
  // Milliseconds since 1970 as local time text.
  std::function<std::string(int64_t)> format_time;
};

std::string render_notes_page(const NotesPageInput& input);

}  // namespace kpmw
