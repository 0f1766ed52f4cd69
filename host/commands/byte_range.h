// The part of a file a Range request asks for ("bytes=500-999", "bytes=500-",
// "bytes=-500"), as a video player asks when it seeks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace kp {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
  bool operator==(const ByteRange&) const = default;
};

// No range asked for (answer the whole file), the range to answer (206), or
// one that lies outside the file (416).
struct WholeFile {
  bool operator==(const WholeFile&) const = default;
};
struct Unsatisfiable {
  bool operator==(const Unsatisfiable&) const = default;
};
using RangeAnswer = std::variant<WholeFile, ByteRange, Unsatisfiable>;

// Reads `header` (the Range header's value, nullopt when absent) for a file of
// `size` bytes. The answer holds at most `maxLength` bytes: a player asking
// for "the rest" gets the next part and asks again. Forms this does not
// take (several ranges, other units, malformed numbers) answer the whole
// file, as a server may.
RangeAnswer answerRange(std::optional<std::string_view> header, std::uint64_t size,
                        std::uint64_t maxLength);

}  // namespace kp
