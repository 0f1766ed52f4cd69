// Helpers for the note package tests: independent checks of archives through
// Python's zipfile (package_tool.py) and Info-ZIP's `unzip -t`, crafted packages,
// and small file utilities.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace kp::package_test {

inline std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

struct CommandOutput {
  int status = -1;
  std::string out;
};

inline CommandOutput runShell(const std::string& command) {
  CommandOutput result;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) result.out.append(buffer, n);
  result.status = ::pclose(pipe.release());
  return result;
}

// The system's Python when present (it starts faster than version-manager shims).
inline std::string packageTool() {
  const std::string python =
      std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  return python + " " +
         shellQuote((std::filesystem::path(__FILE__).parent_path() / "package_tool.py").string());
}

// Python's view of an archive (see package_tool.py for the fields).
inline nlohmann::json inspectZip(const std::filesystem::path& archive) {
  auto run = runShell(packageTool() + " inspect " + shellQuote(archive.string()));
  EXPECT_EQ(run.status, 0) << run.out;
  return nlohmann::json::parse(run.out, nullptr, /*allow_exceptions=*/false);
}

// Writes a package described by `layout` (see package_tool.py) with Python.
inline void craftZip(const std::filesystem::path& archive, const nlohmann::json& layout) {
  const auto layoutPath = archive.string() + ".layout.json";
  std::ofstream(layoutPath) << layout.dump();
  auto run = runShell(packageTool() + " craft " + shellQuote(archive.string()) + " " +
                      shellQuote(layoutPath) + " 2>&1");
  ASSERT_EQ(run.status, 0) << run.out;
  std::filesystem::remove(layoutPath);
}

// Info-ZIP's integrity test of every entry (CRCs included).
inline CommandOutput unzipTest(const std::filesystem::path& archive) {
  return runShell("unzip -t " + shellQuote(archive.string()) + " 2>&1");
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that Deflate cannot shrink, reproducible from a seed.
inline std::string noiseBytes(std::size_t size, unsigned seed) {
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

// Every regular file below `root`, as paths relative to it.
inline std::set<std::string> filesBelow(const std::filesystem::path& root) {
  std::set<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) files.insert(std::filesystem::relative(it->path(), root).string());
  return files;
}

inline std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63],
            kAlphabet[v & 63]};
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace kp::package_test
