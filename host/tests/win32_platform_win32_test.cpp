/*
 * Runs Win32Platform against the live system: environment variables, file dialogs, registered file
 * types and the clock. Scoped helpers set an environment variable or make a folder for one test
 * and undo it in their destructors, so an ASSERT that returns early still cleans up after them.
 * File dialogs are tested in two ways: a script file named by an environment variable supplies the
 * answers, or a helper thread presses a button of the real dialog while chooseFile blocks.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "path_text.h"
#include "win32/win32_platform.h"

namespace kp::shell::win32 {
namespace {

namespace fs = std::filesystem;

// An unset variable gives n = 0 and so an empty string. The buffer holds the longest value Windows
// allows, 32767 characters and the terminator, so no second call with a larger one is needed.
std::wstring environment(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD n = GetEnvironmentVariableW(name, value, 32768);
  return std::wstring(value, n);
}

// Sets (or, given nullopt, removes) an environment variable for one test;
// the old value comes back after.
class ScopedEnvironment {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the object; the tests pass literals.
  // The old value has to be read before the new one replaces it.
  ScopedEnvironment(const wchar_t* name, const std::optional<std::wstring>& value) : name_(name) {
    wchar_t old[32768];
    const DWORD n = GetEnvironmentVariableW(name, old, 32768);
    // For a variable that did not exist n is 0 and old_ stays empty; the destructor then passes
    // nullptr, which removes the variable again.
    if (n > 0) old_ = std::wstring(old, n);
    SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
  }
  ~ScopedEnvironment() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

fs::path executableFolder() {
  wchar_t name[32768];
  const DWORD n = GetModuleFileNameW(nullptr, name, 32768);
  return fs::path(std::wstring(name, n)).parent_path();
}

// A fresh folder under %TEMP%, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // The process id keeps test programs running side by side apart, the counter keeps folders
    // within one program apart: process 4120 makes kp-platform-4120-0, then kp-platform-4120-1.
    path_ = fs::temp_directory_path() / (L"kp-platform-" + std::to_wstring(GetCurrentProcessId()) +
                                         L"-" + std::to_wstring(counter_++));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code, a file still in use is reported through ec instead of thrown; an
    // exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(Win32Platform, DataFoldersAreTheUsersRoamingAndLocalApplicationData) {
  Win32Platform platform;
  const fs::path roaming = environment(L"APPDATA");
  const fs::path local = environment(L"LOCALAPPDATA");
  // With an empty variable the expected paths below would be relative and prove nothing, so the
  // test stops here.
  ASSERT_FALSE(roaming.empty());
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(*platform.appDataDir(), roaming / L"com.kestrelpad.app");
  EXPECT_EQ(*platform.localDataDir(), local / L"com.kestrelpad.app");
  EXPECT_EQ(*platform.webviewDir(), local / L"com.kestrelpad.app" / L"EBWebView" / L"Default");
  // The identifier is UTF-8 text: not read through the ANSI code page.
  Win32Platform named("渠岚录.tests");
  EXPECT_EQ(named.appDataDir()->filename().wstring(), L"渠岚录.tests");
  EXPECT_EQ(pathText(*named.webviewDir()), pathText(local / L"渠岚录.tests" / L"EBWebView" / L"Default"));
}

TEST(Win32Platform, LogFoldersFollowTheSettingOrTheExecutable) {
  // An identifier of the test's own keeps both removals away from the application's real data.
  const fs::path state = fs::path(environment(L"LOCALAPPDATA")) / L"com.kestrelpad.app.logtests";
  std::error_code ec;
  // A folder left from an earlier run would let the is_directory check pass without logDirs having
  // made it.
  fs::remove_all(state, ec);
  Win32Platform platform("com.kestrelpad.app.logtests");
  {
    ScopedEnvironment unset(L"KESTRELPAD_LOG_DIR", std::nullopt);
    // A test program is not installed: its own folder first, then the state folder.
    EXPECT_EQ(platform.logDirs(), (std::vector<fs::path>{executableFolder(), state}));
    EXPECT_TRUE(fs::is_directory(state));  // made ready for the fallback
  }
  {
    ScopedEnvironment named(L"KESTRELPAD_LOG_DIR", L"C:\\日志\\kestrelpad");
    EXPECT_EQ(platform.logDirs(), (std::vector<fs::path>{L"C:\\日志\\kestrelpad", state}));
  }
  fs::remove_all(state, ec);
}

// The table fixes how paths compare: letter case and the kind of slash make no difference, a
// trailing separator on the folder is ignored, and a folder counts as inside itself. Names must
// match whole, so ProgramsOld is not inside Programs, although its text begins the same.
TEST(Win32Platform, InstalledCopiesAreRecognisedByTheirFolder) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
  } cases[] = {
      {L"C:\\Users\\Ann\\AppData\\Local\\Programs\\KestrelPad",
       L"C:\\Users\\Ann\\AppData\\Local\\Programs", true},
      {L"c:\\users\\ann\\appdata\\local\\PROGRAMS\\kestrelpad",
       L"C:\\Users\\Ann\\AppData\\Local\\Programs", true},
      {L"C:\\Users\\Ann\\AppData\\Local\\Programs", L"C:\\Users\\Ann\\AppData\\Local\\Programs\\",
       true},
      {L"C:/Users/Ann/AppData/Local/Programs/渠岚录", L"C:\\Users\\Ann\\AppData\\Local\\Programs",
       true},
      {L"C:\\Users\\Ann\\AppData\\Local\\ProgramsOld\\KestrelPad",
       L"C:\\Users\\Ann\\AppData\\Local\\Programs", false},
      {L"C:\\Users\\Ann\\AppData\\Local", L"C:\\Users\\Ann\\AppData\\Local\\Programs", false},
      {L"D:\\Users\\Ann\\AppData\\Local\\Programs\\KestrelPad",
       L"C:\\Users\\Ann\\AppData\\Local\\Programs", false},
      {L"C:\\Program Files\\KestrelPad", L"C:\\Program Files", true},
      {L"C:\\Program Files (x86)\\KestrelPad", L"C:\\Program Files", false},
      {L"Z:\\tmp\\build-windows", L"C:\\Program Files", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isInsideFolder(c.path, c.folder), c.inside)
        << pathText(c.path) << " in " << pathText(c.folder);
}

TEST(Win32Platform, DialogScriptAnswersInOrderThenCancels) {
  TempFolder temp;
  const fs::path script = temp.path() / L"对话.txt";
  // UTF-8 with the BOM Notepad writes, CRLF line ends.
  std::ofstream(script, std::ios::binary)
      << "\xEF\xBB\xBF"
         "C:\\笔记\\第一篇.md\r\ncancel\r\n\r\nD:/export/b.zip\n";
  // The temporary stream above closed at the end of its statement, so the script is complete on
  // disk before the platform can read it.
  ScopedEnvironment set(L"KESTRELPAD_DIALOG_SCRIPT", script.wstring());
  Win32Platform platform;
  const DialogRequest open{DialogRequest::Kind::Open, "", {{"Markdown", {"md"}}}};
  EXPECT_EQ(platform.chooseFile(open), fs::path(L"C:\\笔记\\第一篇.md"));
  EXPECT_EQ(platform.chooseFile(open), std::nullopt);
  // The empty line also answers with nothing, but it takes its turn: the D: line goes to the next
  // call, not to this one.
  EXPECT_EQ(platform.chooseFile(open), std::nullopt);
  EXPECT_EQ(platform.chooseFile(open), fs::path(L"D:/export/b.zip"));
  EXPECT_EQ(platform.chooseFile(open), std::nullopt);  // no lines left
}

// Presses a button of the file dialog of this process once it shows, and
// reports whether it found one within the limit.
class DialogAnswerer {
 public:
  // Create this before calling chooseFile, which blocks until the dialog closes. The thread starts
  // in the constructor body, after found_ has its initial value, and looks every 50 ms; after 30 s
  // it ends with found_ still false.
  explicit DialogAnswerer(int button) {
    thread_ = std::thread([this, button] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < giveUp) {
        HWND dialog = nullptr;
        EnumWindows(
            [](HWND window, LPARAM found) -> BOOL {
              DWORD process = 0;
              GetWindowThreadProcessId(window, &process);
              wchar_t cls[16] = {};
              GetClassNameW(window, cls, 16);
              // #32770 is the window class of system dialogs. The process check leaves other
              // programs' dialogs alone, and the visibility check waits until this one is shown.
              if (process != GetCurrentProcessId() || std::wstring(cls) != L"#32770" ||
                  !IsWindowVisible(window))
                return TRUE;
              *reinterpret_cast<HWND*>(found) = window;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&dialog));
        if (dialog) {
          found_ = true;
          // Posted, not sent, so this thread need not wait while the dialog's own thread handles
          // the click.
          PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  ~DialogAnswerer() { finish(); }
  // found_ is a plain bool written by the thread, so it is read only after the join. A second
  // call, such as the destructor's, finds nothing to join and returns the same result.
  bool finish() {
    if (thread_.joinable()) thread_.join();
    return found_;
  }

 private:
  std::thread thread_;
  bool found_ = false;
};

TEST(Win32Platform, SystemDialogsShowFromAWorkerThread) {
  ScopedEnvironment unscripted(L"KESTRELPAD_DIALOG_SCRIPT", std::nullopt);
  Win32Platform platform;
  {
    // Cancelled: no answer.
    DialogAnswerer cancel(IDCANCEL);
    // Starts with a value, so nullopt afterwards can only have come from chooseFile.
    std::optional<fs::path> answer = fs::path("unset");
    // The test thread waits in join and handles no window messages, so the dialog has to run
    // entirely without its help.
    std::thread([&] {
      answer = platform.chooseFile({DialogRequest::Kind::Open, "", {{"Markdown", {"md", "txt"}}}});
    }).join();
    ASSERT_TRUE(cancel.finish()) << "no open dialog appeared";
    EXPECT_EQ(answer, std::nullopt);
  }
  {
    // Accepted as suggested: the suggested name in the folder the dialog shows.
    DialogAnswerer accept(IDOK);
    std::optional<fs::path> answer;
    std::thread([&] {
      answer =
          platform.chooseFile({DialogRequest::Kind::Save, "渠岚录笔记.md", {{"Markdown", {"md"}}}});
    }).join();
    ASSERT_TRUE(accept.finish()) << "no save dialog appeared";
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->filename().wstring(), L"渠岚录笔记.md");
    EXPECT_TRUE(answer->is_absolute()) << pathText(*answer);
  }
}

// For a refused scheme the error names the text before the first colon, which is why a bare
// Windows path is refused as "C". The file addresses fail on their path instead: one is relative,
// the other has no drive.
TEST(Win32Platform, OpensOnlyWhatTheCommandsHandOver) {
  Win32Platform platform;
  struct Case {
    const char* uri;
    const char* error;
  } cases[] = {
      {"javascript:alert(1)", "not opened: javascript"},
      {"ms-settings:privacy", "not opened: ms-settings"},
      {"C:\\Windows\\notepad.exe", "not opened: C"},
      {"no scheme", "not opened: "},
      {"file:relative/name.md", "not an absolute path"},
      {"file:///%E4%B8%8D%E5%AD%98%E5%9C%A8/x.md", "not an absolute path"},
  };
  for (const auto& c : cases) {
    auto opened = platform.openWithSystem(c.uri);
    ASSERT_FALSE(opened) << c.uri;
    EXPECT_NE(opened.error().find(c.error), std::string::npos) << c.uri << ": " << opened.error();
  }
  // A file that is not there is the system's failure to report.
  TempFolder temp;
  const std::string missing = "file:///" + pathText(temp.path() / L"不存在.kptest");
  auto opened = platform.openWithSystem(missing);
  EXPECT_FALSE(opened) << missing;
}

TEST(Win32Platform, FileUrlsOpenThePathTheyName) {
  // A file type of the test's own whose "open" action copies the file beside
  // itself: the copy shows which path the system was handed.
  auto setValue = [](HKEY root, const wchar_t* path, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return false;
    // The size is in bytes and counts the terminator: the 19 characters of KestrelPad.TestOpen
    // give (19 + 1) * 2 = 40.
    const auto status =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
  };
  // Per user on Windows; Wine reads file types from the machine's classes only
  // (where Windows lets no ordinary user write: that attempt fails there).
  const std::wstring command = L"cmd.exe /c copy \"%1\" \"%1.opened\"";
  ASSERT_TRUE(
      setValue(HKEY_CURRENT_USER, L"Software\\Classes\\.kptestopen", L"KestrelPad.TestOpen"));
  ASSERT_TRUE(setValue(HKEY_CURRENT_USER,
                       L"Software\\Classes\\KestrelPad.TestOpen\\shell\\open\\command", command));
  if (setValue(HKEY_CLASSES_ROOT, L".kptestopen", L"KestrelPad.TestOpen"))
    setValue(HKEY_CLASSES_ROOT, L"KestrelPad.TestOpen\\shell\\open\\command", command);

  TempFolder temp;
  // The name holds what an address must escape: spaces, characters outside ASCII, and '#', which
  // would otherwise start a fragment and cut the path short.
  const fs::path file = temp.path() / L"渠岚录 笔记 #1.kptestopen";
  std::ofstream(file) << "x";
  Win32Platform platform;
  std::string uri = "file:///";
  // Goes through the UTF-8 text byte by byte. The type must be unsigned: isalnum does not accept
  // negative values other than EOF, and a negative char would print as more than two hex digits. A
  // space becomes %20, '#' becomes %23, and a backslash becomes the slash an address uses.
  for (unsigned char c : pathText(file)) {
    const bool plain = std::isalnum(c) || c == '/' || c == ':' || c == '.' || c == '-';
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    uri += plain ? std::string(1, static_cast<char>(c)) : c == '\\' ? "/" : escaped;
  }
  auto opened = platform.openWithSystem(uri);
  ASSERT_TRUE(opened) << uri << ": " << opened.error();
  const fs::path copy = fs::path(file.wstring() + L".opened");
  // The copy is made by a separate cmd process, which may still be running when openWithSystem
  // returns, so the test polls for the file.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(copy) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(copy)) << "the open action did not run on " << pathText(file);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.kptestopen");
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\KestrelPad.TestOpen");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L".kptestopen");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"KestrelPad.TestOpen");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // cmd lets go of the copy
}

TEST(Win32Platform, ClockCountsFrom1970In100NanosecondSteps) {
  Win32Platform platform;
  const auto before = std::chrono::system_clock::now();
  const std::int64_t now = platform.nowNanos();
  const auto after = std::chrono::system_clock::now();
  // The unit of system_clock differs between standard libraries, so both readings are brought to
  // nanoseconds before comparing.
  auto nanos = [](auto t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  };
  EXPECT_EQ(now % 100, 0);
  // Both read the same system clock, one with coarser steps.
  EXPECT_GE(now, nanos(before) - 20'000'000);
  // 20'000'000 ns is 20 ms of slack on each side, more than the usual step of about 15.6 ms in the
  // system time.
  EXPECT_LE(now, nanos(after) + 20'000'000);
}

}  // namespace
}  // namespace kp::shell::win32
