/*
 * Turns a command name and its JSON text into one answer. Dispatcher::dispatch finds the row by
 * name, decodeArgs checks the text against the arguments that row declares, and the row's function
 * runs only once all of them have decoded. A failure at any of these steps becomes the answer's
 * error text. The table is only read, so calls share no changing state here.
 */
#include "dispatch.h"

#include <exception>

namespace kp {
namespace {

using Json = nlohmann::json;

std::string describeType(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + v.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case Json::value_t::string:
      // dump() throws on text that is not UTF-8, but these values come from the parser, which
      // refuses such text.
      return "string " + v.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalidArgs(std::string_view command, std::string_view key, std::string_view why) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += why;
  return text;
}

// Reads an optional string field: absent or null is "none".
Outcome<std::optional<std::string>> optionalString(const Json& v, std::string_view field) {
  if (v.is_null()) return std::optional<std::string>{};
  if (!v.is_string())
    return Failure{"invalid type: " + describeType(v) + ", expected a string for field `" +
                   std::string(field) + "`"};
  return std::optional<std::string>{v.get<std::string>()};
}

// Both accepted shapes are first brought into one array in the order of kFields, so the type
// checks below are written once. The index, counted from 0, serves only the error texts.
Outcome<MediaExportItem> decodeMediaItem(const Json& v, std::size_t index) {
  static constexpr std::string_view kFields[] = {"id", "kind", "name", "mime", "sourcePath"};
  const std::string at = " at element " + std::to_string(index);
  // These start as null, so an optional field left out of an object reads the same as one given as
  // null.
  Json fields[5];
  if (v.is_array()) {
    if (v.size() != 5)
      return Failure{"invalid length " + std::to_string(v.size()) +
                     ", expected a MediaExportItem of 5 elements" + at};
    for (std::size_t i = 0; i < 5; ++i) fields[i] = v[i];
  } else if (v.is_object()) {
    for (std::size_t i = 0; i < 5; ++i) {
      auto it = v.find(std::string(kFields[i]));
      if (it != v.end()) {
        fields[i] = *it;
      } else if (i < 3) {
        // Only id, kind and name must be there; one given as null gets past this and fails the
        // string check instead.
        return Failure{"missing field `" + std::string(kFields[i]) + "`" + at};
      }
    }
  } else {
    return Failure{"invalid type: " + describeType(v) + ", expected a MediaExportItem" + at};
  }
  MediaExportItem item;
  std::string* required[3] = {&item.id, &item.kind, &item.name};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!fields[i].is_string())
      return Failure{"invalid type: " + describeType(fields[i]) +
                     ", expected a string for field `" + std::string(kFields[i]) + "`" + at};
    *required[i] = fields[i].get<std::string>();
  }
  auto mime = optionalString(fields[3], kFields[3]);
  if (!mime) return Failure{mime.error() + at};
  auto source = optionalString(fields[4], kFields[4]);
  if (!source) return Failure{source.error() + at};
  item.mime = std::move(*mime);
  item.sourcePath = std::move(*source);
  return item;
}

}  // namespace

// The key must be one the command's row declares as a String: decodeArgs has set it before the
// command runs, and the lookup is not checked. A key that holds a media list throws
// std::bad_variant_access.
const std::string& Args::str(std::string_view key) const {
  return std::get<std::string>(values_.find(key)->second);
}

const std::vector<MediaExportItem>& Args::media(std::string_view key) const {
  return std::get<std::vector<MediaExportItem>>(values_.find(key)->second);
}

Outcome<Args> decodeArgs(const CommandRow& command, std::string_view body) {
  Json object = Json::object();
  if (!body.empty()) {
    object = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (object.is_discarded()) {
      // Broken JSON points at no particular argument, so the first declared one is named, or
      // "args" when there are none.
      std::string key =
          command.args.empty() ? std::string("args") : std::string(command.args.front().key);
      return Failure{invalidArgs(command.name, key, "the arguments are not valid JSON")};
    }
    // null counts as no arguments, so a required key is then reported as missing, not as a wrong
    // type.
    if (object.is_null()) object = Json::object();
  }
  Args args;
  for (const ArgField& arg : command.args) {
    // Tested inside the loop, so a command without arguments accepts any valid JSON, be it a
    // number or an array.
    if (!object.is_object()) {
      return Failure{invalidArgs(command.name, arg.key,
                                 "invalid type: " + describeType(object) + ", expected an object")};
    }
    auto it = object.find(std::string(arg.key));
    if (it == object.end()) {
      return Failure{"command " + std::string(command.name) + " missing required key " +
                     std::string(arg.key)};
    }
    // A key present with null arrives here and fails as a wrong type; keys the row does not
    // declare are never looked at.
    const Json& value = *it;
    switch (arg.type) {
      case ArgType::String:
        if (!value.is_string())
          return Failure{
              invalidArgs(command.name, arg.key,
                          "invalid type: " + describeType(value) + ", expected a string")};
        args.set(arg.key, value.get<std::string>());
        break;
      case ArgType::MediaList: {
        if (!value.is_array())
          return Failure{
              invalidArgs(command.name, arg.key,
                          "invalid type: " + describeType(value) + ", expected a sequence")};
        std::vector<MediaExportItem> items;
        items.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
          auto item = decodeMediaItem(value[i], i);
          if (!item) return Failure{invalidArgs(command.name, arg.key, item.error())};
          items.push_back(std::move(*item));
        }
        args.set(arg.key, std::move(items));
        break;
      }
    }
  }
  return args;
}

bool Dispatcher::has(std::string_view name) const {
  for (const auto& command : table_)
    if (command.name == name) return true;
  return false;
}

bool Dispatcher::waitsOnNetwork(std::string_view name) const {
  for (const auto& command : table_)
    if (command.name == name) return command.waitsOnNetwork;
  return false;
}

Answer Dispatcher::dispatch(std::string_view name, std::string_view body,
                            Platform& platform) const {
  // The first row with the name answers, so a later one of the same name would never run.
  for (const CommandRow& command : table_) {
    if (command.name != name) continue;
    auto args = decodeArgs(command, body);
    if (!args) return {false, args.error()};
    try {
      CommandResult result = command.run(*args, platform);
      if (!result) return {false, result.error()};
      // Text that is not UTF-8, such as some Linux file names, would make dump() throw by default;
      // replace puts U+FFFD in its place.
      return {true, result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
    } catch (const std::exception& e) {
      // A command must answer exactly once even when something below it throws.
      return {false, std::string(name) + " failed: " + e.what()};
    }
  }
  return {false, "Command " + std::string(name) + " not found"};
}

}  // namespace kp
