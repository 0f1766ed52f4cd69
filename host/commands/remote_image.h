// `import_url_image`: stages a picture given by address. http and https
// addresses are downloaded; file addresses are read from the local disk
// (only files that really are pictures). The picture is stored in the
// images directory under a timestamped name.
#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dispatch.h"

namespace kp {

// Waits after the first and the second failed attempt; three attempts in all.
inline constexpr std::chrono::milliseconds kDownloadRetryWaits[] = {
    std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};

struct DownloadLimits {
  // Connecting may take this long.
  std::chrono::milliseconds connect{std::chrono::seconds(10)};
  // An attempt is given up when no byte has arrived for this long (whole
  // seconds), so a server that accepts and then says nothing cannot hold a
  // paste. There is no limit on the whole transfer: a large picture on a slow
  // line still arrives.
  std::chrono::milliseconds idle{std::chrono::seconds(10)};
  std::span<const std::chrono::milliseconds> retryWaits = kDownloadRetryWaits;
};

// The limits the program runs with. KESTRELPAD_TEST_DOWNLOAD_IDLE_SECONDS (a
// whole number, 1 or more) shortens the idle limit for end-to-end tests.
DownloadLimits defaultDownloadLimits();

struct DownloadedBody {
  std::string bytes;
  std::string mime;  // Content-Type up to ";", trimmed; "image/png" when absent
};

// Takes a download's body piece by piece, with the content type of the
// response it belongs to (as DownloadedBody::mime); false stops the download.
using BodySink = std::function<bool(std::string_view piece, std::string_view mime)>;

// As downloadImage, but the body goes to `sink` as it arrives instead of
// into memory; answers the response's content type. When the sink stops the
// download, the failure is the download's ("读取图片失败: …") and the sink
// knows its own cause.
Outcome<std::string> downloadImageTo(const std::string& url, const BodySink& sink,
                                     const DownloadLimits& limits = {});

// GETs `url` (http or https), following up to ten redirects to http or https
// addresses and verifying certificates. A connection failure, a server silent
// past the idle limit before its answer, a status of 400 or more or a redirect
// that cannot be followed is retried after each of the limits' waits; the last
// failure ends with "下载图片失败: " and its cause. A connection lost or silent
// while reading the body is not retried and ends with "读取图片失败: ".
Outcome<DownloadedBody> downloadImage(const std::string& url, const DownloadLimits& limits = {});

// The name a downloaded picture is stored under, before its detected extension:
// the last path segment of `url` without query or fragment, or "image.png".
std::string downloadNameFromUrl(std::string_view url);

// import_url_image runs on a worker of its own (CommandRow::waitsOnNetwork).
std::vector<CommandRow> remoteImageCommands(DownloadLimits limits = defaultDownloadLimits());

}  // namespace kp
