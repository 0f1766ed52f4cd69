// `get_data_dirs`: the application data folder and the webview profile folder.
#pragma once

#include "dispatch.h"

namespace kp {

std::vector<CommandRow> dataDirCommands();

}  // namespace kp
