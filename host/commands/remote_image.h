// `import_url_image`: stages a picture given by address. http and https
// addresses are downloaded; file addresses are read from the local disk
// (only files that really are pictures). The picture is stored in the
// images directory under a timestamped name.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "dispatch.h"

namespace kp {

// Waits after the first and the second failed attempt; three attempts in all.
inline constexpr std::chrono::milliseconds kDownloadRetryWaits[] = {
    std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};

struct DownloadedBody {
  std::string bytes;
  std::string mime;  // Content-Type up to ";", trimmed; "image/png" when absent
};

// GETs `url` (http or https), following redirects and verifying certificates.
// A connection failure or a status of 400 or more is retried after each of
// `waits`; the last failure ends with "下载图片失败: " and the client's
// description. A connection lost while reading the body is not retried and
// ends with "读取图片失败: ".
Outcome<DownloadedBody> downloadImage(
    const std::string& url, std::span<const std::chrono::milliseconds> waits = kDownloadRetryWaits);

// The name a downloaded picture is stored under, before its detected extension:
// the last path segment of `url` without query or fragment, or "image.png".
std::string downloadNameFromUrl(std::string_view url);

std::vector<CommandSpec> remoteImageCommands();

}  // namespace kp
