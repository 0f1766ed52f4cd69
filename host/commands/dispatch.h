// The command channel: looks a command up by its exact name, decodes the
// arguments it takes from the JSON object in table order, runs it and turns
// its outcome into exactly one answer.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "outcome.h"
#include "platform.h"

namespace kp {

using OrderedJson = nlohmann::ordered_json;

// One element of export_md_zip's `media` argument.
struct MediaExportItem {
  std::string id;
  std::string kind;
  std::string name;
  std::optional<std::string> mime;
  std::optional<std::string> sourcePath;
};

enum class ArgType {
  String,     // JSON string
  MediaList,  // JSON array of MediaExportItem (objects or 5-element arrays)
};

struct ArgField {
  std::string_view key;
  ArgType type;
};

// Arguments after decoding; each key of the command's row is present.
class Args {
 public:
  using Value = std::variant<std::string, std::vector<MediaExportItem>>;
  void set(std::string_view key, Value value) { values_[std::string(key)] = std::move(value); }
  const std::string& str(std::string_view key) const;
  const std::vector<MediaExportItem>& media(std::string_view key) const;

 private:
  std::map<std::string, Value, std::less<>> values_;
};

// A command's answer: its JSON result (null for "nothing") or its error text.
using CommandResult = Outcome<OrderedJson>;

using CommandFn = std::function<CommandResult(const Args&, Platform&)>;

struct CommandRow {
  std::string_view name;
  std::vector<ArgField> args;
  CommandFn run;
  // The command may wait on a remote server for a long time; the shell runs
  // such commands apart, so they never hold up the other commands.
  bool waitsOnNetwork = false;
};

// What goes back to the page: `ok` with JSON text, or not `ok` with an error text.
struct Answer {
  bool ok;
  std::string body;
};

class Dispatcher {
 public:
  explicit Dispatcher(std::vector<CommandRow> table) : table_(std::move(table)) {}
  // `body` is the JSON argument text as the page sent it (may be empty).
  Answer dispatch(std::string_view name, std::string_view body, Platform& platform) const;
  bool has(std::string_view name) const;
  bool waitsOnNetwork(std::string_view name) const;

 private:
  std::vector<CommandRow> table_;
};

// Decodes one argument; exposed for the fuzzers and tests.
Outcome<Args> decodeArgs(const CommandRow& command, std::string_view body);

// The program's full command table.
std::vector<CommandRow> commandTable();

}  // namespace kp
