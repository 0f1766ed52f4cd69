// `export_md_zip` and `import_md_zip`: the note package commands of the File menu.
#pragma once

#include "dispatch.h"

namespace kp {

std::vector<CommandRow> notePackageCommands();

}  // namespace kp
