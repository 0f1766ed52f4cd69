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
                           std::string_view comment = {}, std::size_t piece = 100000,
                           ZipLimits limits = {}) {
  auto created = createNewFile(path);
  if (!created) return Failure{created.error()};
  if (!*created) return Failure{"the archive exists already"};
  FileHandle file = std::move(**created);
  ZipWriter zip(file.get(), limits);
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

// Archives written with small limits, so that a few KiB take the ZIP64 paths an
// archive beyond 4 GiB or with 65535 entries or more takes. Each case states
// which ZIP64 fields it must lead to; the tests check that too.
struct Zip64Case {
  const char* what;
  ZipLimits limits;
  std::vector<EntrySpec> entries;
  // From this entry on, the local headers start at or beyond limits.below32:
  // their central directory records hold the offset in a ZIP64 extra field.
  std::size_t firstZip64Offset;
  // The fields of the end record that do not fit and hold the marker value.
  bool countMarked;
  bool sizeMarked;
  bool offsetMarked;
  bool anyZip64() const {
    return countMarked || sizeMarked || offsetMarked || firstZip64Offset < entries.size();
  }
};

inline std::vector<Zip64Case> zip64Cases() {
  constexpr std::uint64_t kSmall32 = 4096;
  const ZipLimits plain;
  // Entries of `size` bytes each, every third deflated unless `stored`.
  auto many = [](std::size_t count, std::size_t size, const std::string& prefix, bool stored) {
    std::vector<EntrySpec> entries;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string number = std::to_string(100 + i).substr(1);  // 00 to 99
      entries.push_back({prefix + number, noise(size, static_cast<unsigned>(i)),
                         stored || i % 3 ? ZipMethod::Stored : ZipMethod::Deflate});
    }
    return entries;
  };
  const std::size_t none = SIZE_MAX;
  return {
      {"no field overflows",
       {1 << 20, 1000},
       {{"note.md", lines(50)}, {"a.bin", noise(3000, 1), ZipMethod::Stored}},
       none,
       false,
       false,
       false},
      // The last local header starts below the limit, the directory beyond it.
      {"the central directory's offset",
       {kSmall32, plain.below16},
       {{"a", noise(3000, 2)}, {"b", noise(2000, 3), ZipMethod::Stored}},
       none,
       false,
       false,
       true},
      {"local header offsets",
       {kSmall32, plain.below16},
       {{"note.md", noise(2500, 4)},
        {"1.bin", noise(2500, 5), ZipMethod::Stored},
        {"2.txt", lines(200)},
        {"3.bin", noise(100, 6), ZipMethod::Stored},
        {"empty", ""}},
       2,
       false,
       false,
       true},
      // 100 small entries: 33 bytes each before the directory, 48 in it.
      {"the central directory's size",
       {kSmall32, plain.below16},
       many(100, 1, "", false),
       none,
       false,
       true,
       false},
      {"the entry count", {plain.below32, 10}, many(12, 20, "m/", false), none, true, false, false},
      // 79 bytes each before the directory: the first 52 start below 4096.
      {"every field", {kSmall32, 10}, many(100, 40, "m/long/", true), 52, true, true, true},
  };
}

}  // namespace kp::zip_test
