// Whether the window composites the page on the GPU. Where no GPU can do it
// (a virtual machine or a remote desktop without one), compositing runs on a
// software renderer: every frame costs more, and the first use of an effect
// costs seconds (closing a dialog over its blurred backdrop froze the window
// for 1.5–3.5 s on such a machine). The page is then drawn without it: the
// same page, but for the blur behind a dialog, which the webview then leaves
// out (the dim stays).
#pragma once

#include <optional>
#include <string_view>

namespace kp {

struct RenderingFacts {
  // KESTRELPAD_COMPOSITING, when set: "1" composites, "0" does not, whatever
  // the machine has (for a machine the check below reads wrongly).
  std::optional<std::string_view> choice;
  // LIBGL_ALWAYS_SOFTWARE, when set: Mesa's switch to its software renderer.
  std::optional<std::string_view> alwaysSoftware;
  // WEBKIT_DISABLE_COMPOSITING_MODE, when set: the webview's own switch.
  std::optional<std::string_view> compositingDisabled;
  // Whether the system has a GPU device: a DRM render node or card, or the
  // device of NVIDIA's own driver.
  bool gpuDevice = false;
};

// True when the page is to be composited on the GPU.
bool useCompositing(const RenderingFacts& facts);

}  // namespace kp
