// Local files: staging pictures, attachments and videos into the media
// directories, the Markdown open/export dialogs, saving a copy of a staged
// file, and handing files and web addresses to the system's "open" action.
#pragma once

#include <filesystem>
#include <string_view>

#include "dispatch.h"
#include "media_dirs.h"

namespace kp {

// import_image_file, import_attachment_file, import_video_file_data,
// import_video_file, import_dropped_file.
std::vector<CommandRow> stagingCommands();

// open_md_file, export_md_file, save_local_file.
std::vector<CommandRow> fileDialogCommands();

// What open_md_file answers for a chosen file: {path, content} when it is
// UTF-8 text, else the failure.
CommandResult readMarkdownFile(const std::filesystem::path& path);

// open_local_file, open_url, delete_local_file.
std::vector<CommandRow> openDeleteCommands();

// The kind of a dropped file by the extension of its name (ASCII letter case
// ignored): pictures and videos by their usual extensions, anything else is an
// attachment.
MediaKind droppedFileKind(std::string_view name);

}  // namespace kp
