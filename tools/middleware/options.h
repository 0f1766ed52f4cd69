// The command line of kestrelpad-middleware.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outcome.h"

namespace kpmw {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8090;
  std::string data_dir;  // empty: the default under the user's data folder
  std::optional<std::string> config;
  int64_t token_ttl_seconds = 7 * 24 * 3600;
  std::string public_url;                    // empty: derived from host and the bound port
  std::vector<std::string> allowed_origins;  // kAppOrigins and any given
  int64_t max_upload_mb = 1024;
  bool hash_password = false;  // read a password on stdin, print its hash, exit
  bool help = false;
};

// The app's page: its origin in the Linux shell and in the Windows shell.
inline constexpr const char* kAppOrigins[] = {"kestrelpad://localhost",
                                              "http://kestrelpad.localhost"};

kp::Outcome<Options> parse_options(int argc, char** argv);
const char* usage_text();

}  // namespace kpmw
