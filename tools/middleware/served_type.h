// How an uploaded file is served back: its Content-Type, and whether a browser may show
// it in place or must download it.
#pragma once

#include <string>
#include <string_view>

namespace kpmw {

struct ServedType {
  std::string content_type;
  bool show_inline = false;
};

// Judged from the file's name and first bytes, never from the type the client declared:
// pictures, video, audio, PDF and plain text are shown in place; every other type is
// served as application/octet-stream for download, so an upload cannot become a page
// of this service.
ServedType served_type(std::string_view file_name, const char* data, size_t size);

}  // namespace kpmw
