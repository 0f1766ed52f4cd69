// The full command table: each module contributes its rows.
#include "data_dirs.h"
#include "dispatch.h"
#include "log_file.h"

namespace kp {

std::vector<CommandSpec> commandTable() {
  std::vector<CommandSpec> table;
  auto add = [&table](std::vector<CommandSpec> rows) {
    for (auto& row : rows) table.push_back(std::move(row));
  };
  add(logCommands());
  add(dataDirCommands());
  return table;
}

}  // namespace kp
