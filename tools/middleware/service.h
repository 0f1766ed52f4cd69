// The service's requests and answers, without the HTTP server: the JSON interface
// under /api/v1, the file downloads under /files/ and the notes page at /.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_store.h"
#include "store.h"

namespace kpmw {

struct FormPart {
  std::string name;
  std::string file_name;  // empty for a plain field
  std::string_view data;  // points into the request body
};

struct Request {
  std::string method;
  std::string path;
  std::optional<std::string> bearer;  // the token of "Authorization: Bearer …"
  std::string_view body;
  // Multipart form fields; nothing when the body was not multipart form data.
  std::optional<std::vector<FormPart>> form;
  bool body_too_large = false;
};

// A stored file to send back instead of a body.
struct FileAnswer {
  std::string path;
  std::string content_type;
  std::string download_name;
  bool show_inline = false;
};

struct Response {
  unsigned status = 200;
  std::string content_type;
  std::string body;
  std::optional<FileAnswer> file;
};

// Answer codes of the JSON envelope {code, message, data}.
enum Code : int {
  kOk = 0,
  kBadRequest = 400,
  kUnauthorized = 401,  // token missing, unknown or expired
  kForbidden = 403,
  kNotFound = 404,
  kMethodNotAllowed = 405,
  kTooLarge = 413,
  kInternal = 500,
  kWrongCredentials = 1001,
};

struct ServiceSettings {
  std::string public_url;  // the base of returned file URLs, without a final "/"
  int64_t token_ttl_ms = 7LL * 24 * 3600 * 1000;
  std::function<int64_t()> now_ms;
};

class Service {
 public:
  Service(Store& store, FileStore& files, ServiceSettings settings)
      : store_(store), files_(files), settings_(std::move(settings)) {}

  void set_public_url(std::string url) { settings_.public_url = std::move(url); }

  Response handle(const Request& request);
  // Whether a request with this method and path is an upload (its body may be large).
  static bool is_upload(std::string_view method, std::string_view path);
  // The account of a valid token, for deciding before a large body is read.
  std::optional<Account> account_for(const std::optional<std::string>& bearer) const;

 private:
  Response login(const Request& request);
  Response session(const Request& request);
  Response projects(const Request& request);
  Response upload(const Request& request, const std::string& kind);
  Response create_note(const Request& request);
  Response list_notes(const Request& request);
  Response download(const std::string& stored_name);
  Response notes_page();

  Store& store_;
  FileStore& files_;
  ServiceSettings settings_;
};

}  // namespace kpmw
