/*
 * Puts navigation requests to a guard for the app's window and checks whether they are allowed,
 * refused or handed to the system's browser. The guard is built with the entry address and keeps
 * state: decide judges a request, while committed and admitEntryLoad change whether the entry may
 * load next. Several tests therefore depend on the order of these calls, and expectAll runs a
 * whole table against one state.
 */
#include "navigation_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace kp {
namespace {

constexpr const char* kEntry = "kestrelpad://localhost/index.html";
using V = NavigationVerdict;
using S = NavigationStage;

struct Case {
  NavigationRequest request;
  V expected;
};

// Labels for failure messages. Without a default label a compiler can warn about a stage added
// later; the last return covers values outside the enum.
const char* stageName(S stage) {
  switch (stage) {
    case S::Action:
      return "action";
    case S::NewWindow:
      return "new window";
    case S::Response:
      return "response";
  }
  return "?";
}

// The guard is const here, so the rows are judged against one fixed state and their order does not
// matter.
void expectAll(const MainFrameGuard& guard, const std::vector<Case>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(guard.decide(c.request), c.expected)
        << stageName(c.request.stage) << " " << c.request.url
        << (c.request.mainFrame ? " (main frame)" : "")
        << (c.request.linkClicked ? " (click)" : "");
}

// The last two values are linkClicked and mainFrame: a main-frame response that no click caused.
NavigationRequest mainResponse(const char* url) { return {S::Response, url, false, true}; }

TEST(NavigationPolicy, TheWindowLoadsTheAppOnce) {
  MainFrameGuard guard(kEntry);
  // The match is exact: a bare ? after the entry address is enough for a refusal, even before the
  // first load.
  expectAll(guard, {{mainResponse(kEntry), V::Allow},
                    {mainResponse("kestrelpad://localhost/index.html?"), V::Refuse},
                    {mainResponse("https://example.com/"), V::Refuse}});
  guard.committed(kEntry);
  EXPECT_EQ(guard.decide(mainResponse(kEntry)), V::Refuse) << "a reload would lose the page";
}

TEST(NavigationPolicy, AfterTheFirstLoadTheMainFrameNeverNavigates) {
  MainFrameGuard guard(kEntry);
  guard.committed(kEntry);
  // With the entry committed, its own address gets no exception; an added query or fragment is
  // refused like a foreign page.
  expectAll(guard, {
                       // A <form action=""> in a note submits to the page's own address.
                       {mainResponse("kestrelpad://localhost/index.html?"), V::Refuse},
                       {mainResponse("kestrelpad://localhost/index.html?q=1"), V::Refuse},
                       {mainResponse("kestrelpad://localhost/index.html#top"), V::Refuse},
                       {mainResponse("kestrelpad://localhost/"), V::Refuse},
                       {mainResponse(kEntry), V::Refuse},  // reload, refresh tag
                       {mainResponse("file:///etc/passwd"), V::Refuse},
                       {mainResponse("data:text/html,<h1>x</h1>"), V::Refuse},
                       {mainResponse("javascript:alert(1)"), V::Refuse},
                       {mainResponse("about:blank"), V::Refuse},
                       {mainResponse("http://127.0.0.1:8000/"), V::Refuse},
                       {mainResponse("https://example.com/"), V::Refuse},
                   });
}

TEST(NavigationPolicy, FramesKeepTheirRules) {
  MainFrameGuard guard(kEntry);
  guard.committed(kEntry);
  // Stage and click decide here. A web address loads inside its frame when nothing was clicked and
  // goes to the browser after a click, while mailto leaves either way. The entry address with ?,
  // refused for the main frame, is allowed when mainFrame is false. Schemes match whatever their
  // letter case, as FILE and HTTP show. In a new window the app's own address is refused too.
  expectAll(guard,
            {
                // Embedded pages load and navigate inside their frames.
                {{S::Response, "https://example.com/page", false, false}, V::Allow},
                {{S::Response, "data:text/html,<p>x</p>", false, false}, V::Allow},
                {{S::Response, "kestrelpad://localhost/index.html?", false, false}, V::Allow},
                {{S::Action, "https://example.com/next"}, V::Allow},
                {{S::Action, "kestrelpad://localhost/index.html?"}, V::Allow},
                {{S::Action, "data:text/html,x"}, V::Allow},
                {{S::Action, "about:blank"}, V::Allow},
                // No frame reads local files.
                {{S::Action, "file:///etc/passwd"}, V::Refuse},
                {{S::Action, "FILE:///etc/passwd", true}, V::Refuse},
                // Clicked web links and mail addresses go to the system's programs.
                {{S::Action, "https://example.com/doc", true}, V::OpenInBrowser},
                {{S::Action, "HTTP://example.com/doc", true}, V::OpenInBrowser},
                {{S::Action, "mailto:someone@example.com", true}, V::OpenInBrowser},
                {{S::Action, "mailto:someone@example.com", false}, V::OpenInBrowser},
                {{S::Action, "kestrelpad://localhost/index.html", true}, V::Allow},
                // New windows are never opened here.
                {{S::NewWindow, "https://example.com/", true}, V::OpenInBrowser},
                {{S::NewWindow, "https://example.com/", false}, V::OpenInBrowser},
                {{S::NewWindow, "file:///etc/passwd", true}, V::Refuse},
                {{S::NewWindow, "data:text/html,x", true}, V::Refuse},
                {{S::NewWindow, "javascript:alert(1)", true}, V::Refuse},
                {{S::NewWindow, "kestrelpad://localhost/index.html", true}, V::Refuse},
            });
}

TEST(NavigationPolicy, ThePageComesBackWhenSomethingElseWasShown) {
  MainFrameGuard guard(kEntry);
  // committed returns true when another page has replaced the entry, which tells the caller to
  // load the entry again. Before the first load nothing has been replaced, and the entry stays
  // permitted.
  EXPECT_FALSE(guard.committed("about:blank")) << "nothing to bring back before the first load";
  EXPECT_EQ(guard.decide(mainResponse(kEntry)), V::Allow);
  EXPECT_FALSE(guard.committed(kEntry));
  // This commit also reopens the guard for one load of the exact entry address; the entry's own
  // commit closes it again.
  EXPECT_TRUE(guard.committed("about:blank"));
  EXPECT_EQ(guard.decide(mainResponse(kEntry)), V::Allow);
  EXPECT_EQ(guard.decide(mainResponse("kestrelpad://localhost/index.html?")), V::Refuse);
  EXPECT_FALSE(guard.committed(kEntry));
  EXPECT_EQ(guard.decide(mainResponse(kEntry)), V::Refuse);
}

TEST(NavigationPolicy, AnAdmittedReloadIsOneLoad) {
  MainFrameGuard guard(kEntry);
  guard.committed(kEntry);
  // Grants the same single load without another page having been shown first; the commit below
  // uses it up.
  guard.admitEntryLoad();
  EXPECT_EQ(guard.decide(mainResponse(kEntry)), V::Allow);
  EXPECT_EQ(guard.decide(mainResponse("kestrelpad://localhost/index.html?")), V::Refuse);
  guard.committed(kEntry);
  EXPECT_EQ(guard.decide(mainResponse(kEntry)), V::Refuse);
}

}  // namespace
}  // namespace kp

namespace kp {
namespace {

// The Windows shell's page has an http address: its own addresses are the
// app's, never the browser's, while every other web address still is.
TEST(NavigationPolicy, AWebAddressedAppKeepsItsOwnAddresses) {
  // An own address needs the same scheme and the whole host, in either letter case, while the path
  // is free. kestrelpad.localhostx and kestrelpad.localhost.example.com merely begin with the
  // host, and the https address differs in scheme, so clicks on them go to the browser.
  MainFrameGuard guard("http://kestrelpad.localhost/index.html");
  guard.committed("http://kestrelpad.localhost/index.html");
  expectAll(guard,
            {
                {{S::Action, "http://kestrelpad.localhost/index.html", true}, V::Allow},
                {{S::Action, "HTTP://KestrelPad.localhost/other", true}, V::Allow},
                {mainResponse("http://kestrelpad.localhost/index.html"), V::Refuse},
                {{S::NewWindow, "http://kestrelpad.localhost/index.html", true}, V::Refuse},
                {{S::Action, "http://kestrelpad.localhost.example.com/", true}, V::OpenInBrowser},
                {{S::Action, "http://kestrelpad.localhostx/", true}, V::OpenInBrowser},
                {{S::NewWindow, "https://example.com/", true}, V::OpenInBrowser},
                {{S::Action, "https://kestrelpad.localhost/index.html", true}, V::OpenInBrowser},
                {{S::Action, "http://localhost/", true}, V::OpenInBrowser},
            });
}

}  // namespace
}  // namespace kp
