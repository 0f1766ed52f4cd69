#include "note_package_manifest.h"

#include <nlohmann/json.hpp>

namespace kp {
namespace {

using Json = nlohmann::json;

// Reads the manifest event by event, keeping only accepted entries, so that a
// large or hostile manifest never becomes a whole JSON tree in memory: the first
// element of a wrong shape stops the parse.
class ManifestReader final : public nlohmann::json_sax<Json> {
 public:
  // The entries, or an empty list when the text was not an acceptable manifest.
  std::vector<ManifestEntry> take(bool parsed) {
    if (!parsed || at_ != At::Done) return {};
    return std::move(entries_);
  }

  bool null() override { return scalar(Value::Null, nullptr); }
  bool boolean(bool) override { return scalar(Value::Other, nullptr); }
  bool number_integer(number_integer_t) override { return scalar(Value::Other, nullptr); }
  bool number_unsigned(number_unsigned_t) override { return scalar(Value::Other, nullptr); }
  bool number_float(number_float_t, const string_t&) override {
    return scalar(Value::Other, nullptr);
  }
  bool string(string_t& text) override { return scalar(Value::String, &text); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open(/*isObject=*/true); }
  bool start_array(std::size_t) override { return open(/*isObject=*/false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (skipDepth_ > 0) return true;
    if (name == "id")
      field_ = Field::Id;
    else if (name == "kind")
      field_ = Field::Kind;
    else if (name == "name")
      field_ = Field::Name;
    else if (name == "mime")
      field_ = Field::Mime;
    else
      field_ = Field::Ignored;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class At { Start, List, Object, Tuple, Done };
  enum class Field { None, Id, Kind, Name, Mime, Ignored };
  enum class Value { String, Null, Other };

  // Stores one scalar where the current position expects it.
  bool scalar(Value value, string_t* text) {
    if (skipDepth_ > 0) return true;
    Field field = Field::None;
    if (at_ == At::Object) {
      field = field_;
      field_ = Field::None;
    } else if (at_ == At::Tuple) {
      static constexpr Field kOrder[] = {Field::Id, Field::Kind, Field::Name, Field::Mime};
      if (position_ >= std::size(kOrder)) return false;
      field = kOrder[position_++];
    } else {
      return false;  // a bare value where an array or an element belongs
    }
    switch (field) {
      case Field::Id:
      case Field::Kind:
      case Field::Name: {
        if (value != Value::String) return false;
        if (field == Field::Id)
          id_ = std::move(*text);
        else if (field == Field::Kind)
          kind_ = std::move(*text);
        else
          entry_.name = std::move(*text);
        return true;
      }
      case Field::Mime:
        if (value == Value::Other) return false;
        entry_.mime = value == Value::String ? std::optional(std::move(*text)) : std::nullopt;
        return true;
      case Field::Ignored:
        return true;
      case Field::None:
        return false;
    }
    return false;
  }

  bool open(bool isObject) {
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return true;
    }
    switch (at_) {
      case At::Start:
        if (isObject) return false;
        at_ = At::List;
        return true;
      case At::List:
        at_ = isObject ? At::Object : At::Tuple;
        entry_ = {};
        id_.reset();
        kind_.reset();
        position_ = 0;
        field_ = Field::None;
        return true;
      case At::Object:
        // Only the value of a key we do not read may be a container; it is skipped.
        if (field_ != Field::Ignored) return false;
        skipDepth_ = 1;
        return true;
      case At::Tuple:
      case At::Done:
        return false;
    }
    return false;
  }

  bool close() {
    if (skipDepth_ > 0) {
      if (--skipDepth_ == 0) field_ = Field::None;
      return true;
    }
    switch (at_) {
      case At::Object:
      case At::Tuple:
        if (!id_ || !kind_) return false;
        entry_.id = std::move(*id_);
        entry_.kind = std::move(*kind_);
        entries_.push_back(std::move(entry_));
        at_ = At::List;
        return true;
      case At::List:
        at_ = At::Done;
        return true;
      default:
        return false;
    }
  }

  At at_ = At::Start;
  Field field_ = Field::None;
  std::size_t skipDepth_ = 0;
  std::size_t position_ = 0;
  std::optional<std::string> id_;
  std::optional<std::string> kind_;
  ManifestEntry entry_;
  std::vector<ManifestEntry> entries_;
};

}  // namespace

std::string manifestText(const std::vector<MediaExportItem>& media) {
  try {
    // nlohmann::json keeps object keys sorted, which gives the alphabetical order.
    Json list = Json::array();
    for (const MediaExportItem& item : media) {
      list.push_back({{"id", item.id},
                      {"kind", item.kind},
                      {"mime", item.mime ? Json(*item.mime) : Json(nullptr)},
                      {"name", item.name}});
    }
    return list.dump();
  } catch (const std::exception&) {
    // Text that cannot be encoded (invalid UTF-8) must not break the export.
    return "[]";
  }
}

std::vector<ManifestEntry> parseManifest(std::string_view text) {
  ManifestReader reader;
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &reader,
                                      nlohmann::detail::input_format_t::json, /*strict=*/true);
  return reader.take(parsed);
}

}  // namespace kp
