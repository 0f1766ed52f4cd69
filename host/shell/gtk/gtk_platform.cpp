/*
 * Answers the commands' questions to the system: where folders are, which file the user picks, how
 * to open an address and what time it is. The folders are read once in the constructor and later
 * calls only join paths onto them. File dialogs and launches are handed to the GTK thread while
 * the caller waits for a callback to deliver the result. With a dialog script set, file choices
 * come from its lines instead, and no dialog is shown.
 */
#include "gtk_platform.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "clipboard_reader.h"
#include "log_file.h"
#include "main_thread.h"

namespace kp::shell::gtk {
namespace fs = std::filesystem;

namespace {

fs::path executableDir() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives an empty path, which logDirs checks before it looks for an installed
  // copy.
  return ec ? fs::path() : exe.parent_path();
}

// Shows a native file dialog on the GTK thread; answers through `done`.
void showDialog(const DialogRequest& request, std::function<void(std::optional<fs::path>)> done) {
  const bool save = request.kind == DialogRequest::Kind::Save;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.suggestedName.empty())
      gtk_file_chooser_set_current_name(chooser, request.suggestedName.c_str());
  }
  for (const auto& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      std::string upper = ext;
      // Patterns are case-sensitive, so "md" adds both "*.md" and "*.MD". An extension without
      // lower-case letters, such as "7Z", is added once.
      for (auto& c : upper) c = static_cast<char>(g_ascii_toupper(c));
      gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      if (upper != ext) gtk_file_filter_add_pattern(filter, ("*." + upper).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
  // Showing the dialog returns at once, so the callback moves to the heap to outlive this call.
  // The response handler takes it back into a unique_ptr, which frees it after the answer.
  auto* callback = new std::function<void(std::optional<fs::path>)>(std::move(done));
  g_signal_connect(dialog, "response",
                   G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<std::function<void(std::optional<fs::path>)>> cb(
                         static_cast<std::function<void(std::optional<fs::path>)>*>(data));
                     // Stays empty for a cancelled or closed dialog, and also when the accepted
                     // choice has no local file name.
                     std::optional<fs::path> answer;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                         answer = fs::path(name);
                         g_free(name);
                       }
                     }
                     // Drops the reference held since creation; nothing else here keeps the
                     // dialog.
                     g_object_unref(d);
                     (*cb)(answer);
                   }),
                   callback);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

GtkPlatform::GtkPlatform(std::string identifier)
    : identifier_(std::move(identifier)),
      dataHome_(g_get_user_data_dir()),
      cacheHome_(g_get_user_cache_dir()),
      stateHome_(g_get_user_state_dir()),
      exeDir_(executableDir()) {
  if (const char* script = g_getenv("KESTRELPAD_DIALOG_SCRIPT")) {
    // Set before the file is read: a script that cannot be opened leaves no lines, and each choice
    // then counts as cancelled instead of showing a dialog.
    scripted_ = true;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
      // With Windows line ends, "cancel\r" would otherwise be taken for a file name.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      scriptLines_.push_back(line);
    }
  }
}

// Only names the folder and does not create it; an empty data home is reported as a failure, since
// joining onto it would give a relative path.
Outcome<fs::path> GtkPlatform::appDataDir() {
  if (dataHome_.empty()) return Failure{"no user data folder"};
  return dataHome_ / identifier_;
}

Outcome<fs::path> GtkPlatform::webviewDir() {
  if (dataHome_.empty()) return Failure{"no user data folder"};
  return dataHome_ / identifier_ / "webview";
}

fs::path GtkPlatform::cacheDir() const { return cacheHome_ / identifier_; }

std::vector<fs::path> GtkPlatform::logDirs() {
  const char* named = g_getenv("KESTRELPAD_LOG_DIR");
  // A copy installed into a prefix (its AppStream metainfo lies beside it in
  // share/) never writes beside itself, not even as root who could; a build
  // tree or an unpacked copy keeps its log beside the executable.
  std::error_code installedEc;
  // For an executable in /usr/bin this looks in /usr/share/metainfo. The error_code form does not
  // throw, and a failed check counts as not installed.
  const bool installed =
      !exeDir_.empty() &&
      fs::exists(exeDir_.parent_path() / "share" / "metainfo" / (identifier_ + ".metainfo.xml"),
                 installedEc);
  std::error_code ec;
  fs::path state = stateHome_.empty() ? fs::path() : stateHome_ / identifier_;
  // A failure to create the folder is ignored here, and the path is still passed on to logFolders.
  if (!state.empty()) fs::create_directories(state, ec);
  return logFolders(named ? fs::path(named) : fs::path(), exeDir_, installed, state);
}

// Each call uses up one line, cancelled ones included. With the lines "/tmp/a", "cancel",
// "/tmp/b", the second call gives nothing and the third gives /tmp/b; calls past the end give
// nothing. The lock keeps two callers from taking the same line.
std::optional<fs::path> GtkPlatform::scriptedAnswer() {
  std::lock_guard lock(scriptMutex_);
  if (scriptNext_ >= scriptLines_.size()) return std::nullopt;
  const std::string& line = scriptLines_[scriptNext_++];
  if (line == "cancel" || line.empty()) return std::nullopt;
  return fs::path(line);
}

std::optional<fs::path> GtkPlatform::chooseFile(const DialogRequest& request) {
  if (scripted_) return scriptedAnswer();
  return callOnMainAndWait<std::optional<fs::path>>(
      [request](std::function<void(std::optional<fs::path>)> done) {
        showDialog(request, std::move(done));
      });
}

void GtkPlatform::withholdFromOpenedPrograms(std::string name) {
  withheld_.push_back(std::move(name));
}

Status GtkPlatform::openWithSystem(const std::string& uri) {
  return callOnMainAndWait<Status>([this, uri](std::function<void(Status)> done) {
    GAppLaunchContext* context = g_app_launch_context_new();
    // Changes only the environment handed to the started program; this process keeps its
    // variables.
    for (const auto& name : withheld_) g_app_launch_context_unsetenv(context, name.c_str());
    GError* error = nullptr;
    // Success means that a program was launched, not that it could show the address.
    const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
    g_object_unref(context);
    if (launched) {
      done(success());
    } else {
      // The message is copied before the error is freed. Both branches call `done` exactly once,
      // which the waiting caller depends on.
      std::string cause = error ? error->message : "no program to open it";
      g_clear_error(&error);
      done(Failure{cause});
    }
  });
}

Outcome<ClipboardMedia> GtkPlatform::readClipboardMedia(std::uint64_t maxImageBytes) {
  // The gtk:: prefix picks the free function; without it the name would find this method and call
  // itself without end.
  return gtk::readClipboardMedia(maxImageBytes);
}

std::int64_t GtkPlatform::nowNanos() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // A clock set before 1970 counts as 0, so callers never see a negative time. This is wall-clock
  // time and can jump when the clock is set.
  return nanos < 0 ? 0 : static_cast<std::int64_t>(nanos);
}

}  // namespace kp::shell::gtk
