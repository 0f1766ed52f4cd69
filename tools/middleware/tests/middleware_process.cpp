/*
 * Starts the server executable with its standard output on a pipe, learns from that output which
 * port it took, and offers the HTTP calls that tests make against it. The constructor blocks until
 * the port is known, the output ends or the deadline passes, so a caller checks started() before
 * building URLs. The request helpers build a curl handle and a header list and hand both to
 * perform, which uses them up. Replies are read through code(), which tolerates bodies that are
 * not JSON.
 */
#include "middleware_process.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace kpmw_test {

TempDir::TempDir() {
  // mkdtemp writes the generated name over the XXXXXX in place, so it needs a writable string and
  // not a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "kpmw-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
  std::string file = path_ + "/" + name;
  // The temporary stream is flushed and closed at the end of this statement, so a process started
  // afterwards reads the whole file.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

MiddlewareProcess::MiddlewareProcess(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs these actions in the order they are added: the pipe must become standard output
  // before its original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  // The server's request log is of no use to the test's output.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  args.insert(args.begin(), KPMW_BINARY);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int spawned = posix_spawn(&pid_, KPMW_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end open, read would never report the end of output after the
  // child exits.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    return;
  }
  stdout_fd_ = out[0];

  // Reads lines until the server says where it listens, it exits, or 30 s pass.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string pending;
  const std::string marker = "listening on http://";
  while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{stdout_fd_, POLLIN, 0};
    // The short wait brings the loop back to its deadline check even when the server prints
    // nothing.
    if (poll(&fd, 1, 200) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(stdout_fd_, buffer, sizeof buffer);
    // End of output leaves port_ at 0 but keeps pid_, so stop() can still collect the exit status
    // of a server that gave up.
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    // A read may end in the middle of a line; the rest stays in pending until its newline arrives.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      lines_.push_back(line);
      if (line.rfind(marker, 0) == 0) {
        port_ = std::atoi(line.substr(line.rfind(':') + 1).c_str());
        break;
      }
    }
  }
}

MiddlewareProcess::~MiddlewareProcess() {
  if (pid_ > 0) stop(SIGKILL);
}

int MiddlewareProcess::stop(int signal) {
  // A second call finds pid_ at -1, signals nothing and returns -1.
  int status = -1;
  if (pid_ > 0) {
    kill(pid_, signal);
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (stdout_fd_ >= 0) close(stdout_fd_);
  stdout_fd_ = -1;
  return status;
}

// With exceptions off, a malformed body gives a discarded value, which is not an object, so code()
// answers -1.
nlohmann::json Reply::json() const { return nlohmann::json::parse(body, nullptr, false); }

int Reply::code() const {
  auto value = json();
  if (!value.is_object() || !value.contains("code") || !value["code"].is_number_integer()) {
    return -1;
  }
  return value["code"].get<int>();
}

namespace {

size_t collect_body(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  // Any other count than the one received makes curl abort the transfer.
  return size * count;
}

size_t collect_header(char* data, size_t size, size_t count, void* out) {
  std::string line(data, size * count);
  auto colon = line.find(':');
  // Curl also passes the status line and the closing blank line here; having no colon, they are
  // skipped.
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of("\r\n ") + 1);
    (*static_cast<std::map<std::string, std::string>*>(out))[name] = value;
  }
  return size * count;
}

// Takes over both the handle and the list and releases them. When the transfer fails, status stays
// 0, which no HTTP answer has.
Reply perform(CURL* curl, const std::string& url, curl_slist* list) {
  Reply reply;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  }
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return reply;
}

curl_slist* header_list(const std::vector<std::string>& headers) {
  curl_slist* list = nullptr;
  for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
  return list;
}

}  // namespace

Reply request(const std::string& method, const std::string& url,
              const std::vector<std::string>& headers, const std::string& body) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  // CUSTOMREQUEST changes only the method word; without NOBODY curl would wait for a body that a
  // HEAD answer does not carry.
  if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (!body.empty() || method == "POST") {
    // Curl keeps this pointer without copying, so body must outlive the perform call below.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  return perform(curl, url, header_list(headers));
}

Reply post_json(const std::string& url, const nlohmann::json& body, const std::string& token) {
  std::vector<std::string> headers{"Content-Type: application/json"};
  if (!token.empty()) headers.push_back("Authorization: Bearer " + token);
  return request("POST", url, headers, body.dump());
}

Reply get_with_token(const std::string& url, const std::string& token) {
  return request("GET", url, {"Authorization: Bearer " + token});
}

Reply post_form(const std::string& url, const std::vector<Part>& parts, const std::string& token) {
  CURL* curl = curl_easy_init();
  curl_mime* mime = curl_mime_init(curl);
  for (const auto& part : parts) {
    curl_mimepart* field = curl_mime_addpart(mime);
    curl_mime_name(field, part.name.c_str());
    // The explicit size keeps zero bytes in the data.
    curl_mime_data(field, part.data.data(), part.data.size());
    if (!part.file_name.empty()) curl_mime_filename(field, part.file_name.c_str());
    if (!part.type.empty()) curl_mime_type(field, part.type.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  std::vector<std::string> headers;
  if (!token.empty()) headers.push_back("Authorization: Bearer " + token);
  Reply reply = perform(curl, url, header_list(headers));
  curl_mime_free(mime);
  return reply;
}

std::string sign_in(const MiddlewareProcess& server, const std::string& username,
                    const std::string& password) {
  auto reply =
      post_json(server.api() + "/auth/login", {{"username", username}, {"password", password}});
  auto body = reply.json();
  // The code check comes first: it proves the body is an object before it is indexed.
  if (reply.code() != 0 || !body["data"]["token"].is_string()) return "";
  return body["data"]["token"].get<std::string>();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace kpmw_test
