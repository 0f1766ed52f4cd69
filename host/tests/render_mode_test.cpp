/*
 * Runs useCompositing over a table of environment switches and GPU presence. The program's own
 * switch is looked at first, then the two that ask for software rendering or for no compositing,
 * and the GPU decides when none of them settles it.
 */
#include "render_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kp {
namespace {

TEST(RenderMode, CompositesWithAGpuUnlessASwitchSaysOtherwise) {
  const std::optional<std::string_view> unset;
  struct Case {
    std::optional<std::string_view> choice;
    std::optional<std::string_view> alwaysSoftware;
    std::optional<std::string_view> compositingDisabled;
    bool gpu;
    bool composite;
  };
  // For the two foreign switches "0" counts as not set: with a GPU compositing stays on, and
  // without one it stays off. They can only turn it off, while the program's own switch works both
  // ways.
  const Case cases[] = {
      {unset, unset, unset, true, true},
      {unset, unset, unset, false, false},  // no GPU: Mesa would render in software
      {unset, "1", unset, true, false},
      {unset, "true", unset, true, false},
      {unset, "0", unset, true, true},
      {unset, "", unset, true, true},
      {unset, unset, "1", true, false},
      {unset, unset, "0", true, true},
      {unset, unset, "0", false, false},
      // The program's own switch decides over everything else.
      {"1", unset, unset, false, true},
      {"1", "1", "1", false, true},
      {"0", unset, unset, true, false},
      {"yes", unset, unset, false, false},  // not a choice: the machine decides
  };
  // The rows have no names, so a failure prints all four inputs to identify the one at fault.
  for (const auto& c : cases)
    EXPECT_EQ(useCompositing({c.choice, c.alwaysSoftware, c.compositingDisabled, c.gpu}),
              c.composite)
        << "KESTRELPAD_COMPOSITING=" << c.choice.value_or("(unset)")
        << " LIBGL_ALWAYS_SOFTWARE=" << c.alwaysSoftware.value_or("(unset)")
        << " WEBKIT_DISABLE_COMPOSITING_MODE=" << c.compositingDisabled.value_or("(unset)")
        << " gpu=" << c.gpu;
}

}  // namespace
}  // namespace kp
