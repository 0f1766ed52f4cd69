/*
 * Lets one process per data directory act as the first copy and receive messages from later ones.
 * acquire() settles the role with a file lock; a copy that gets false can hand its message over
 * with signalRunningCopy(), while the first one calls listen(). Both sides derive the socket name
 * from dataDir_, so they must be given the same path text. On the receiving side onIncoming checks
 * the sender's user, and onRead gathers chunks until the stream ends, then passes the message to
 * onMessage_.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

namespace kp::shell::gtk {

SingleInstance::SingleInstance(const std::filesystem::path& dataDir) : dataDir_(dataDir) {}

SingleInstance::~SingleInstance() {
  if (service_) {
    g_socket_service_stop(service_);
    g_object_unref(service_);
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::string SingleInstance::socketName() const {
  // Abstract socket names live in memory only, so nothing is left on disk.
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, dataDir_.c_str(), -1);
  // Taking 32 hex digits of the digest keeps the name at 43 characters however long the path is,
  // so it fits in a socket address.
  std::string name = "kestrelpad-" + std::string(digest).substr(0, 32);
  g_free(digest);
  return name;
}

bool SingleInstance::acquire() {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  const auto lockPath = dataDir_ / "instance.lock";
  // Close-on-exec keeps programs started from here from inheriting the descriptor, which could
  // hold the lock after this process ends.
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) return true;  // cannot tell: better to run than to lock the user out
  // The lock lasts while the descriptor is open, so it goes with the process even after a crash,
  // and a leftover file blocks nobody.
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(lockFd_);
  lockFd_ = -1;
  return false;
}

bool SingleInstance::signalRunningCopy(const std::string& message) {
  const std::string name = socketName();
  GSocketAddress* address =
      g_unix_socket_address_new_with_type(name.c_str(), -1, G_UNIX_SOCKET_ADDRESS_ABSTRACT);
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* conn =
      g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
  // Reaching the first copy is what matters: it comes forward once the message
  // has ended, also when it was cut short.
  const bool reached = conn != nullptr;
  if (conn) {
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(conn));
    g_output_stream_write_all(out, message.data(), message.size(), nullptr, nullptr, nullptr);
    // Closing marks the end of the message; the reader has no length to go by.
    g_io_stream_close(G_IO_STREAM(conn), nullptr, nullptr);
    g_object_unref(conn);
  }
  g_object_unref(client);
  g_object_unref(address);
  return reached;
}

// One later copy's connection, read to its end without blocking the window.
struct SingleInstance::Incoming {
  SingleInstance* owner;
  GSocketConnection* conn;
  std::string message;
  char chunk[4096];
};

gboolean SingleInstance::onIncoming(GSocketService*, GSocketConnection* conn, GObject*,
                                    gpointer self) {
  auto* me = static_cast<SingleInstance*>(self);
  GError* error = nullptr;
  GCredentials* peer = g_socket_get_credentials(g_socket_connection_get_socket(conn), &error);
  const bool sameUser =
      peer && g_credentials_get_unix_user(peer, nullptr) == static_cast<uid_t>(::getuid());
  g_clear_error(&error);
  if (peer) g_object_unref(peer);
  if (!sameUser) return TRUE;  // another user's process: closed unread
  // The service drops its own reference after the signal; the extra one keeps the connection open
  // until onRead releases it.
  auto* incoming = new Incoming{me, G_SOCKET_CONNECTION(g_object_ref(conn)), {}, {}};
  g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(conn)), incoming->chunk,
                            sizeof incoming->chunk, G_PRIORITY_DEFAULT, nullptr, &onRead, incoming);
  return TRUE;
}

void SingleInstance::onRead(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* incoming = static_cast<Incoming*>(data);
  // Zero is the end of the stream and a negative value an error; both finish the message with what
  // has arrived.
  const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
  SingleInstance* me = incoming->owner;
  // The size is tested before appending, so it can pass the limit and is cut below: with a limit
  // of 5000, two full chunks make 8192, and the next read ends the message at 5000 bytes.
  if (n > 0 && incoming->message.size() < me->maxBytes_) {
    incoming->message.append(incoming->chunk, static_cast<std::size_t>(n));
    g_input_stream_read_async(G_INPUT_STREAM(stream), incoming->chunk, sizeof incoming->chunk,
                              G_PRIORITY_DEFAULT, nullptr, &onRead, incoming);
    return;
  }
  if (incoming->message.size() > me->maxBytes_) incoming->message.resize(me->maxBytes_);
  std::unique_ptr<Incoming> done(incoming);
  g_io_stream_close(G_IO_STREAM(done->conn), nullptr, nullptr);
  g_object_unref(done->conn);
  if (me->onMessage_) me->onMessage_(std::move(done->message));
}

// The limit and the callback are stored before the service starts, since onRead uses both.
void SingleInstance::listen(std::size_t maxBytes, std::function<void(std::string)> onMessage) {
  maxBytes_ = maxBytes;
  onMessage_ = std::move(onMessage);
  const std::string name = socketName();
  GSocketAddress* address =
      g_unix_socket_address_new_with_type(name.c_str(), -1, G_UNIX_SOCKET_ADDRESS_ABSTRACT);
  service_ = g_socket_service_new();
  GError* error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error)) {
    g_clear_error(&error);
  }
  g_object_unref(address);
  g_signal_connect(service_, "incoming", G_CALLBACK(&SingleInstance::onIncoming), this);
  g_socket_service_start(service_);
}

}  // namespace kp::shell::gtk
