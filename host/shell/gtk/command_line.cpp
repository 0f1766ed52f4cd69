/*
 * Turns the launch arguments into strings, leaving out argv[0], the program's own name.
 */
#include "shell.h"

namespace kp::shell {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace kp::shell
