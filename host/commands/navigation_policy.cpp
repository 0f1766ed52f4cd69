#include "navigation_policy.h"

#include <algorithm>

#include "names.h"

namespace kp {
namespace {

std::string schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  return asciiLower(url.substr(0, colon));
}

}  // namespace

bool isExternalWebAddress(std::string_view url) {
  const std::string scheme = schemeOf(url);
  const std::string_view rest = url.substr(std::min(url.size(), scheme.size() + 1));
  if (scheme == "mailto") return !rest.empty();
  return (scheme == "http" || scheme == "https") && rest.starts_with("//") && rest.size() > 2;
}

MainFrameGuard::MainFrameGuard(std::string entryUrl) : entryUrl_(std::move(entryUrl)) {
  const auto authority = entryUrl_.find("://");
  const auto path = entryUrl_.find('/', authority == std::string::npos ? 0 : authority + 3);
  appPrefix_ = path == std::string::npos ? entryUrl_ + "/" : entryUrl_.substr(0, path + 1);
}

bool MainFrameGuard::isAppAddress(std::string_view url) const {
  return url.size() >= appPrefix_.size() &&
         asciiLower(url.substr(0, appPrefix_.size())) == asciiLower(appPrefix_);
}

NavigationVerdict MainFrameGuard::decide(const NavigationRequest& request) const {
  const std::string scheme = schemeOf(request.url);
  const bool external = isExternalWebAddress(request.url) && !isAppAddress(request.url);
  switch (request.stage) {
    case NavigationStage::NewWindow:
      // No second window: web addresses go to the browser, the rest nowhere.
      return external ? NavigationVerdict::OpenInBrowser : NavigationVerdict::Refuse;
    case NavigationStage::Action:
      // Clicked web links, in the page or in an embedded page, open in the browser.
      if (request.linkClicked && external) return NavigationVerdict::OpenInBrowser;
      if (scheme == "mailto") return NavigationVerdict::OpenInBrowser;
      // No frame reads local files.
      if (scheme == "file") return NavigationVerdict::Refuse;
      // Which frame navigates is told only with the response.
      return NavigationVerdict::Allow;
    case NavigationStage::Response:
      if (!request.mainFrame) return NavigationVerdict::Allow;
      if (entryAdmitted_ && request.url == entryUrl_) return NavigationVerdict::Allow;
      return NavigationVerdict::Refuse;
  }
  return NavigationVerdict::Refuse;
}

bool MainFrameGuard::committed(std::string_view url) {
  if (url == entryUrl_) {
    appShown_ = true;
    entryAdmitted_ = false;
    return false;
  }
  // A blank document before the first load replaces nothing.
  if (!appShown_) return false;
  entryAdmitted_ = true;
  return true;
}

}  // namespace kp
