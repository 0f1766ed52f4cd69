/*
 * Keeps secrets in the desktop's Secret Service through libsecret's blocking calls, each bounded
 * by a time limit. The methods copy their string views, because libsecret needs terminated C
 * strings, and start a CancelAfter whose cancellable goes into the call. When the limit passes
 * first, the call ends with an error, which failure() turns into the returned Failure.
 */
#include "libsecret_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kp::shell::gtk {
namespace {

// Entries of this program: one attribute, the key, under the application's id.
const SecretSchema* schema() {
  static const SecretSchema s = {
      "com.kestrelpad.app.Secret",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &s;
}

// Cancels a blocking libsecret call that takes longer than the limit.
class CancelAfter {
 public:
  explicit CancelAfter(std::chrono::milliseconds limit) : cancellable_(g_cancellable_new()) {
    // The thread wakes on finished_ or at the limit, and cancels only if finished_ is still false:
    // with a limit of 10 s, an answer after 2 s cancels nothing.
    watchdog_ = std::thread([this, limit] {
      std::unique_lock lock(mutex_);
      if (!done_.wait_for(lock, limit, [this] { return finished_; }))
        g_cancellable_cancel(cancellable_);
    });
  }
  ~CancelAfter() {
    {
      // Set under the mutex, so the watchdog cannot miss it between testing finished_ and going to
      // sleep.
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    // Joined before the unref, since the watchdog may still be using cancellable_.
    watchdog_.join();
    g_object_unref(cancellable_);
  }
  CancelAfter(const CancelAfter&) = delete;
  CancelAfter& operator=(const CancelAfter&) = delete;
  GCancellable* get() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watchdog_;
};

// Takes ownership of `error` and frees it, so callers must not use it afterwards.
Failure failure(GError* error) {
  std::string cause = error ? error->message : "the secret service did not answer";
  g_clear_error(&error);
  return Failure{cause};
}

}  // namespace

Outcome<std::optional<std::string>> LibsecretStore::lookup(std::string_view key) {
  const std::string k(key);
  CancelAfter limit(limit_);
  GError* error = nullptr;
  gchar* secret =
      secret_password_lookup_sync(schema(), limit.get(), &error, "key", k.c_str(), nullptr);
  if (error) return failure(error);
  // No secret and no error means there is no such entry: a success with an empty optional.
  if (!secret) return std::optional<std::string>();
  std::optional<std::string> value(secret);
  secret_password_free(secret);
  return value;
}

Status LibsecretStore::store(std::string_view key, std::string_view label,
                             std::string_view secret) {
  const std::string k(key), l(label), s(secret);
  CancelAfter limit(limit_);
  GError* error = nullptr;
  if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, l.c_str(), s.c_str(),
                                  limit.get(), &error, "key", k.c_str(), nullptr))
    return failure(error);
  return success();
}

Status LibsecretStore::erase(std::string_view key) {
  const std::string k(key);
  CancelAfter limit(limit_);
  GError* error = nullptr;
  // The return value is false also when nothing matched, so only `error` decides: erasing an
  // absent key succeeds.
  secret_password_clear_sync(schema(), limit.get(), &error, "key", k.c_str(), nullptr);
  if (error) return failure(error);
  return success();
}

}  // namespace kp::shell::gtk
