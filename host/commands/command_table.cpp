// The full command table: each module contributes its rows.
#include <chrono>

#include "clipboard_media.h"
#include "data_dirs.h"
#include "dispatch.h"
#include "local_files.h"
#include "log_file.h"
#include "media_listing.h"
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
  // The table is built once at start-up: its time is when this run began.
  add(mediaListingCommands(std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count()));
  return table;
}

}  // namespace kp
