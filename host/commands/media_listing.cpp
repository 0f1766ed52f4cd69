/*
 * Goes through the media folders one by one, without entering their subfolders, and gathers the
 * files into a single JSON answer. An entry that cannot be read is skipped, while a folder that
 * exists but cannot be listed fails the whole command.
 */
#include "media_listing.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "media_dirs.h"
#include "media_file_writer.h"
#include "path_text.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

std::int64_t millisSince1970(fs::file_time_type time) {
  // The epoch of the file clock differs between platforms, so the time is moved to the system
  // clock before it is counted from 1970.
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

CommandResult listMediaFiles(Platform& platform, std::int64_t runStartedNanos) {
  auto data = platform.appDataDir();
  if (!data) return fail("Failed to resolve app data dir: ", data.error());
  OrderedJson out = OrderedJson::object();
  out["startedAt"] = runStartedNanos / 1'000'000;
  out["files"] = OrderedJson::array();
  for (const auto& row : kMediaKinds) {
    std::error_code ec;
    for (fs::directory_iterator it(*data / row.folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code entryError;
      // is_regular_file follows links, so a link to a file passes it; the second test drops the
      // link.
      if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
      if (isPartialMediaName(pathText(it->path().filename()))) continue;
      const auto written = it->last_write_time(entryError);
      if (entryError) continue;  // removed while listed
      OrderedJson file = OrderedJson::object();
      file["path"] = pathText(it->path());
      file["modifiedAt"] = millisSince1970(written);
      out["files"].push_back(std::move(file));
    }
    // Holds an error from opening the folder or from a later step; either one ends the loop above.
    if (ec && ec != std::errc::no_such_file_or_directory)
      return fail("Failed to list media files: ", ec.message());
  }
  return out;
}

}  // namespace

std::vector<CommandRow> mediaListingCommands(std::int64_t runStartedNanos) {
  return {{"list_media_files", {}, [runStartedNanos](const Args&, Platform& platform) {
             return listMediaFiles(platform, runStartedNanos);
           }}};
}

}  // namespace kp
