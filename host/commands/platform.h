// What the commands may ask of the operating system. The GTK shell implements it
// for the real program; tests use a fake. Commands never include GTK or WebKit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clipboard_content.h"
#include "outcome.h"
#include "secret_store.h"

namespace kp {

struct FileFilter {
  std::string name;                     // e.g. "Markdown"
  std::vector<std::string> extensions;  // without dots, e.g. {"md", "txt"}
};

struct DialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  std::string suggestedName;        // save dialogs only
  std::vector<FileFilter> filters;  // empty: no filter
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The application data directory that holds images/, attachments/ and videos/.
  virtual Outcome<std::filesystem::path> appDataDir() = 0;
  // The webview profile folder (drafts and settings) reported to the page.
  virtual Outcome<std::filesystem::path> webviewDir() = 0;
  // Folders tried in order for the diagnostic log; the first writable one wins.
  virtual std::vector<std::filesystem::path> logDirs() = 0;

  // Shows the system file dialog. Safe to call from any thread: the call blocks
  // until the user answers. nullopt means the user cancelled.
  virtual std::optional<std::filesystem::path> chooseFile(const DialogRequest& request) = 0;

  // Hands a URI (file://…, https://…, mailto:…) to the system "open" action.
  virtual Status openWithSystem(const std::string& uri) = 0;

  // Nanoseconds since 1970-01-01 UTC; 0 when the clock is before 1970.
  virtual std::int64_t nowNanos() = 0;

  // Reads a picture or a list of copied files from the system clipboard. Blocks
  // the calling worker thread, never the window, until the clipboard's owner
  // has answered or given up. Pictures other than PNG and JPEG come back
  // re-encoded as PNG; one beyond `maxImageBytes` (handed over or decoded)
  // comes back as TooLarge. Fails when the owner goes away or never answers.
  virtual Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t /*maxImageBytes*/) {
    return Failure{"this platform has no clipboard"};
  }

  // The system's credential store. Safe to use from any thread. By default
  // there is none (every call fails), which the commands treat as "keep the
  // secret for this run only".
  virtual SecretStore& secretStore();
};

}  // namespace kp
