// The Windows shell's own rules that need no webview: the shortcut's
// spelling and the hand-over between two copies.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "win32/hotkey.h"
#include "win32/single_instance.h"

namespace kp::shell::win32 {
namespace {

// Letters and digits have their uppercase ASCII code as virtual key, so "m" and "M" both give 'M'.
// Modifier names ignore case, and Primary means Control. Function keys run from F1 to F24, the
// last one Windows defines, so F0 and F25 are refused.
TEST(Hotkey, ReadsTheShortcutsCallersWrite) {
  struct Case {
    const char* text;
    std::optional<HotkeyChord> expected;
  };
  const std::vector<Case> cases = {
      {"<Control><Shift>m", HotkeyChord{MOD_CONTROL | MOD_SHIFT, 'M'}},
      {"<Ctrl><Alt>F5", HotkeyChord{MOD_CONTROL | MOD_ALT, VK_F5}},
      {"<Primary>9", HotkeyChord{MOD_CONTROL, '9'}},
      {"<Super>F24", HotkeyChord{MOD_WIN, VK_F24}},
      {"<control><SHIFT>M", HotkeyChord{MOD_CONTROL | MOD_SHIFT, 'M'}},
      {"m", std::nullopt},                  // no modifier: it would take the key everywhere
      {"<Control>", std::nullopt},          // no key
      {"<Control><Hyper>m", std::nullopt},  // a modifier Windows has not
      {"<Control>mm", std::nullopt},
      {"<Control>F25", std::nullopt},
      {"<Control>F0", std::nullopt},
      {"<Control", std::nullopt},
      {"<Control>é", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseHotkey(c.text), c.expected) << c.text;
}

// A window of the main window's class on a thread of its own, keeping what
// WM_COPYDATA brings.
class RunningCopyWindow {
 public:
  // Returns once the thread has signalled that its window exists, or after 10 s, so a test can
  // send to the window straight away.
  RunningCopyWindow() {
    thread_ = std::thread([this] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COPYDATA) {
          // A window procedure is a plain function and cannot capture this, so the object travels
          // in the window's user data. The pointer is in place in time: messages sent by other
          // threads are handled only once the loop below runs.
          auto* self = reinterpret_cast<RunningCopyWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
          std::string text;
          // Text over 1024 bytes is refused here, and the FALSE goes back to the sender as the
          // answer to its message.
          if (!readHandover(*reinterpret_cast<const COPYDATASTRUCT*>(lp), 1024, text)) return FALSE;
          self->received_.push_back(text);
          return TRUE;
        }
        return DefWindowProcW(w, m, wp, lp);
      };
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = kMainWindowClass;
      RegisterClassW(&wc);
      // A message-only window: it never shows on the desktop but still receives messages sent to
      // it.
      window_ = CreateWindowW(kMainWindowClass, L"test", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
      SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      threadId_ = GetCurrentThreadId();
      SetEvent(ready_);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(window_);
      UnregisterClassW(kMainWindowClass, GetModuleHandleW(nullptr));
    });
    WaitForSingleObject(ready_, 10000);
  }
  // WM_QUIT makes GetMessageW return 0 and ends the loop. The thread then destroys the window
  // itself, since only the creating thread may, and unregisters the class, which works only once
  // no window uses it.
  ~RunningCopyWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
  }
  const std::vector<std::string>& received() const { return received_; }

 private:
  HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  std::vector<std::string> received_;
  std::thread thread_;
};

TEST(SingleInstance, TheSecondCopyFindsTheFirstAndHandsItsMessageOver) {
  // The process id keeps test programs running at the same time from finding each other's
  // instance.
  const std::wstring id = L"com.kestrelpad.test." + std::to_wstring(GetCurrentProcessId());
  SingleInstance first(id);
  SingleInstance second(id);
  ASSERT_TRUE(first.acquire());
  ASSERT_FALSE(second.acquire());
  // No window of the first copy yet: the wait ends, the message is not delivered.
  EXPECT_FALSE(second.signalRunningCopy("early", 200));

  RunningCopyWindow running;
  EXPECT_TRUE(second.signalRunningCopy("{\"files\":[\"C:\\\\笔记\\\\a.md\"]}", 5000));
  // 2000 bytes exceed the window's 1024, so the sender learns of the refusal and received() still
  // holds one message.
  EXPECT_FALSE(second.signalRunningCopy(std::string(2000, 'x'), 5000));  // over its limit
  ASSERT_EQ(running.received().size(), 1u);
  EXPECT_EQ(running.received()[0], "{\"files\":[\"C:\\\\笔记\\\\a.md\"]}");
}

TEST(SingleInstance, OnlyTaggedMessagesAreHandOvers) {
  std::string text;
  char data[] = "x";
  EXPECT_FALSE(readHandover({0x1234, 1, data}, 10, text));
  EXPECT_TRUE(readHandover({kHandoverCopyData, 1, data}, 10, text));
  EXPECT_EQ(text, "x");
  // One byte over the limit of 10. The claimed length is more than data really holds, so it must
  // be refused before anything is copied.
  EXPECT_FALSE(readHandover({kHandoverCopyData, 11, data}, 10, text));
  EXPECT_FALSE(readHandover({kHandoverCopyData, 1, nullptr}, 10, text));
  // A null pointer is accepted only with length 0. text still holds "x" from above, so the check
  // below also shows that an empty message replaces the old content.
  EXPECT_TRUE(readHandover({kHandoverCopyData, 0, nullptr}, 10, text));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace kp::shell::win32
