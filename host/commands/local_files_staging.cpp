// Staging: every file the page hands over is written or copied to a new file
// with a timestamped name in its media directory.
#include <array>
#include <filesystem>
#include <iterator>
#include <span>
#include <vector>

#include "base64.h"
#include "local_files.h"
#include "media_file_writer.h"
#include "names.h"
#include "path_text.h"
#include "staging_body.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

// Extensions, without the dot, of the files taken as videos: the video dialog
// offers them and a dropped file with one of them is a video.
constexpr std::string_view kVideoExtensions[] = {"mp4", "webm", "mkv", "mov",
                                                 "avi", "m4v",  "mpg", "mpeg"};
// Dropped files with these extensions are pictures.
constexpr std::string_view kImageExtensions[] = {"jpg", "jpeg", "png",  "gif", "bmp",
                                                 "svg", "ico",  "webp", "tiff"};

bool hasExtension(std::string_view name, std::span<const std::string_view> extensions) {
  const std::string ext = asciiLower(dotExtension(name));
  for (auto known : extensions)
    if (ext.size() == known.size() + 1 && std::string_view(ext).substr(1) == known) return true;
  return false;
}

OrderedJson storedFile(const std::string& name, const fs::path& path) {
  OrderedJson out = OrderedJson::object();
  out["name"] = name;
  out["path"] = pathText(path);
  return out;
}

struct DataStaging {
  std::string_view command;
  MediaKind kind;
  std::string_view decodeError;
  std::string_view writeError;
  std::string_view receiveError;  // the bytes sent as the request body could not be read
};

constexpr std::array kDataStagings = {
    DataStaging{"import_image_file", MediaKind::Image,
                "Failed to decode image: ", "Failed to write image: ", "Failed to receive image: "},
    DataStaging{"import_attachment_file", MediaKind::Attachment, "Failed to decode attachment: ",
                "Failed to write attachment: ", "Failed to receive attachment: "},
    DataStaging{"import_video_file_data", MediaKind::Video,
                "Failed to decode video: ", "Failed to write video: ", "Failed to receive video: "},
};

const DataStaging* dataStagingNamed(std::string_view command) {
  for (const auto& staging : kDataStagings)
    if (staging.command == command) return &staging;
  return nullptr;
}

// The body is copied through a buffer of this size: a large video never sits
// in memory whole.
constexpr std::size_t kBodyChunk = 1 << 20;

// Streams `body` into a new file in the kind's directory. A failed read, write
// or close removes the new file, so a failure leaves nothing behind.
CommandResult stageStreamed(const DataStaging& staging, const std::string& name, BodySource& body,
                            Platform& platform) {
  auto dir = mediaDirectory(platform, staging.kind);
  if (!dir) return Failure{dir.error()};
  auto file = NewMediaFile::create(platform, *dir, name);
  if (!file) return fail(staging.writeError, file.error());
  std::vector<char> buffer(kBodyChunk);
  for (;;) {
    auto n = body.read(buffer);
    if (!n) return fail(staging.receiveError, n.error());
    if (*n == 0) break;
    auto written = file->write(std::string_view(buffer.data(), *n));
    if (!written) return fail(staging.writeError, written.error());
  }
  auto path = file->commit();
  if (!path) return fail(staging.writeError, path.error());
  return storedFile(name, *path);
}

CommandRow dataStagingCommand(const DataStaging& staging) {
  return {staging.command,
          {{"name", ArgType::String}, {"dataBase64", ArgType::String}},
          [staging](const Args& args, Platform& platform) -> CommandResult {
            const std::string& name = args.str("name");
            auto bytes = decodeBase64(args.str("dataBase64"));
            if (!bytes) return fail(staging.decodeError, bytes.error());
            auto dir = mediaDirectory(platform, staging.kind);
            if (!dir) return Failure{dir.error()};
            auto path = storeNewFile(platform, *dir, name, *bytes);
            if (!path) return fail(staging.writeError, path.error());
            return storedFile(name, *path);
          }};
}

CommandResult importVideoFile(const Args&, Platform& platform) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::Open;
  request.filters = {{"Video", {std::begin(kVideoExtensions), std::end(kVideoExtensions)}}};
  auto chosen = platform.chooseFile(request);
  if (!chosen) return OrderedJson(nullptr);
  auto dir = mediaDirectory(platform, MediaKind::Video);
  if (!dir) return Failure{dir.error()};
  std::string name = pathText(chosen->filename());
  if (name.empty()) name = "video";
  auto path = copyToNewFile(platform, *dir, name, *chosen);
  if (!path) return fail("Failed to copy video: ", path.error());
  return storedFile(name, *path);
}

CommandResult importDroppedFile(const Args& args, Platform& platform) {
  const fs::path source = pathFromText(args.str("path"));
  std::error_code ec;
  // Folders, missing paths and anything else that is not a file are not staged.
  if (!fs::is_regular_file(source, ec)) return OrderedJson(nullptr);
  std::string name = pathText(source.filename());
  if (name.empty()) name = "file";
  const MediaKind kind = droppedFileKind(name);
  auto dir = mediaDirectory(platform, kind);
  if (!dir) return Failure{dir.error()};
  auto path = copyToNewFile(platform, *dir, name, source);
  if (!path) return fail("Failed to copy dropped file: ", path.error());
  OrderedJson out = OrderedJson::object();
  out["kind"] = mediaKindName(kind);
  out["name"] = name;
  out["path"] = pathText(*path);
  return out;
}

}  // namespace

MediaKind droppedFileKind(std::string_view name) {
  if (hasExtension(name, kImageExtensions)) return MediaKind::Image;
  if (hasExtension(name, kVideoExtensions)) return MediaKind::Video;
  return MediaKind::Attachment;
}

bool takesBodyBytes(std::string_view command) { return dataStagingNamed(command) != nullptr; }

Answer stageBody(std::string_view command, std::string_view argsJson, BodySource& body,
                 Platform& platform) {
  const DataStaging* staging = dataStagingNamed(command);
  if (!staging) return {false, "Command " + std::string(command) + " takes no request body"};
  // The arguments beside the body are those of the Base64 form without the bytes.
  const CommandRow row{staging->command, {{"name", ArgType::String}}, nullptr};
  auto args = decodeArgs(row, argsJson);
  if (!args) return {false, args.error()};
  CommandResult result = stageStreamed(*staging, args->str("name"), body, platform);
  if (!result) return {false, result.error()};
  return {true, result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

std::vector<CommandRow> stagingCommands() {
  std::vector<CommandRow> rows;
  for (const auto& staging : kDataStagings) rows.push_back(dataStagingCommand(staging));
  rows.push_back({"import_video_file", {}, importVideoFile});
  rows.push_back({"import_dropped_file", {{"path", ArgType::String}}, importDroppedFile});
  return rows;
}

}  // namespace kp
