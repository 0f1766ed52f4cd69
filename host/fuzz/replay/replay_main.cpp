// Runs a fuzz target without libFuzzer: every file named on the command line,
// then a fixed number of pseudo-random inputs (and mutations of the files).
// CTest runs it briefly on every build; `make fuzz` runs the real fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::vector<std::string> seeds;
  int rounds = 3000;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(arg.c_str() + 9);
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const auto& s : seeds)
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  std::mt19937 rng(12345);
  const std::string alphabet =
      "{}[]\",:0123456789.-+eEtrufalsn \\/ubA=azZ\x00\xff\xc3\xa9PK\x03\x04";
  for (int r = 0; r < rounds; ++r) {
    std::string input;
    if (!seeds.empty() && r % 2 == 0) {
      input = seeds[r % seeds.size()];
      int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits && !input.empty(); ++e)
        input[rng() % input.size()] = static_cast<char>(rng() % 256);
    } else {
      std::size_t len = rng() % 256;
      for (std::size_t i = 0; i < len; ++i)
        input +=
            (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  return 0;
}
