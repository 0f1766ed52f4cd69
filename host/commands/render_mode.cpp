#include "render_mode.h"

namespace kp {
namespace {

// An environment switch counts as on unless it is empty or "0", the way Mesa
// and the webview read theirs.
bool switchedOn(const std::optional<std::string_view>& value) {
  return value && !value->empty() && *value != "0";
}

}  // namespace

bool useCompositing(const RenderingFacts& facts) {
  if (facts.choice == "1") return true;
  if (facts.choice == "0") return false;
  if (switchedOn(facts.compositingDisabled) || switchedOn(facts.alwaysSoftware)) return false;
  return facts.gpuDevice;
}

}  // namespace kp
