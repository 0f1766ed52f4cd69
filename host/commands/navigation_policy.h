// What the window does with a navigation. The main frame shows the app's page
// and nothing else: once the page has loaded, the main frame never navigates
// again, whatever the target (a form in a note submitting to the app's own
// address, a link with target="_top", a refresh tag, a file: or data: address),
// because a reload throws away everything the page holds. Embedded pages in
// frames navigate freely; web and mail links leave for the system's browser.
#pragma once

#include <string>
#include <string_view>

namespace kp {

enum class NavigationStage {
  Action,     // a frame is about to navigate (the frame is not known here)
  NewWindow,  // something asks for a new window (target="_blank", window.open)
  Response,   // the answer to a navigation has arrived; the frame is known
};

struct NavigationRequest {
  NavigationStage stage;
  std::string_view url;
  bool linkClicked = false;  // Action and NewWindow: the user clicked a link
  bool mainFrame = false;    // Response: the main frame's own document
};

enum class NavigationVerdict {
  Allow,
  Refuse,         // nothing happens; the page stays as it is
  OpenInBrowser,  // refused here, and the address goes to the system's browser
};

// "http://…", "https://…" and "mailto:…": addresses the system's browser or
// mail program take.
bool isExternalWebAddress(std::string_view url);

// The main frame's state: whether it may load the app's entry now.
class MainFrameGuard {
 public:
  // `entryUrl` is the app's page; every address of its scheme and host is the
  // app's own, and never leaves for the browser (the Windows shell's page has
  // an https address).
  explicit MainFrameGuard(std::string entryUrl);

  // The verdict for one navigation step.
  NavigationVerdict decide(const NavigationRequest& request) const;

  // The main frame committed to showing `url`. Once the app's page is shown,
  // no further document is admitted. Should anything else ever replace it, the
  // answer is true: the entry may load once more, and the shell loads it to
  // bring the page back.
  bool committed(std::string_view url);

  // Admits one more load of the entry (a reload asked for by the test driver).
  void admitEntryLoad() { entryAdmitted_ = true; }

  const std::string& entryUrl() const { return entryUrl_; }

 private:
  bool isAppAddress(std::string_view url) const;

  std::string entryUrl_;
  std::string appPrefix_;      // scheme, host and the "/" after it
  bool entryAdmitted_ = true;  // the first load
  bool appShown_ = false;
};

}  // namespace kp
