// The page's files, embedded compressed in the executable at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "outcome.h"

namespace kp {

struct Asset {
  const char* path;  // "/index.html", "/assets/index-abc.js", …
  const unsigned char* data;
  std::size_t packedSize;
  std::size_t size;
  const char* mime;
};

std::span<const Asset> embeddedAssets();

struct UnpackedAsset {
  std::string bytes;
  const char* mime;
};

// The asset served at `path` ("/" and "" are the entry "/index.html"), unpacked:
// nullopt when there is none, a Failure when its packed bytes are damaged.
Outcome<std::optional<UnpackedAsset>> unpackAsset(std::string_view path);

}  // namespace kp
