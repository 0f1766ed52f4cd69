/*
 * Turns argv into an Options value, or into a Failure whose text names the flag at fault.
 * parse_options walks the arguments once from left to right, so a repeated flag keeps its last
 * value, except for the origins, which add up. Numbers go through parse_number, which checks form
 * and range together. The help and hash_password flags are only recorded here, and acting on them
 * is left to the caller. The defaults in usage_text are written out by hand and must be kept in
 * step with those in Options.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace kpmw {

namespace {

// The whole text must be used up: "80x" stops at the x and is refused, as are empty text and a
// number too large for int64_t. Both bounds are allowed values.
kp::Outcome<int64_t> parse_number(std::string_view flag, std::string_view text, int64_t min,
                                  int64_t max) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return kp::Failure{std::string(flag) + " needs a whole number from " + std::to_string(min) +
                       " to " + std::to_string(max)};
  }
  return value;
}

}  // namespace

const char* usage_text() {
  return "Usage: kestrelpad-middleware [options]\n"
         "  --host ADDRESS        IP address to listen on (default 127.0.0.1)\n"
         "  --port N              port, 0 for any free one (default 8090)\n"
         "  --data-dir DIR        database and uploaded files\n"
         "                        (default $XDG_DATA_HOME/kestrelpad-middleware)\n"
         "  --config FILE         accounts and projects (JSON)\n"
         "  --token-ttl SECONDS   lifetime of a sign-in (default 604800, 7 days)\n"
         "  --public-url URL      base of the file URLs handed out\n"
         "                        (default http://HOST:PORT)\n"
         "  --allow-origin ORIGIN another browser origin allowed to call the service,\n"
         "                        besides the app's (kestrelpad://localhost and\n"
         "                        http://kestrelpad.localhost); repeatable\n"
         "  --max-upload-mb N     largest accepted upload (default 1024)\n"
         "  --hash-password       read a password from standard input, print its hash\n"
         "                        for the config file, and exit\n";
}

kp::Outcome<Options> parse_options(int argc, char** argv) {
  Options options;
  // Added before any flag is read, so the app's own origins are allowed whatever the command line
  // says.
  for (const char* origin : kAppOrigins) options.allowed_origins.push_back(origin);
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag == "--hash-password") {
      options.hash_password = true;
      continue;
    }
    // The flags without a value were dealt with above, so an unknown flag in last place is
    // reported as needing a value, not as unknown.
    if (i + 1 >= argc) return kp::Failure{std::string(flag) + " needs a value"};
    std::string value = argv[++i];
    if (flag == "--host") {
      options.host = value == "localhost" ? "127.0.0.1" : value;
    } else if (flag == "--port") {
      auto port = parse_number(flag, value, 0, 65535);
      if (!port) return kp::Failure{port.error()};
      options.port = static_cast<int>(*port);
    } else if (flag == "--data-dir") {
      options.data_dir = value;
    } else if (flag == "--config") {
      options.config = value;
    } else if (flag == "--token-ttl") {
      // The upper bound is ten years of 365 days, 315360000 seconds.
      auto ttl = parse_number(flag, value, 1, int64_t{10} * 365 * 24 * 3600);
      if (!ttl) return kp::Failure{ttl.error()};
      options.token_ttl_seconds = *ttl;
    } else if (flag == "--public-url") {
      while (!value.empty() && value.back() == '/') value.pop_back();
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
        return kp::Failure{"--public-url must begin with http:// or https://"};
      }
      options.public_url = value;
    } else if (flag == "--allow-origin") {
      if (value == "*") return kp::Failure{"--allow-origin takes an exact origin, not *"};
      options.allowed_origins.push_back(value);
    } else if (flag == "--max-upload-mb") {
      auto mb = parse_number(flag, value, 1, 64 * 1024);
      if (!mb) return kp::Failure{mb.error()};
      options.max_upload_mb = *mb;
    } else {
      return kp::Failure{"unknown option " + std::string(flag)};
    }
  }
  return options;
}

}  // namespace kpmw
