// The commands' view of the operating system on Windows: the known folders,
// the common file dialogs (or scripted answers for tests), the shell's "open"
// action, the clock, the clipboard and the Credential Manager.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "credential_store.h"
#include "platform.h"

namespace kp::shell::win32 {

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(std::string identifier = "com.kestrelpad.app");

  // %APPDATA%\<identifier>: roams with the user's profile.
  Outcome<std::filesystem::path> appDataDir() override;
  // %LOCALAPPDATA%\<identifier>\EBWebView: the folder WebView2 keeps its
  // profiles in when given localDataDir() as its user data folder.
  Outcome<std::filesystem::path> webviewDir() override;
  // KESTRELPAD_LOG_DIR when set, else the executable's folder unless the copy
  // is installed (below the per-user Programs folder or Program Files); then
  // %LOCALAPPDATA%\<identifier>, which is always the last folder tried.
  std::vector<std::filesystem::path> logDirs() override;
  // The system's open and save dialogs, shown on a thread of their own with
  // COM set up for them (commands call this from worker threads), owned by the
  // window the owner provider names. With KESTRELPAD_DIALOG_SCRIPT set, each
  // dialog takes the next line of that file instead: a path, or "cancel" or
  // an empty line for a cancelled dialog (also once the lines run out).
  std::optional<std::filesystem::path> chooseFile(const DialogRequest& request) override;
  // file: URLs (opened as the path they name), http, https and mailto.
  Status openWithSystem(const std::string& uri) override;
  // From the system clock, in its 100-nanosecond steps.
  std::int64_t nowNanos() override;
  Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes) override;
  SecretStore& secretStore() override { return secrets_; }

  // %LOCALAPPDATA%\<identifier>: WebView2's user data folder.
  Outcome<std::filesystem::path> localDataDir();
  // The window the file dialogs belong to (none until the shell sets one, or
  // when the provider answers nullptr). Called on the thread that asks for
  // the dialog.
  void setDialogOwner(std::function<HWND()> owner);

 private:
  std::optional<std::filesystem::path> scriptedAnswer();

  std::string identifier_;
  std::mutex mutex_;
  std::function<HWND()> owner_;
  std::vector<std::string> scriptLines_;
  std::size_t scriptNext_ = 0;
  bool scripted_ = false;
  CredentialStore secrets_;
};

// The folder Windows keeps for `id` (FOLDERID_RoamingAppData and the like).
Outcome<std::filesystem::path> knownFolder(const GUID& id);

// True when `path` is `folder` or lies below it, compared the way Windows
// compares names (letter case ignored). Both are taken as given: absolute,
// without "." or ".." parts.
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace kp::shell::win32
