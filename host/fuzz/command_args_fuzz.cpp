// Feeds arbitrary bytes as the argument object of every command row shape: the
// decoder must answer with arguments or an error text, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kp::CommandRow kShapes[] = {
      {"no_args", {}, nullptr},
      {"two_strings",
       {{"name", kp::ArgType::String}, {"dataBase64", kp::ArgType::String}},
       nullptr},
      {"package",
       {{"fileName", kp::ArgType::String},
        {"content", kp::ArgType::String},
        {"media", kp::ArgType::MediaList}},
       nullptr},
  };
  std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const auto& shape : kShapes) {
    auto args = kp::decodeArgs(shape, body);
    if (!args && args.error().empty()) __builtin_trap();
  }
  return 0;
}
