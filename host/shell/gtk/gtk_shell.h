// The Linux window shell: GTK 3 window, WebKitGTK 4.1 webview, the page served
// from memory under kestrelpad://localhost/, and the page bridge.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "close_handshake.h"
#include "gtk_platform.h"
#include "hotkey_x11.h"
#include "media_server.h"
#include "navigation.h"
#include "page_events.h"
#include "shell.h"
#include "single_instance.h"

namespace kp::shell::gtk {

class GtkShell : public Shell {
 public:
  GtkShell(const AppConfig& config, int argc, char** argv);
  ~GtkShell() override;

  Platform& platform() override { return platform_; }
  bool handOverToRunningCopy(const std::vector<std::filesystem::path>& files) override;
  void onHandedOverFiles(std::function<void(std::vector<std::filesystem::path>)> open) override;
  void emit(const std::string& event, const std::string& jsonPayload) override;
  void showAndFocus() override;
  Status registerHotkey(const std::string& accelerator, std::function<void()> onPress) override;
  void log(const std::string& message) override;
  int run(const Dispatcher& dispatcher, std::function<void()> setup) override;

  // Used by the bridge (bridge.cpp) and the drop handler (file_drops.cpp); GTK thread.
  const Dispatcher& dispatcher() const { return *dispatcher_; }
  const std::string& token() const { return token_; }
  void pageReady();
  void setTheme(const std::string& theme);
  void setFullscreen(bool on);
  void closeReady();
  void requestClose();
  // Loads the page anew (test runs only: the main frame refuses every other load).
  void reloadPage();
  bool automation() const { return config_.automation; }

 private:
  void createWindow();
  void createWebView();
  void askPageToStore();
  void startCloseGrace();
  void runScript(const std::string& script);
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);

  AppConfig config_;
  GtkPlatform platform_;
  bool compositing_ = true;  // whether the page is composited (settled before WebKit starts)
  std::string token_;
  NavigationLock navigation_;
  CloseHandshake close_;
  guint askTimer_ = 0;  // the page is asked once keys in flight have reached it
  guint graceTimer_ = 0;
  const Dispatcher* dispatcher_ = nullptr;
  std::unique_ptr<SingleInstance> instance_;
  std::string startupId_;        // the desktop's startup notification id for this launch
  std::string activationToken_;  // the Wayland xdg-activation token for this launch
  std::function<void(std::vector<std::filesystem::path>)> openHandedOver_;
  std::unique_ptr<MediaServer> media_;
  X11Hotkey hotkey_;
  std::function<void()> onHotkey_;
  guint32 lastKeyTime_ = GDK_CURRENT_TIME;

  GtkWidget* window_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;

  PageEvents events_;
};

}  // namespace kp::shell::gtk
