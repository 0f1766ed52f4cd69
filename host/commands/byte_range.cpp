/*
 * Parses a Range value in steps: blanks and the unit go first, then the text is split at its first
 * dash, and an empty left side selects the "last N bytes" form. Malformed text falls back to the
 * whole file, while a well-formed range is then measured against the file size. The length cap
 * comes last, so it applies to both forms.
 */
#include "byte_range.h"

#include <algorithm>
#include <charconv>

namespace kp {
namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits that fit 64 bits; "12x" is refused rather than read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RangeAnswer answerRange(std::optional<std::string_view> header, std::uint64_t size,
                        std::uint64_t maxLength) {
  if (!header) return WholeFile{};
  std::string_view value = trimmed(*header);
  if (!value.starts_with("bytes=")) return WholeFile{};
  value = trimmed(value.substr(6));
  if (value.find(',') != std::string_view::npos) return WholeFile{};
  const auto dash = value.find('-');
  if (dash == std::string_view::npos) return WholeFile{};
  const std::string_view from = trimmed(value.substr(0, dash));
  const std::string_view to = trimmed(value.substr(dash + 1));
  ByteRange range;
  if (from.empty()) {
    // The last N bytes.
    auto suffix = number(to);
    if (!suffix) return WholeFile{};
    if (*suffix == 0 || size == 0) return Unsatisfiable{};
    // The min keeps the subtraction from wrapping: "bytes=-500" on a 200-byte file gives 0 to 199.
    range.first = size - std::min(*suffix, size);
    range.last = size - 1;
  } else {
    auto first = number(from);
    if (!first) return WholeFile{};
    std::optional<std::uint64_t> last;
    if (!to.empty()) {
      last = number(to);
      if (!last || *last < *first) return WholeFile{};
    }
    // Also catches an empty file, so size - 1 below cannot wrap.
    if (*first >= size) return Unsatisfiable{};
    range.first = *first;
    range.last = std::min(last.value_or(size - 1), size - 1);
  }
  // A maxLength of 0 means no cap. With a cap of 1000, "bytes=500-" on 10000 bytes gives 500 to
  // 1499.
  if (maxLength > 0 && range.length() > maxLength) range.last = range.first + maxLength - 1;
  return range;
}

}  // namespace kp
