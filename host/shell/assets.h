// The page's files, embedded compressed in the executable at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kp {

struct Asset {
  const char* path;  // "/index.html", "/assets/index-abc.js", …
  const unsigned char* data;
  std::size_t packedSize;
  std::size_t size;
  const char* mime;
};

std::span<const Asset> embeddedAssets();

}  // namespace kp
