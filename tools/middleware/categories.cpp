/*
 * Looks a category value up by exact, case-sensitive comparison in a small fixed table and gives
 * its display label, or nothing when no entry matches.
 */
#include "categories.h"

#include <array>
#include <utility>

namespace kpmw {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCategories = {{
    {"design_error", "设计错误"},
    {"site_issue", "现场问题"},
    {"optimization", "优化建议"},
    {"spec_interpretation", "规范解读"},
}};

}  // namespace

std::optional<std::string_view> category_label(std::string_view value) {
  for (const auto& [known, label] : kCategories) {
    if (known == value) return label;
  }
  return std::nullopt;
}

}  // namespace kpmw
