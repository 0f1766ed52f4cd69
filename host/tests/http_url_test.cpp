/*
 * Runs tables of addresses through the parser and the resolver and compares the text of each
 * result with the expected one. The first table takes addresses on their own; the second takes
 * Location values, read against one fixed base. A null expected text marks an address that must be
 * refused, so a new case is one more row.
 */
#include "http_url.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

TEST(HttpUrl, ParsesWebAddressesOnly) {
  struct Case {
    const char* url;
    const char* text;  // what goes to the backend; nullptr: refused
  } cases[] = {
      {"http://h/a.png", "http://h/a.png"},
      {"HTTPS://Example.com:8443/a?x=1#top", "https://Example.com:8443/a?x=1"},
      {"http://h", "http://h/"},
      {"http://h?q", "http://h/?q"},
      {"http://h/a/./b/../c.png", "http://h/a/c.png"},
      {"http://h/图 a.png?名=1", "http://h/%E5%9B%BE%20a.png?%E5%90%8D=1"},
      {"http://h/%E5%9B%BE.png", "http://h/%E5%9B%BE.png"},  // already encoded: kept
      {"  http://h/a  ", "http://h/a"},
      {"http://user:pw@h/a", "http://user:pw@h/a"},
      {"http://[::1]:8080/a", "http://[::1]:8080/a"},
      {"ftp://h/a", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http:/h/a", nullptr},
      {"http://", nullptr},
      {"http://:80/a", nullptr},
      {"http://user@/a", nullptr},
      {"h/a.png", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto parsed = parseWebAddress(c.url);
    if (!c.text) {
      EXPECT_FALSE(parsed) << c.url;
      continue;
    }
    ASSERT_TRUE(parsed) << c.url << ": " << parsed.error();
    EXPECT_EQ(parsed->text(), c.text) << c.url;
  }
}

TEST(HttpUrl, ResolvesLocationsAgainstTheAddressThatAnswered) {
  // The port, the folders and the query let a row show what it keeps: "../d.png" drops "c.png" and
  // "b" to give "/a/d.png", while "?y=2" keeps the path and replaces the query. Surplus ".." steps
  // stop at the root.
  const auto base = *parseWebAddress("http://h:81/a/b/c.png?x=1");
  struct Case {
    const char* location;
    const char* text;  // nullptr: refused
  } cases[] = {
      {"https://other/d.png", "https://other/d.png"},
      {"HTTP://other/d.png", "http://other/d.png"},
      {"//cdn.example/e.png", "http://cdn.example/e.png"},
      {"/root.png", "http://h:81/root.png"},
      {"/root.png?y=2#f", "http://h:81/root.png?y=2"},
      {"d.png", "http://h:81/a/b/d.png"},
      {"./d.png", "http://h:81/a/b/d.png"},
      {"../d.png", "http://h:81/a/d.png"},
      {"../../../../d.png", "http://h:81/d.png"},
      {"sub/", "http://h:81/a/b/sub/"},
      {"..", "http://h:81/a/"},
      {"?y=2", "http://h:81/a/b/c.png?y=2"},
      {"#frag", "http://h:81/a/b/c.png?x=1"},
      {"", "http://h:81/a/b/c.png?x=1"},
      {" /padded.png \r\n", "http://h:81/padded.png"},
      {"/图 片.png", "http://h:81/%E5%9B%BE%20%E7%89%87.png"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"ftp://h/a", nullptr},
      {"data:image/png;base64,AAAA", nullptr},
  };
  for (const auto& c : cases) {
    auto resolved = resolveLocation(base, c.location);
    if (!c.text) {
      ASSERT_FALSE(resolved) << c.location;
      // The error must quote the location as it was given, so that a refused redirect can be
      // recognised.
      EXPECT_NE(resolved.error().find(c.location), std::string::npos) << resolved.error();
      continue;
    }
    ASSERT_TRUE(resolved) << c.location << ": " << resolved.error();
    EXPECT_EQ(resolved->text(), c.text) << c.location;
  }
}

}  // namespace
}  // namespace kp
