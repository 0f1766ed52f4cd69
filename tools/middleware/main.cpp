// kestrelpad-middleware: a small stand-in for the knowledge-base middleware, so the app
// can sign in, upload media and publish notes against something real.
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "accounts_config.h"
#include "file_store.h"
#include "http_server.h"
#include "options.h"
#include "secrets.h"
#include "service.h"
#include "store.h"

namespace {

using namespace kpmw;

int fail_start(const std::string& why) {
  std::fprintf(stderr, "kestrelpad-middleware: %s\n", why.c_str());
  return 1;
}

int print_password_hash() {
  std::string password;
  std::getline(std::cin, password);
  // getline() drops the newline only; a carriage return from a Windows-style line would otherwise
  // become part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) return fail_start("no password on standard input");
  auto hash = hash_password(password);
  if (!hash) return fail_start(hash.error());
  std::printf("%s\n", hash->c_str());
  return 0;
}

std::string default_data_dir() {
  return std::string(g_get_user_data_dir()) + "/kestrelpad-middleware";
}

// The host part of a URL for the address the server listens on.
std::string url_host(const std::string& host) {
  // A wildcard address can be bound but is no useful target for a client, so it becomes the
  // loopback address of the same family. Other IPv6 addresses need brackets in a URL: "::1" gives
  // "[::1]".
  if (host == "0.0.0.0") return "127.0.0.1";
  if (host == "::") return "[::1]";
  if (host.find(':') != std::string::npos) return "[" + host + "]";
  return host;
}

// Only one process may use a data directory: two writers would interleave file names
// and database changes. The lock goes with the process, also when it is killed.
bool lock_data_dir(const std::string& dir) {
  // LOCK_NB makes a second process fail at once instead of waiting for the first to end.
  int fd = open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;  // fd stays open until exit
}

// Removes its own source, so a second signal of the same kind no longer arrives here.
gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  // Line-buffered even into a pipe or file, so whoever waits for the "listening on" line sees it
  // at once.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // Writing to a connection the client has closed must return an error, not end the process.
  std::signal(SIGPIPE, SIG_IGN);

  auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "kestrelpad-middleware: %s\n%s", options.error().c_str(), usage_text());
    return 2;
  }
  if (options->help) {
    std::printf("%s", usage_text());
    return 0;
  }
  // libsodium has to be initialised before its functions are used, also for the hash-only run
  // below.
  if (!init_secrets()) return fail_start("libsodium could not start");
  // Leaves before the data directory is touched, so a hash can be made while a server is running.
  if (options->hash_password) return print_password_hash();

  const std::string data_dir = options->data_dir.empty() ? default_data_dir() : options->data_dir;
  std::error_code made;
  std::filesystem::create_directories(data_dir, made);
  if (made) return fail_start("cannot create " + data_dir + ": " + made.message());
  // create_directories() goes by the umask and leaves an existing folder's mode alone; this closes
  // the folder to other users in both cases.
  chmod(data_dir.c_str(), 0700);
  // Must come before FileStore::open(), which deletes temporary files: those could be another
  // server's writes in progress.
  if (!lock_data_dir(data_dir)) {
    return fail_start("another kestrelpad-middleware is using " + data_dir);
  }

  auto store = Store::open(data_dir + "/middleware.sqlite3");
  if (!store) return fail_start(store.error());
  auto files = FileStore::open(data_dir + "/files");
  if (!files) return fail_start(files.error());

  if (options->config) {
    auto config = load_accounts_config(*options->config);
    if (!config) return fail_start(config.error());
    auto applied = apply_accounts_config(*store, *config);
    if (!applied) return fail_start("cannot apply " + *options->config + ": " + applied.error());
  } else {
    // Success may come without an account, and then there is no password to show.
    auto demo = ensure_demo_account(*store);
    if (!demo) return fail_start(demo.error());
    if (*demo) {
      std::printf("demo account created (the password is shown only now)\n");
      std::printf("demo username: %s\n", (*demo)->username.c_str());
      std::printf("demo password: %s\n", (*demo)->password.c_str());
    }
  }

  ServiceSettings service_settings;
  service_settings.token_ttl_ms = options->token_ttl_seconds * 1000;
  // g_get_real_time() counts microseconds, the Service milliseconds.
  service_settings.now_ms = [] { return g_get_real_time() / 1000; };
  Service service(*store, *files, service_settings);

  HttpSettings http;
  http.host = options->host;
  http.port = options->port;
  http.allowed_origins = options->allowed_origins;
  // Shifting by 20 turns MiB into bytes: 100 gives 104857600.
  http.max_upload_bytes = static_cast<size_t>(options->max_upload_mb) << 20;
  auto server = HttpServer::start(service, http);
  if (!server) return fail_start(server.error());

  const std::string base =
      "http://" + url_host(options->host) + ":" + std::to_string((*server)->port());
  // Known only once the port is bound; set before the first request is served.
  service.set_public_url(options->public_url.empty() ? base : options->public_url);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Delivered through the main loop, so quitting runs as an ordinary callback and not inside a
  // signal handler.
  g_unix_signal_add(SIGINT, quit_loop, loop);
  g_unix_signal_add(SIGTERM, quit_loop, loop);

  std::printf("listening on %s\n", base.c_str());
  std::printf("API base: %s/api/v1\n", base.c_str());
  std::printf("data: %s\n", data_dir.c_str());

  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  // Closes the connections before the final message, while the Service that the handlers use is
  // still alive.
  server->reset();
  std::fprintf(stderr, "kestrelpad-middleware: stopped\n");
  return 0;
}
