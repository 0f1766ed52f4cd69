/*
 * Splits the process's wide command line and converts each argument after the program's name to
 * UTF-8; a failed split yields an empty list.
 */
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>

#include "shell.h"
#include "wide_text.h"

namespace kp::shell {

std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace kp::shell
