#include "webview2_runtime.h"

#include <windows.h>

#include "wide_text.h"

namespace kp::shell::win32 {
namespace {

// The runtime's client id, the same for every channel of the Evergreen runtime.
constexpr const wchar_t* kClientKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::optional<std::string> versionAt(HKEY root, REGSAM view) {
  wchar_t value[128] = {};
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(root, kClientKey, L"pv", RRF_RT_REG_SZ | view, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring version(value);
  if (version.empty() || version == L"0.0.0.0") return std::nullopt;
  return utf8FromWide(version);
}

}  // namespace

std::optional<std::string> installedWebView2Version() {
  // A per-machine install registers under the 32-bit view on 64-bit Windows.
  if (auto v = versionAt(HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6432KEY)) return v;
  if (auto v = versionAt(HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6464KEY)) return v;
  return versionAt(HKEY_CURRENT_USER, 0);
}

std::wstring missingRuntimeMessage() {
  return std::wstring(
             L"渠岚录需要 Microsoft Edge WebView2 运行时才能显示界面，但这台电脑上没有安装。\n\n"
             L"请从以下地址下载并安装“常青版”WebView2 运行时（无需管理员权限），"
             L"然后重新启动渠岚录：\n") +
         kWebView2DownloadUrl;
}

}  // namespace kp::shell::win32
