#include "gtk_shell.h"

#include <glib-unix.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "app_origin.h"
#include "bridge.h"
#include "context_menu.h"
#include "desktop_open.h"
#include "file_drops.h"
#include "log_file.h"
#include "main_thread.h"
#include "random_token.h"
#include "render_mode.h"

namespace kp::shell::gtk {
namespace {

constexpr guint kCloseGraceMs = 2000;  // how long the page may take to store its note
constexpr guint kKeyDrainMs = 150;     // keys still in flight reach the page first

// WebKitGTK's own switch: draw every page without compositing.
constexpr const char* kDisableCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";

std::optional<std::string_view> envValue(const char* name) {
  const char* value = g_getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// A DRM device (a render node or a card under /dev/dri), or the device of
// NVIDIA's own driver, which may come without DRM.
bool hasGpuDevice() {
  if (g_file_test("/dev/nvidiactl", G_FILE_TEST_EXISTS)) return true;
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  if (!dir) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir))
    if (g_str_has_prefix(name, "renderD") || g_str_has_prefix(name, "card")) found = true;
  g_dir_close(dir);
  return found;
}

}  // namespace

GtkShell::GtkShell(const AppConfig& config, int argc, char** argv)
    : config_(config),
      platform_(config.identifier),
      token_(randomToken()),
      navigation_(std::string(kAppUrlPrefix) + config.entry,
                  {[this](std::string uri) { (void)platform_.openWithSystem(uri); },
                   [this] { events_.markNotReady(); }}),
      close_({[this] { askPageToStore(); }, [this] { startCloseGrace(); },
              [this] {
                if (window_) gtk_widget_destroy(window_);
              }}) {
  // Settled before WebKit starts. Without compositing, WebKit is also told
  // through its own environment switch: the view's setting alone still lets
  // this process and the web process set up the GL drivers at start (about
  // 90 ms before the page could begin to load, on a machine without a GPU).
  // Programs the app opens do not inherit the switch.
  compositing_ =
      useCompositing({envValue("KESTRELPAD_COMPOSITING"), envValue("LIBGL_ALWAYS_SOFTWARE"),
                      envValue(kDisableCompositing), hasGpuDevice()});
  if (!compositing_ && !g_getenv(kDisableCompositing)) {
    g_setenv(kDisableCompositing, "1", TRUE);
    platform_.withholdFromOpenedPrograms(kDisableCompositing);
  }
  // GDK takes the id and the token out of the environment when it starts.
  if (const char* id = g_getenv("DESKTOP_STARTUP_ID")) startupId_ = id;
  if (const char* token = g_getenv("XDG_ACTIVATION_TOKEN")) activationToken_ = token;
  g_set_prgname(config_.identifier.c_str());
  g_set_application_name(config_.title.c_str());
  gtk_init(&argc, &argv);
}

GtkShell::~GtkShell() {
  if (askTimer_) g_source_remove(askTimer_);
  if (graceTimer_) g_source_remove(graceTimer_);
}

void GtkShell::askPageToStore() {
  // Keys typed just before the close may still be on their way to the page (the
  // X queue, then WebKit's own key queue). Fetching what the X server has lets
  // the event loop hand those keys on before the timer below asks the page to
  // store its note.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  askTimer_ = g_timeout_add(
      kKeyDrainMs,
      +[](gpointer me) -> gboolean {
        auto* self = static_cast<GtkShell*>(me);
        self->askTimer_ = 0;
        if (!self->close_.finished()) self->emit("close-requested", "null");
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkShell::startCloseGrace() {
  graceTimer_ = g_timeout_add(
      kKeyDrainMs + kCloseGraceMs,
      +[](gpointer me) -> gboolean {
        auto* self = static_cast<GtkShell*>(me);
        self->graceTimer_ = 0;
        self->close_.graceOver();
        return G_SOURCE_REMOVE;
      },
      this);
}

bool GtkShell::handOverToRunningCopy(const std::vector<std::filesystem::path>& files) {
  auto dir = platform_.appDataDir();
  if (!dir) return false;
  instance_ = std::make_unique<SingleInstance>(*dir);
  if (instance_->acquire()) return false;
  if (instance_->signalRunningCopy(encodeHandover({startupId_, files, activationToken_})))
    return true;
  std::fprintf(stderr, "KestrelPad is already running.\n");
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_OK, "渠岚录 (KestrelPad) 已在运行。");
  gtk_window_set_title(GTK_WINDOW(dialog), config_.title.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return true;
}

void GtkShell::onHandedOverFiles(std::function<void(std::vector<std::filesystem::path>)> open) {
  openHandedOver_ = std::move(open);
}

void GtkShell::log(const std::string& message) {
  const std::string line = hostLogLine(message, platform_.nowNanos());
  appendToLog(platform_.logDirs(), line);
  std::fputs(line.c_str(), stderr);
}

void GtkShell::createWindow() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), config_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config_.width, config_.height);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_window_set_role(GTK_WINDOW(window_), "main");
  if (config_.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkShell::onDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* me = static_cast<GtkShell*>(self);
                     me->window_ = nullptr;
                     me->view_ = nullptr;
                     gtk_main_quit();
                   }),
                   this);
}

void GtkShell::createWebView() {
  auto profile = platform_.webviewDir();
  std::string dataDir = profile ? profile->string() : std::string();
  std::string cacheDir = platform_.cacheDir().string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", dataDir.c_str(), "base-cache-directory", cacheDir.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  registerBridge(context_, *this);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  nlohmann::json boot = {{"token", token_}, {"mediaBase", media_ ? media_->base() : ""}};
  std::string script = "Object.defineProperty(window,'__KESTRELPAD__',{value:Object.freeze(" +
                       boot.dump() + "),enumerable:false,configurable:false,writable:false});";
  WebKitUserScript* user =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user);
  webkit_user_script_unref(user);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                       "user-content-manager", content,
                                       "is-controlled-by-automation", config_.automation, nullptr));
  g_object_unref(content);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, config_.automation);
  // Scripts get no clipboard of their own: an embedded page could otherwise
  // cut, copy and paste without the user. The editor's keys and menu work
  // through WebKit's editing commands, which need no such access.
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (!compositing_)
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (g_getenv("KESTRELPAD_CONSOLE"))
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);

  navigation_.connect(view_);
  g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     // WebDriver closing its session window: close at once.
                     static_cast<GtkShell*>(self)->close_.closeNow();
                   }),
                   this);
  connectFileDrops(view_, *this);
  connectContextMenu(view_, *this);

  if (config_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(
        context_, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
          WebKitApplicationInfo* info = webkit_application_info_new();
          webkit_application_info_set_name(info, "KestrelPad");
          webkit_application_info_set_version(info, 0, 1, 0);
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          g_signal_connect(session, "create-web-view",
                           G_CALLBACK(+[](WebKitAutomationSession*, gpointer me) -> WebKitWebView* {
                             return static_cast<GtkShell*>(me)->view_;
                           }),
                           self);
        }),
        this);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
}

int GtkShell::run(const Dispatcher& dispatcher, std::function<void()> setup) {
  dispatcher_ = &dispatcher;
  if (instance_)
    instance_->listen(kMaxHandoverBytes, [this](std::string message) {
      Handover handover = decodeHandover(message);
      // The later launch's startup id (X11: the time of the user's click) or
      // activation token (Wayland) lets the window take the focus where focus
      // stealing is prevented; GTK presents the window with it.
      const bool wayland =
          g_strcmp0(G_OBJECT_TYPE_NAME(gdk_display_get_default()), "GdkWaylandDisplay") == 0;
      const std::string activation = activationIdFor(handover, wayland);
      if (window_ && !activation.empty())
        gtk_window_set_startup_id(GTK_WINDOW(window_), activation.c_str());
      showAndFocus();
      if (openHandedOver_ && !handover.files.empty()) openHandedOver_(std::move(handover.files));
    });

  media_ = std::make_unique<MediaServer>(platform_);
  std::string error;
  if (!media_->start(error)) log("the media server could not start: " + error);

  createWindow();
  createWebView();
  navigation_.loadApp(view_);
  gtk_widget_show_all(window_);

  auto onSignal = +[](gpointer self) -> gboolean {
    static_cast<GtkShell*>(self)->requestClose();
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, onSignal, this);
  g_unix_signal_add(SIGINT, onSignal, this);
  g_unix_signal_add(SIGHUP, onSignal, this);

  if (setup) setup();
  gtk_main();
  return 0;
}

void GtkShell::emit(const std::string& event, const std::string& jsonPayload) {
  std::string script = pageEventScript(event, jsonPayload);
  if (!events_.sendNow(script)) return;
  postToMain([this, script = std::move(script)] { runScript(script); });
}

void GtkShell::runScript(const std::string& script) {
  if (view_)
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

void GtkShell::pageReady() {
  // Benchmarks time start-up up to this moment.
  if (g_getenv("KESTRELPAD_REPORT_READY")) {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
  }
  for (const auto& script : events_.markReady()) runScript(script);
}

void GtkShell::showAndFocus() {
  if (!window_) return;
  gtk_widget_show(window_);
  gtk_window_present_with_time(GTK_WINDOW(window_), lastKeyTime_);
  if (GdkWindow* gdkWindow = gtk_widget_get_window(window_))
    gdk_window_focus(gdkWindow, lastKeyTime_);
  if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

Status GtkShell::registerHotkey(const std::string& accelerator, std::function<void()> onPress) {
  onHotkey_ = std::move(onPress);
  return hotkey_.grab(accelerator, [this](guint32 time) {
    lastKeyTime_ = time;
    if (onHotkey_) onHotkey_();
    lastKeyTime_ = GDK_CURRENT_TIME;
  });
}

void GtkShell::setTheme(const std::string& theme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings)
    g_object_set(settings, "gtk-application-prefer-dark-theme", theme == "dark" ? TRUE : FALSE,
                 nullptr);
}

void GtkShell::setFullscreen(bool on) {
  if (!window_) return;
  if (on)
    gtk_window_fullscreen(GTK_WINDOW(window_));
  else
    gtk_window_unfullscreen(GTK_WINDOW(window_));
}

void GtkShell::requestClose() {
  if (window_) gtk_window_close(GTK_WINDOW(window_));
}

void GtkShell::closeReady() { close_.pageStored(); }

void GtkShell::reloadPage() {
  if (view_) navigation_.reloadApp(view_);
}

gboolean GtkShell::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // The page stores a note typed in the last moments first; it answers with
  // close-ready, and a page that does not answer in time does not keep the window open.
  return self->close_.holdClose(self->events_.ready()) ? TRUE : FALSE;
}

}  // namespace kp::shell::gtk

namespace kp::shell {
std::unique_ptr<Shell> createShell(const AppConfig& config, int argc, char** argv) {
  return std::make_unique<gtk::GtkShell>(config, argc, argv);
}
}  // namespace kp::shell
