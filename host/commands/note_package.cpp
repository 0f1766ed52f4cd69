/*
 * Lets the user pick a zip file, then exports a note with its media into it or imports one from
 * it. The table at the end binds each command name and its arguments to a handler. A handler asks
 * the platform for a path, hands the work to the package writer or importer, and turns the outcome
 * into JSON or a Failure.
 */
#include "note_package.h"

#include "note_package_import.h"
#include "note_package_writer.h"
#include "path_text.h"

namespace kp {
namespace {

std::vector<FileFilter> zipFilter() { return {{"Zip archive", {"zip"}}}; }

CommandResult exportMdZip(const Args& args, Platform& platform) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::Save;
  request.suggestedName = args.str("fileName") + ".zip";
  request.filters = zipFilter();
  const auto chosen = platform.chooseFile(request);
  // No chosen path counts as success with JSON null, so the caller can tell it from a Failure.
  if (!chosen) return OrderedJson(nullptr);
  auto written = writeNotePackage(platform, *chosen, args.str("content"), args.media("media"));
  if (!written) return Failure{written.error()};
  return OrderedJson(pathText(*chosen));
}

OrderedJson mediaItemJson(const ImportedMediaItem& item) {
  OrderedJson json = OrderedJson::object();
  json["id"] = item.id;
  json["kind"] = item.kind;
  json["name"] = item.name;
  // Without a MIME type the key is left out, not set to null.
  if (item.mime) json["mime"] = *item.mime;
  json["path"] = pathText(item.path);
  return json;
}

CommandResult importMdZip(const Args&, Platform& platform) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::Open;
  request.filters = zipFilter();
  const auto chosen = platform.chooseFile(request);
  if (!chosen) return OrderedJson(nullptr);
  auto package = importNotePackage(platform, *chosen);
  if (!package) return Failure{package.error()};
  OrderedJson media = OrderedJson::array();
  for (const ImportedMediaItem& item : package->media) media.push_back(mediaItemJson(item));
  OrderedJson result = OrderedJson::object();
  result["content"] = std::move(package->content);
  result["media"] = std::move(media);
  return result;
}

}  // namespace

std::vector<CommandRow> notePackageCommands() {
  return {
      {"export_md_zip",
       {{"fileName", ArgType::String}, {"content", ArgType::String}, {"media", ArgType::MediaList}},
       exportMdZip},
      {"import_md_zip", {}, importMdZip},
  };
}

}  // namespace kp
