/*
 * Turns address text into WebAddress values and resolves a redirect's target against a base. A
 * Location with its own scheme or a leading "//" goes through parseWebAddress; the others take
 * scheme and authority from the base. Unsafe bytes are encoded before the text is split, and the
 * split parts are views into the encoded string, which must live until they are copied into the
 * result.
 */
#include "http_url.h"

#include <vector>

#include "names.h"

namespace kp {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Bytes a request line cannot carry as they are: controls, space, DEL and
// everything beyond ASCII (a UTF-8 file name in a pasted address).
std::string encodeUnsafe(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, because a negative char would give a negative index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    // "%" passes unchanged, so an address already encoded is not encoded twice: "%20" stays as it
    // is.
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// The scheme of a reference ("http" of "http://…"), empty when it has none.
std::string_view schemeOf(std::string_view reference) {
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const char c = reference[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // A colon after any other character does not count: "img/a:b" stops at the slash and has no
    // scheme.
    if (c == ':') return i == 0 ? std::string_view() : reference.substr(0, i);
    if (letter) continue;
    if (i == 0) return {};
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!other) return {};
  }
  return {};
}

struct Reference {
  std::string_view path;
  std::string_view query;
  bool hasQuery = false;
};

// Splits "path?query#fragment"; the fragment is left out.
Reference splitReference(std::string_view text) {
  // The fragment goes first, since a "?" inside it starts no query: "a#b?c" is just the path "a".
  text = text.substr(0, text.find('#'));
  const auto mark = text.find('?');
  if (mark == std::string_view::npos) return {text, {}, false};
  return {text.substr(0, mark), text.substr(mark + 1), true};
}

// Removes "." and ".." segments from an absolute path.
std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> kept;
  bool endsInFolder = false;
  std::size_t at = 1;  // past the leading "/"
  // "<=" allows an empty last segment, which keeps a trailing slash: "/a/" yields "a" and "",
  // joined again as "/a/".
  while (at <= path.size()) {
    const auto slash = std::min(path.find('/', at), path.size());
    const std::string_view segment = path.substr(at, slash - at);
    const bool last = slash == path.size();
    if (segment == ".") {
      endsInFolder = last;
    } else if (segment == "..") {
      // At the root there is nothing to drop: "/../x" becomes "/x".
      if (!kept.empty()) kept.pop_back();
      endsInFolder = last;
    } else {
      kept.push_back(segment);
      endsInFolder = false;
    }
    at = slash + 1;
  }
  std::string out;
  for (const auto segment : kept) {
    out += '/';
    out += segment;
  }
  // A path ending in a dot segment names a folder: "/a/b/.." becomes "/a/", not "/a".
  if (endsInFolder || out.empty()) out += '/';
  return out;
}

// Only the query is taken from `ref`; its path is ignored, as the caller may have merged it or
// kept the base's.
WebAddress withPathAndQuery(const WebAddress& base, std::string_view path, const Reference& ref) {
  WebAddress out{base.scheme, base.authority, removeDotSegments(path), std::string(ref.query),
                 ref.hasQuery};
  return out;
}

}  // namespace

std::string WebAddress::text() const {
  std::string out = scheme + "://" + authority + path;
  if (hasQuery) out += "?" + query;
  return out;
}

Outcome<WebAddress> parseWebAddress(std::string_view url) {
  url = trim(url);
  const std::string scheme = asciiLower(schemeOf(url));
  if (scheme != "http" && scheme != "https")
    return Failure{"not an http or https address: " + std::string(url)};
  std::string_view rest = url.substr(scheme.size() + 1);
  if (!rest.starts_with("//")) return Failure{"malformed address: " + std::string(url)};
  rest.remove_prefix(2);
  const auto end = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, end);
  // User info is skipped only for the host check, so "user@:80" fails; the stored authority keeps
  // it.
  const auto at = authority.rfind('@');
  const std::string_view host = authority.substr(at == std::string_view::npos ? 0 : at + 1);
  if (host.empty() || host.starts_with(':'))
    return Failure{"malformed address: " + std::string(url)};
  const std::string encoded = encodeUnsafe(rest.substr(end));
  const Reference ref = splitReference(encoded);
  WebAddress out;
  out.scheme = scheme;
  out.authority = encodeUnsafe(authority);
  out.path = removeDotSegments(ref.path.empty() ? std::string_view("/") : ref.path);
  // A path that does not begin with "/" here is impossible: it ends the authority.
  out.query = std::string(ref.query);
  out.hasQuery = ref.hasQuery;
  return out;
}

Outcome<WebAddress> resolveLocation(const WebAddress& base, std::string_view location) {
  location = trim(location);
  if (!schemeOf(location).empty()) {
    auto target = parseWebAddress(location);
    if (!target) return Failure{"redirected to an unsupported address: " + std::string(location)};
    return target;
  }
  // Must come before the single-slash case, which would take the host for a path.
  if (location.starts_with("//")) return parseWebAddress(base.scheme + ":" + std::string(location));
  const std::string encoded = encodeUnsafe(location);
  const Reference ref = splitReference(encoded);
  if (ref.path.starts_with('/')) return withPathAndQuery(base, ref.path, ref);
  if (ref.path.empty()) {
    // Only a query (or nothing but a fragment): the same document.
    Reference same = ref;
    // A bare "?" counts as a query and replaces the base's with an empty one; only without it does
    // the base's query stay.
    if (!ref.hasQuery) {
      same.query = base.query;
      same.hasQuery = base.hasQuery;
    }
    return withPathAndQuery(base, base.path, same);
  }
  // The base's last segment gives way to the reference: "/a/b.html" with "../c.png" makes
  // "/a/../c.png", then "/c.png". This relies on base.path beginning with "/".
  const std::string merged = base.path.substr(0, base.path.rfind('/') + 1) + std::string(ref.path);
  return withPathAndQuery(base, merged, ref);
}

}  // namespace kp
