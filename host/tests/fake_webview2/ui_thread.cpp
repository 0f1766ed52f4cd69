/*
 * Hands work from one thread to the UI thread through a message-only window. attachUiThread makes
 * the window and notes its thread, postToUiThread sends a heap-allocated function as a message,
 * and dispatchProc runs and frees it. Nothing can be posted until attachUiThread has succeeded.
 */
#include "ui_thread.h"

#include <windows.h>

#include <atomic>
#include <memory>

namespace kp::fake_webview2 {
namespace {

constexpr UINT kRunWork = WM_APP + 0x2a;
constexpr wchar_t kClassName[] = L"KestrelPadFakeWebView2Dispatch";

std::atomic<HWND> dispatchWindow{nullptr};
std::atomic<DWORD> uiThreadId{0};

LRESULT CALLBACK dispatchProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunWork) {
    // Takes back ownership from postToUiThread, so the function is freed even when it throws.
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
    // Work runs inside the host's message loop: nothing may escape into it.
    try {
      (*work)();
    } catch (...) {
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Looks the module up by an address inside it, which finds this DLL and not the host's executable.
// The reference count stays as it was, so there is nothing to release.
HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&dispatchProc), &module);
  return module;
}

}  // namespace

bool attachUiThread() {
  if (dispatchWindow.load() != nullptr) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = dispatchProc;
  wc.hInstance = thisModule();
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // fails harmlessly when already registered
  HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
  if (window == nullptr) return false;
  // The window's procedure lives in this DLL: it must stay mapped while the window exists.
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&dispatchProc), &pinned);
  // Stored before the window, so a thread that sees the window also sees the right thread id.
  uiThreadId = GetCurrentThreadId();
  dispatchWindow = window;
  return true;
}

bool onUiThread() { return uiThreadId.load() == GetCurrentThreadId(); }

bool postToUiThread(std::function<void()> work) {
  HWND window = dispatchWindow.load();
  if (window == nullptr) return false;
  // A message carries only a pointer-sized value, hence the heap copy. Once posted it belongs to
  // dispatchProc; after a failed post it is still ours to delete.
  auto* heap = new std::function<void()>(std::move(work));
  if (!PostMessageW(window, kRunWork, 0, reinterpret_cast<LPARAM>(heap))) {
    delete heap;
    return false;
  }
  return true;
}

}  // namespace kp::fake_webview2
