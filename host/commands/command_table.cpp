// The full command table: each module contributes its rows.
#include "clipboard_media.h"
#include "data_dirs.h"
#include "dispatch.h"
#include "local_files.h"
#include "log_file.h"
#include "media_upload.h"
#include "note_package.h"
#include "remote_image.h"
#include "sign_in_token.h"

namespace kp {

std::vector<CommandRow> commandTable() {
  std::vector<CommandRow> table;
  auto add = [&table](std::vector<CommandRow> rows) {
    for (auto& row : rows) table.push_back(std::move(row));
  };
  add(logCommands());
  add(dataDirCommands());
  add(notePackageCommands());
  add(stagingCommands());
  add(fileDialogCommands());
  add(openDeleteCommands());
  add(remoteImageCommands());
  add(clipboardMediaCommands());
  add(signInTokenCommands());
  add(mediaUploadCommands());
  return table;
}

}  // namespace kp
