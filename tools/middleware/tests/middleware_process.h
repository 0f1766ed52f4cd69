// Runs the real kestrelpad-middleware executable for a test and talks HTTP to it.
#pragma once

#include <sys/types.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kpmw_test {

// A temporary folder removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

class MiddlewareProcess {
 public:
  // Starts the executable with these arguments and waits for its "listening on" line.
  explicit MiddlewareProcess(std::vector<std::string> args);
  ~MiddlewareProcess();
  MiddlewareProcess(const MiddlewareProcess&) = delete;
  MiddlewareProcess& operator=(const MiddlewareProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string api() const { return base() + "/api/v1"; }
  // Lines the process printed on standard output up to its "listening on" line.
  const std::vector<std::string>& output() const { return lines_; }

  // Sends the signal and waits for the exit; the exit status as waitpid reports it.
  int stop(int signal);

 private:
  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  int port_ = 0;
  std::vector<std::string> lines_;
};

struct Reply {
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  nlohmann::json json() const;
  int code() const;  // the envelope's code; -1 when there is none
};

struct Part {
  std::string name;
  std::string data;
  std::string file_name;  // empty for a plain field
  std::string type;
};

Reply request(const std::string& method, const std::string& url,
              const std::vector<std::string>& headers = {}, const std::string& body = "");
Reply post_json(const std::string& url, const nlohmann::json& body, const std::string& token = "");
Reply get_with_token(const std::string& url, const std::string& token);
Reply post_form(const std::string& url, const std::vector<Part>& parts, const std::string& token);

// Signs in and returns the token; empty when the sign-in failed.
std::string sign_in(const MiddlewareProcess& server, const std::string& username,
                    const std::string& password);

std::string read_file(const std::string& path);

}  // namespace kpmw_test
