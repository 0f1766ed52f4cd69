#include "win32_platform.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <thread>

#include "clipboard_reader.h"
#include "file_urls.h"
#include "log_file.h"
#include "names.h"
#include "path_text.h"
#include "system_error.h"
#include "wide_text.h"

namespace kp::shell::win32 {
namespace fs = std::filesystem;

namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() { return &p_; }
  void** putVoid() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// COM set up as a single-threaded apartment for the current thread, as the
// shell's dialogs and its "open" action need; undone when it ends.
class StaApartment {
 public:
  StaApartment()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~StaApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  StaApartment(const StaApartment&) = delete;
  StaApartment& operator=(const StaApartment&) = delete;

 private:
  HRESULT result_;
};

// Runs `work` on a new thread of its own apartment and waits for it: the
// calling worker thread may belong to another apartment, or to none.
template <class T>
T onOwnApartment(const std::function<T()>& work) {
  std::optional<T> result;
  std::thread([&] {
    StaApartment apartment;
    result.emplace(work());
  }).join();
  return std::move(*result);
}

std::optional<std::wstring> environmentVariable(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // too small: `length` counts the terminating NUL
  }
}

fs::path executableDir() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return fs::path(name).parent_path();
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

std::vector<std::string> readScript(const std::wstring& file) {
  std::vector<std::string> lines;
  FILE* in = _wfopen(file.c_str(), L"rb");
  if (!in) return lines;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  std::fclose(in);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a BOM from Notepad
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// The dialog's filters: each with its own patterns ("*.md;*.txt"). Windows
// compares extensions without regard to letter case.
struct Filters {
  std::vector<std::wstring> names;
  std::vector<std::wstring> patterns;
  std::vector<COMDLG_FILTERSPEC> specs;

  explicit Filters(const std::vector<FileFilter>& filters) {
    for (const auto& f : filters) {
      std::wstring pattern;
      for (const auto& ext : f.extensions) {
        if (!pattern.empty()) pattern += L';';
        pattern += L"*." + wideFromUtf8(ext);
      }
      names.push_back(wideFromUtf8(f.name));
      patterns.push_back(pattern.empty() ? L"*.*" : pattern);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
      specs.push_back({names[i].c_str(), patterns[i].c_str()});
  }
};

// Shows the dialog on the calling thread, whose apartment is set up.
std::optional<fs::path> showFileDialog(const DialogRequest& request, HWND owner) {
  const bool save = request.kind == DialogRequest::Kind::Save;
  ComRef<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                              CLSCTX_INPROC_SERVER, IID_IFileDialog, dialog.putVoid())))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
  options |= save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST;
  dialog->SetOptions(options);

  const Filters filters(request.filters);
  if (!filters.specs.empty()) {
    dialog->SetFileTypes(static_cast<UINT>(filters.specs.size()), filters.specs.data());
    dialog->SetFileTypeIndex(1);
    // A name typed without extension gets the first filter's.
    if (save && !request.filters.front().extensions.empty())
      dialog->SetDefaultExtension(wideFromUtf8(request.filters.front().extensions.front()).c_str());
  }
  if (save && !request.suggestedName.empty())
    dialog->SetFileName(wideFromUtf8(request.suggestedName).c_str());

  if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, or no dialog
  ComRef<IShellItem> item;
  if (FAILED(dialog->GetResult(item.put()))) return std::nullopt;
  wchar_t* chosen = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &chosen)) || !chosen) return std::nullopt;
  fs::path path(chosen);
  CoTaskMemFree(chosen);
  return path;
}

// The path a file: URL names: "file:///C:/a%20b.md" → C:\a b.md, and
// "file://server/share/a" → \\server\share\a.
Outcome<fs::path> pathOfFileUrl(std::string_view uri) {
  std::string_view rest = uri.substr(5);  // after "file:"
  std::string unc;
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    if (asciiLower(rest.substr(0, 10)) == "localhost/") rest.remove_prefix(9);
    if (!rest.empty() && rest.front() != '/') unc = "//";  // a host: a network share
  }
  const fs::path path = pathFromText(windowsPathFromFileUrl(unc + std::string(rest)));
  if (!path.is_absolute()) return Failure{"not an absolute path: " + pathText(path)};
  return path;
}

Status shellOpen(const std::wstring& target) {
  return onOwnApartment<Status>([&target]() -> Status {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Wait until the program was started (the thread ends right after), and
    // report failures instead of showing them in a message box.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return Failure{lastErrorText()};
    return success();
  });
}

}  // namespace

Outcome<fs::path> knownFolder(const GUID& id) {
  wchar_t* folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder);
  if (FAILED(result) || !folder) {
    if (folder) CoTaskMemFree(folder);
    return Failure{"Windows did not name the folder: " +
                   systemErrorText(static_cast<DWORD>(result))};
  }
  fs::path path(folder);
  CoTaskMemFree(folder);
  return path;
}

bool isInsideFolder(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    // A trailing separator ends the folder with an empty part.
    if (f->empty() && std::next(f) == folder.end()) return true;
    if (p == path.end()) return false;
    const std::wstring& a = p->native();
    const std::wstring& b = f->native();
    const bool same = a.size() == b.size() &&
                      CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                           static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
    // "C:\" and "c:/" name the same root.
    const bool bothSeparators = p->has_root_directory() && f->has_root_directory() &&
                                a.find_first_not_of(L"\\/") == std::wstring::npos &&
                                b.find_first_not_of(L"\\/") == std::wstring::npos;
    if (!same && !bothSeparators) return false;
  }
  return true;
}

Win32Platform::Win32Platform(std::string identifier) : identifier_(std::move(identifier)) {
  if (auto script = environmentVariable(L"KESTRELPAD_DIALOG_SCRIPT")) {
    scripted_ = true;
    scriptLines_ = readScript(*script);
  }
}

Outcome<fs::path> Win32Platform::appDataDir() {
  auto roaming = knownFolder(FOLDERID_RoamingAppData);
  if (!roaming) return roaming;
  return *roaming / pathFromText(identifier_);
}

Outcome<fs::path> Win32Platform::localDataDir() {
  auto local = knownFolder(FOLDERID_LocalAppData);
  if (!local) return local;
  return *local / pathFromText(identifier_);
}

Outcome<fs::path> Win32Platform::webviewDir() {
  auto local = localDataDir();
  if (!local) return local;
  // WebView2 keeps its profiles in EBWebView under the folder it is given; the
  // one in use, with the page's database and storage, is "Default".
  return *local / "EBWebView" / "Default";
}

std::vector<fs::path> Win32Platform::logDirs() {
  const auto named = environmentVariable(L"KESTRELPAD_LOG_DIR");
  const fs::path exeDir = executableDir();
  // Installed copies never write beside themselves: the per-user installer
  // puts the program below %LOCALAPPDATA%\Programs, a machine-wide one below
  // Program Files.
  std::vector<fs::path> installRoots;
  if (auto programs = knownFolder(FOLDERID_UserProgramFiles))
    installRoots.push_back(*programs);
  else if (auto local = knownFolder(FOLDERID_LocalAppData))
    installRoots.push_back(*local / "Programs");
  for (const auto& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86})
    if (auto folder = knownFolder(id)) installRoots.push_back(*folder);
  bool installed = false;
  for (const auto& root : installRoots) installed = installed || isInsideFolder(exeDir, root);

  fs::path state;
  if (auto local = localDataDir()) {
    state = *local;
    std::error_code ec;
    fs::create_directories(state, ec);
  }
  return logFolders(named && !named->empty() ? fs::path(*named) : fs::path(), exeDir, installed,
                    state);
}

std::optional<fs::path> Win32Platform::scriptedAnswer() {
  std::lock_guard lock(mutex_);
  if (scriptNext_ >= scriptLines_.size()) return std::nullopt;
  const std::string& line = scriptLines_[scriptNext_++];
  if (line == "cancel" || line.empty()) return std::nullopt;
  return pathFromText(line);
}

void Win32Platform::setDialogOwner(std::function<HWND()> owner) {
  std::lock_guard lock(mutex_);
  owner_ = std::move(owner);
}

std::optional<fs::path> Win32Platform::chooseFile(const DialogRequest& request) {
  if (scripted_) return scriptedAnswer();
  std::function<HWND()> ownerOf;
  {
    std::lock_guard lock(mutex_);
    ownerOf = owner_;
  }
  HWND owner = ownerOf ? ownerOf() : nullptr;
  if (owner && !IsWindow(owner)) owner = nullptr;
  // Asked on the owner's own thread, the dialog runs there: a thread of its
  // own would wait for the owner's messages while the owner waits for it.
  if (owner && GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId()) {
    StaApartment apartment;
    return showFileDialog(request, owner);
  }
  return onOwnApartment<std::optional<fs::path>>(
      [&request, owner] { return showFileDialog(request, owner); });
}

Status Win32Platform::openWithSystem(const std::string& uri) {
  const auto colon = uri.find(':');
  const std::string scheme = asciiLower(uri.substr(0, colon == std::string::npos ? 0 : colon));
  if (scheme == "file") {
    auto path = pathOfFileUrl(uri);
    if (!path) return Failure{path.error()};
    return shellOpen(path->native());
  }
  // The commands hand over nothing else; any other scheme could start a
  // program registered for it.
  if (scheme == "http" || scheme == "https" || scheme == "mailto")
    return shellOpen(wideFromUtf8(uri));
  return Failure{"addresses of this kind are not opened: " + uri.substr(0, colon)};
}

std::int64_t Win32Platform::nowNanos() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const std::int64_t since1601 = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  // 100-nanosecond steps from 1601-01-01 to 1970-01-01.
  constexpr std::int64_t kUnixEpoch = 116444736000000000;
  return since1601 < kUnixEpoch ? 0 : (since1601 - kUnixEpoch) * 100;
}

Outcome<ClipboardMedia> Win32Platform::readClipboardMedia(std::uint64_t maxImageBytes) {
  return win32::readClipboardMedia(maxImageBytes);
}

}  // namespace kp::shell::win32
