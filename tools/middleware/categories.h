// The note categories the service accepts, with the labels it shows for them. The same
// values are used by the app; a value is only ever added or changed on both sides.
#pragma once

#include <optional>
#include <string_view>

namespace kpmw {

// The label of a known category value; nothing for any other text.
std::optional<std::string_view> category_label(std::string_view value);

}  // namespace kpmw
