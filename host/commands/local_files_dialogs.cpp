// Commands that ask the user for a file through the system dialogs: reading
// and exporting Markdown, and saving a copy of a staged file.
#include <filesystem>

#include "file_ops.h"
#include "local_files.h"
#include "path_text.h"
#include "utf8_text.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

const FileFilter kMarkdownOpenFilter{"Markdown", {"md", "markdown", "mdown", "txt"}};
const FileFilter kMarkdownSaveFilter{"Markdown", {"md"}};

// When no file is chosen the answer is null, which is a success; reading starts only once a path
// is known.
CommandResult openMdFile(const Args&, Platform& platform) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::Open;
  request.filters = {kMarkdownOpenFilter};
  auto chosen = platform.chooseFile(request);
  if (!chosen) return OrderedJson(nullptr);
  return readMarkdownFile(*chosen);
}

CommandResult exportMdFile(const Args& args, Platform& platform) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::Save;
  request.suggestedName = args.str("fileName");
  request.filters = {kMarkdownSaveFilter};
  auto chosen = platform.chooseFile(request);
  if (!chosen) return OrderedJson(nullptr);
  const std::string& content = args.str("content");
  // The callback borrows the text by reference, which is sound because the arguments outlive this
  // call and the result is checked before returning.
  auto written = replaceFile(*chosen, [&content](int fd) { return writeAll(fd, content); });
  if (!written) return fail("Failed to write file: ", written.error());
  return OrderedJson(pathText(*chosen));
}

CommandResult saveLocalFile(const Args& args, Platform& platform) {
  // The containment check comes before the dialog, so a refused path never makes the user pick a
  // target.
  const fs::path source = pathFromText(args.str("path"));
  // Only staged files are handed out, so a page cannot copy arbitrary files of the user.
  if (!isInsideMediaDirs(platform, source))
    return fail("Failed to save file: ", "path is outside the application's media folders");
  DialogRequest request;
  request.kind = DialogRequest::Kind::Save;
  request.suggestedName = args.str("fileName");
  auto chosen = platform.chooseFile(request);
  if (!chosen) return OrderedJson(nullptr);
  // The source is opened before replaceFile is called: a staged file that has gone missing while
  // the dialog was open fails here, with the chosen target still untouched.
  auto from = openRegularFile(source);
  if (!from) return fail("Failed to save file: ", from.error());
  auto copied = replaceFile(*chosen, [&from](int fd) -> Status {
    auto n = copyStream(from->get(), fd);
    // Only the error of the copy is passed on; its success value is dropped, since replaceFile's
    // callback reports a bare Status.
    if (!n) return Failure{n.error()};
    return success();
  });
  if (!copied) return fail("Failed to save file: ", copied.error());
  return OrderedJson(pathText(*chosen));
}

}  // namespace

CommandResult readMarkdownFile(const fs::path& path) {
  auto content = readWholeFile(path);
  if (!content) return fail("Failed to read file: ", content.error());
  // JSON strings hold UTF-8, so text in another encoding is refused rather than altered. The test
  // asks whether an offset is present, not whether it is nonzero, so a bad first byte at offset 0
  // is caught too.
  if (auto bad = firstInvalidUtf8(*content)) {
    return fail(
        "Failed to read file: ",
        "stream did not contain valid UTF-8 (invalid byte at offset " + std::to_string(*bad) + ")");
  }
  OrderedJson out = OrderedJson::object();
  out["path"] = pathText(path);
  out["content"] = std::move(*content);
  return out;
}

// The names declared here must match those the handlers read through args.str, so change both
// together.
std::vector<CommandRow> fileDialogCommands() {
  return {
      {"open_md_file", {}, openMdFile},
      {"export_md_file",
       {{"fileName", ArgType::String}, {"content", ArgType::String}},
       exportMdFile},
      {"save_local_file",
       {{"path", ArgType::String}, {"fileName", ArgType::String}},
       saveLocalFile},
  };
}

}  // namespace kp
