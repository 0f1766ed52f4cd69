#include "png_encode.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <limits>

namespace kp {
namespace {

constexpr std::size_t kChannels = 4;

void appendU32(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

// A chunk: length, type, data, and the CRC-32 of type and data.
void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
  appendU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  out += data;
  uLong crc = crc32(0L, Z_NULL, 0);
  // Chunks are at most 2^31 - 1 bytes; crc32 takes at most 4 GiB at once.
  crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + typeAt), 4 + data.size());
  appendU32(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
  if (toUp <= toUpLeft) return static_cast<std::uint8_t>(up);
  return static_cast<std::uint8_t>(upLeft);
}

// Filters one row with each of the five PNG filters and keeps the one whose
// bytes, read as signed, add up to the least: the usual choice of encoders,
// which suits screenshots and photographs alike.
// `candidates` is scratch space kept from row to row.
void appendFilteredRow(std::string& out, const std::uint8_t* row, const std::uint8_t* above,
                       std::size_t length, std::array<std::string, 5>& candidates) {
  for (auto& c : candidates) c.resize(length + 1);
  for (std::size_t i = 0; i < length; ++i) {
    const int left = i >= kChannels ? row[i - kChannels] : 0;
    const int up = above ? above[i] : 0;
    const int upLeft = above && i >= kChannels ? above[i - kChannels] : 0;
    const int value = row[i];
    candidates[0][i + 1] = static_cast<char>(value);
    candidates[1][i + 1] = static_cast<char>(value - left);
    candidates[2][i + 1] = static_cast<char>(value - up);
    candidates[3][i + 1] = static_cast<char>(value - (left + up) / 2);
    candidates[4][i + 1] = static_cast<char>(value - paeth(left, up, upLeft));
  }
  std::size_t best = 0;
  std::uint64_t bestSum = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t f = 0; f < candidates.size(); ++f) {
    candidates[f][0] = static_cast<char>(f);
    std::uint64_t sum = 0;
    for (std::size_t i = 1; i <= length; ++i)
      sum += static_cast<std::uint64_t>(
          std::abs(static_cast<int>(static_cast<signed char>(candidates[f][i]))));
    if (sum < bestSum) {
      bestSum = sum;
      best = f;
    }
  }
  out += candidates[best];
}

}  // namespace

Outcome<std::string> encodePng(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0) return Failure{"the picture is empty"};
  // PNG sizes are at most 2^31 - 1.
  if (image.width > 0x7FFFFFFFu || image.height > 0x7FFFFFFFu)
    return Failure{"the picture is too large for PNG"};
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kChannels;
  if (image.pixels.size() / rowBytes != image.height || image.pixels.size() % rowBytes != 0)
    return Failure{"the picture's pixels do not match its size"};

  z_stream zs{};
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return Failure{"zlib could not start"};
  std::string compressed;
  std::string filtered;
  auto pump = [&](int flush) -> bool {
    zs.next_in = reinterpret_cast<Bytef*>(filtered.data());
    zs.avail_in = static_cast<uInt>(filtered.size());
    std::array<char, 64 * 1024> buffer;
    int status = Z_OK;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
      zs.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&zs, flush);
      if (status == Z_STREAM_ERROR) return false;
      compressed.append(buffer.data(), buffer.size() - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    filtered.clear();
    return true;
  };

  // Rows are filtered and compressed a few at a time, so that the filtered
  // copy never holds the whole picture.
  bool ok = true;
  std::array<std::string, 5> candidates;
  for (std::uint32_t y = 0; y < image.height && ok; ++y) {
    const std::uint8_t* row = image.pixels.data() + y * rowBytes;
    appendFilteredRow(filtered, row, y > 0 ? row - rowBytes : nullptr, rowBytes, candidates);
    if (filtered.size() >= 256 * 1024) ok = pump(Z_NO_FLUSH);
  }
  ok = ok && pump(Z_FINISH);
  deflateEnd(&zs);
  if (!ok) return Failure{"zlib could not compress the picture"};

  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  appendU32(header, image.width);
  appendU32(header, image.height);
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive, no interlace
  appendChunk(png, "IHDR", header);
  // One IDAT chunk per megabyte keeps each chunk far below the format's limit.
  constexpr std::size_t kIdatBytes = 1 << 20;
  for (std::size_t at = 0; at < compressed.size(); at += kIdatBytes)
    appendChunk(png, "IDAT", compressed.substr(at, kIdatBytes));
  appendChunk(png, "IEND", std::string());
  return png;
}

}  // namespace kp
