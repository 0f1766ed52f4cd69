// Helpers for the ZIP writer and reader tests: writing an archive of given
// entries with ZipWriter, reading entries back whole with ZipReader, and
// deterministic test data. Portable (no child processes).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_ops.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace kp::zip_test {

struct EntrySpec {
  std::string name;
  std::string data;
  ZipMethod method = ZipMethod::Deflate;
};

// Writes `entries` into a new archive at `path`, each handed over in pieces of
// `piece` bytes.
inline Status writeArchive(const std::filesystem::path& path, const std::vector<EntrySpec>& entries,
                           std::string_view comment = {}, std::size_t piece = 100000) {
  auto created = createNewFile(path);
  if (!created) return Failure{created.error()};
  if (!*created) return Failure{"the archive exists already"};
  FileHandle file = std::move(**created);
  ZipWriter zip(file.get());
  for (const EntrySpec& entry : entries) {
    if (auto begun = zip.beginEntry(entry.name, entry.method); !begun) return begun;
    for (std::size_t at = 0; at < entry.data.size(); at += piece) {
      if (auto written = zip.write(std::string_view(entry.data).substr(at, piece)); !written)
        return written;
    }
    if (auto ended = zip.endEntry(); !ended) return ended;
  }
  if (auto finished = zip.finish(comment); !finished) return finished;
  return file.close();
}

inline Outcome<ZipReader> openArchive(const std::filesystem::path& path) {
  auto file = openRegularFile(path);
  if (!file) return Failure{"open: " + file.error()};
  return ZipReader::open(std::move(*file));
}

// The whole data of an entry, read in pieces of `piece` bytes.
inline Outcome<std::string> readEntry(const ZipReader& reader, std::string_view name,
                                      std::size_t piece = 50000) {
  auto entry = reader.openEntry(name);
  if (!entry) return Failure{entry.error()};
  std::string data;
  std::vector<char> buffer(piece);
  for (;;) {
    auto n = entry->read(buffer.data(), buffer.size());
    if (!n) return Failure{n.error()};
    if (*n == 0) return data;
    data.append(buffer.data(), *n);
  }
}

// Bytes that Deflate cannot shrink, reproducible from a seed.
inline std::string noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    c = static_cast<char>(state & 0xFF);
  }
  return bytes;
}

// Text that Deflate shrinks well.
inline std::string lines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "line " + std::to_string(i % 97) + " of text\n";
  return text;
}

}  // namespace kp::zip_test
