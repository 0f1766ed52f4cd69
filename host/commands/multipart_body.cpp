#include "multipart_body.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace kp {
namespace {

// A name inside a quoted header parameter, encoded as browsers encode form
// names: a quote or a line break could otherwise end the header early.
std::string quotedName(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A header value given by a caller, without the control characters that
// could end the header or start another.
std::string headerValue(std::string_view value) {
  std::string out;
  for (const char c : value)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

}  // namespace

MultipartBody::MultipartBody(std::string boundary, MultipartFile file,
                             const std::vector<std::pair<std::string, std::string>>& fields)
    : boundary_(std::move(boundary)), file_(std::move(file)) {
  head_ = "--" + boundary_ + "\r\nContent-Disposition: form-data; name=" + quotedName(file_.field) +
          "; filename=" + quotedName(file_.fileName) +
          "\r\nContent-Type: " + headerValue(file_.mime) + "\r\n\r\n";
  tail_ = "\r\n";
  for (const auto& [name, value] : fields)
    tail_ += "--" + boundary_ + "\r\nContent-Disposition: form-data; name=" + quotedName(name) +
             "\r\n\r\n" + value + "\r\n";
  tail_ += "--" + boundary_ + "--\r\n";
}

std::string MultipartBody::contentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

Outcome<std::size_t> MultipartBody::read(std::span<char> buffer) {
  std::size_t filled = 0;
  // Copies from a piece of the body that starts at `start` (of the whole body).
  auto copyFrom = [&](std::string_view piece, std::uint64_t start) {
    if (at_ < start || at_ >= start + piece.size()) return;
    const std::size_t offset = static_cast<std::size_t>(at_ - start);
    const std::size_t n = std::min(piece.size() - offset, buffer.size() - filled);
    std::memcpy(buffer.data() + filled, piece.data() + offset, n);
    filled += n;
    at_ += n;
  };
  const std::uint64_t fileStart = head_.size();
  const std::uint64_t fileEnd = fileStart + file_.size;
  copyFrom(head_, 0);
  while (filled < buffer.size() && at_ >= fileStart && at_ < fileEnd) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() - filled, fileEnd - at_));
    auto got = file_.read(buffer.subspan(filled, want));
    if (!got) return Failure{got.error()};
    if (*got == 0) return Failure{"the file became shorter while it was sent"};
    filled += *got;
    at_ += *got;
  }
  copyFrom(tail_, fileEnd);
  return filled;
}

std::string randomBoundary() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string out(24, '-');
  for (int i = 0; i < 24; ++i) out += kHex[device() % 16];
  return out;
}

}  // namespace kp
