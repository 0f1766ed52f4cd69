/*
 * Pins down the manifest text of an exported note package in both directions: manifestText turns
 * media items into JSON, and parseManifest turns such text back into entries. The tests cover the
 * exact text written, the looser shapes accepted on reading, the shapes refused, and a round trip
 * through both functions.
 */
#include "note_package_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kp {
namespace {

TEST(NotePackageManifest, WritesCompactArrayWithSortedKeys) {
  EXPECT_EQ(manifestText({}), "[]");
  const std::vector<MediaExportItem> media = {
      {"img_1", "image", "a \"b\".png", "image/png", "/m/images/a.png"},
      {"att-2", "attachment", "报告.pdf", std::nullopt, std::nullopt},
  };
  // Keys come out in the order id, kind, mime, name, although the items are filled in as id, kind,
  // name, mime, path. The path is not written, an absent mime becomes null, quotes are escaped and
  // the Chinese name stays as plain UTF-8.
  EXPECT_EQ(manifestText(media),
            R"([{"id":"img_1","kind":"image","mime":"image/png","name":"a \"b\".png"},)"
            R"({"id":"att-2","kind":"attachment","mime":null,"name":"报告.pdf"}])");
  // Text that cannot be encoded gives the empty list instead of a failed export.
  EXPECT_EQ(manifestText({{"x", "image", "bad\xff name", std::nullopt, std::nullopt}}), "[]");
}

TEST(NotePackageManifest, ReadsAcceptedShapes) {
  using E = ManifestEntry;
  struct Case {
    const char* text;
    std::vector<ManifestEntry> expected;
  } cases[] = {
      {"[]", {}},
      {R"([{"id":"a","kind":"image","name":"a.png","mime":"image/png"}])",
       {E{"a", "image", "a.png", "image/png"}}},
      // Missing name is empty, missing or null mime is none, other keys are ignored
      // whatever their value.
      {R"([{"kind":"video","id":"v","extra":{"deep":[1,{"x":null}]},"more":[[]]},)"
       R"({"id":"b","kind":"attachment","name":"b","mime":null}])",
       {E{"v", "video", "", std::nullopt}, E{"b", "attachment", "b", std::nullopt}}},
      // Elements as arrays in the order id, kind, name, mime.
      {R"([["a","image"],["b","video","b.mp4"],["c","attachment","c",null],["d","x","d","t/p"]])",
       {E{"a", "image", "", std::nullopt}, E{"b", "video", "b.mp4", std::nullopt},
        E{"c", "attachment", "c", std::nullopt}, E{"d", "x", "d", "t/p"}}},
      {" [ {\"id\" : \"\\u00e9\", \"kind\" : \"audio\"} ] \n", {E{"é", "audio", "", std::nullopt}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseManifest(c.text), c.expected) << c.text;
}

TEST(NotePackageManifest, AnythingElseIsEmpty) {
  const char* rejected[] = {
      "",
      "{}",
      "null",
      "[1]",
      "[null]",
      "[[]]",
      R"([["a"]])",
      R"([["a","image","n",null,"extra"]])",
      R"([["a","image",["nested"]]])",
      R"([{"kind":"image"}])",
      R"([{"id":"a"}])",
      R"([{"id":1,"kind":"image"}])",
      R"([{"id":"a","kind":"image","name":null}])",
      R"([{"id":"a","kind":"image","mime":5}])",
      R"([{"id":"a","kind":{"x":1}}])",
      // One bad element spoils the whole list.
      R"([{"id":"a","kind":"image"},{"id":"b"}])",
      R"([{"id":"a","kind":"image"}] trailing)",
      R"([{"id":"a","kind":"image"})",
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
  };
  // A refusal gives the same empty list as the valid text "[]", so a caller cannot tell the two
  // apart by the result. The text is printed on failure to show which row broke.
  for (const char* text : rejected) EXPECT_TRUE(parseManifest(text).empty()) << text;
}

TEST(NotePackageManifest, ReadsBackWhatItWrites) {
  const std::vector<MediaExportItem> media = {
      {"i", "image", "i.png", "image/png", "/p"},
      {"v", "video", "", std::nullopt, std::nullopt},
  };
  // The path "/p" has no counterpart in an entry, so only four fields come back. The empty name
  // and the absent mime of "v" must survive as they were.
  EXPECT_EQ(parseManifest(manifestText(media)),
            (std::vector<ManifestEntry>{{"i", "image", "i.png", "image/png"},
                                        {"v", "video", "", std::nullopt}}));
}

}  // namespace
}  // namespace kp
