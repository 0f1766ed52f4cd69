// A multipart/form-data body (one file part, then plain fields) produced piece
// by piece as an HTTP client sends it: the part headers are small strings, the
// file's bytes come from its reader as they are asked for, so a large video
// goes out with a few kilobytes in memory. The length is known before the
// first byte, so the request carries a Content-Length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "http_client.h"

namespace kp {

struct MultipartFile {
  std::string field;     // the form field's name ("file")
  std::string fileName;  // the name the server is told (UTF-8)
  std::string mime;      // the part's Content-Type
  std::uint64_t size = 0;
  HttpBodyReader read;  // gives exactly `size` bytes
};

class MultipartBody {
 public:
  MultipartBody(std::string boundary, MultipartFile file,
                const std::vector<std::pair<std::string, std::string>>& fields);

  // "multipart/form-data; boundary=…"
  std::string contentType() const;
  std::uint64_t length() const { return head_.size() + file_.size + tail_.size(); }
  // The next bytes of the body; 0 at its end. Fails when the file's reader
  // fails or gives fewer bytes than its size promised.
  Outcome<std::size_t> read(std::span<char> buffer);

 private:
  std::string boundary_;
  std::string head_;  // up to the file's bytes
  std::string tail_;  // from the end of the file's bytes
  MultipartFile file_;
  std::uint64_t at_ = 0;  // bytes of the body given out so far
};

// A boundary of 24 random hexadecimal digits after dashes.
std::string randomBoundary();

}  // namespace kp
