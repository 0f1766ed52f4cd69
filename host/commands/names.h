// Name helpers for stored files. They accept both "/" and "\" as separators so
// that names coming from Windows machines (or typed by users) split the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kp {

// The part after the last "/" or "\" (the whole name when there is none).
std::string baseName(std::string_view name);
// The base name up to its last "."; the whole base name when it has no "." or
// when the only "." is its first character.
std::string fileStem(std::string_view name);
// From the last "." to the end, dot included; empty when there is no "." or the
// "." is the last character; ".env" counts wholly as extension.
std::string dotExtension(std::string_view name);
// stem + "_" + nanoseconds + extension, from the base name of `name`, made a
// name every system stores as given: where that text would not be one on
// Windows it becomes windowsSafeFileName of it (so "a:b.png" is stored as
// "a_b_<time>.png", "con.x.png" as "con_.x_<time>.png"), and a stem too long
// for a file name (255 bytes) is cut at a character boundary. Names that are
// valid everywhere come out exactly as stem + "_" + time + extension.
std::string timestampedName(std::string_view name, std::int64_t nanos);

// The most bytes a stored file name holds: the limit of Linux file systems,
// and within the 255 UTF-16 units of Windows ones.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Lower-cases the ASCII letters A-Z and leaves every other byte as it is.
std::string asciiLower(std::string_view text);

}  // namespace kp
