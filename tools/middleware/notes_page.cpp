/*
 * Renders notes as one HTML page and finds the uploads that a note's text links to. Text from a
 * note is escaped on its way into the markup. The raw body is also searched for links under
 * files_base, and the uploads found are shown below the text as images or a list of links. The
 * order of the notes and the private count are taken from the input as they are.
 */
#include "notes_page.h"

#include <nlohmann/json.hpp>
#include <set>

#include "categories.h"
#include "file_store.h"

namespace kpmw {

namespace {

// Goes inline into the page; the policy the HTTP server sends with HTML answers permits inline
// styles.
constexpr const char* kStyle = R"css(
body{font-family:system-ui,"Noto Sans CJK SC","WenQuanYi Micro Hei",sans-serif;margin:0;
  background:#f3f4f6;color:#1f2937}
main{max-width:60rem;margin:0 auto;padding:1.5rem}
h1{font-size:1.4rem;margin:0 0 .25rem}
.summary{color:#6b7280;margin:0 0 1.25rem}
article{background:#fff;border:1px solid #e5e7eb;border-radius:.5rem;padding:1rem 1.25rem;
  margin-bottom:1rem}
dl{display:grid;grid-template-columns:max-content 1fr;gap:.15rem .75rem;margin:0 0 .75rem;
  font-size:.9rem}
dt{color:#6b7280}dd{margin:0}
.tag{display:inline-block;background:#dbeafe;color:#1e40af;border-radius:999px;
  padding:0 .5rem;margin-right:.25rem;font-size:.8rem}
pre{white-space:pre-wrap;word-break:break-word;background:#f9fafb;border-radius:.375rem;
  padding:.75rem;margin:0;font-size:.9rem}
.media img{max-width:100%;max-height:24rem;margin:.75rem .5rem 0 0;border:1px solid #e5e7eb}
.media ul{margin:.5rem 0 0;padding-left:1.25rem}
)css";

// Wider than a stored name, as it takes any letter and several dots; is_stored_name() decides
// afterwards.
bool is_name_char(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.'; }

std::string type_label(const std::string& type) {
  if (type == "publish") return "提交审核 (publish)";
  if (type == "private") return "私人笔记 (private)";
  return type;
}

// Returns finished markup with each tag escaped on its own, so the caller must not escape it
// again.
std::string tags_html(const std::string& tags_json) {
  // The false switches exceptions off: broken JSON gives a discarded value, which is no array, so
  // the result is empty.
  auto tags = nlohmann::json::parse(tags_json, nullptr, false);
  std::string html;
  if (!tags.is_array()) return html;
  for (const auto& tag : tags) {
    if (!tag.is_string()) continue;
    html += "<span class=\"tag\">" + html_escape(tag.get<std::string>()) + "</span>";
  }
  return html;
}

void append_note(std::string& html, const Note& note, const NotesPageInput& input) {
  auto label = category_label(note.category);
  // A known category shows as label and value, such as "设计错误 (design_error)"; an unknown one shows
  // as its bare value.
  std::string category =
      label ? std::string(*label) + " (" + note.category + ")" : std::string(note.category);
  std::string book = note.book_name.empty() ? note.book_identify
                                            : note.book_name + " (" + note.book_identify + ")";
  std::string author = note.author_real_name.empty()
                           ? note.author_username
                           : note.author_real_name + " (" + note.author_username + ")";

  html += "<article id=\"note-" + std::to_string(note.id) + "\"><dl>";
  // Inserts its second argument unchanged, so callers must pass escaped text or finished markup.
  auto row = [&](const char* term, const std::string& escaped) {
    html += std::string("<dt>") + term + "</dt><dd>" + escaped + "</dd>";
  };
  row("编号", std::to_string(note.id));
  row("项目", html_escape(note.project));
  row("目标", html_escape(book));
  row("分类", html_escape(category));
  row("标签", tags_html(note.tags_json));
  row("类型", html_escape(type_label(note.type)));
  row("作者", html_escape(author));
  row("时间", html_escape(input.format_time(note.created_at_ms)));
  html += "</dl><pre class=\"body\">" + html_escape(note.body) + "</pre>";

  // Takes the unescaped body, because files_base is compared byte for byte.
  auto media = own_media_in(note.body, input.files_base, input.find_upload);
  if (!media.images.empty() || !media.others.empty()) {
    html += "<div class=\"media\">";
    for (const auto& image : media.images) {
      // The path stays on the page's own host, which the img-src 'self' policy requires.
      html += "<img src=\"/files/" + html_escape(image.stored_name) + "\" alt=\"" +
              html_escape(image.original_name) + "\" loading=\"lazy\">";
    }
    if (!media.others.empty()) {
      html += "<ul>";
      for (const auto& file : media.others) {
        html += "<li><a href=\"/files/" + html_escape(file.stored_name) + "\">" +
                html_escape(file.original_name) + "</a></li>";
      }
      html += "</ul>";
    }
    html += "</div>";
  }
  html += "</article>\n";
}

}  // namespace

// Both kinds of quote are replaced, so the result also fits inside a quoted attribute. UTF-8 text
// passes through intact, since bytes of a multi-byte character never equal one of these ASCII
// characters.
std::string html_escape(std::string_view text) {
  std::string out;
  // An eighth more leaves room for some entities: 800 bytes reserve 900, and the string still
  // grows if that is too little.
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

NoteMedia own_media_in(std::string_view body, std::string_view files_base,
                       const UploadLookup& find_upload) {
  NoteMedia media;
  std::set<std::string> seen;
  // An empty base would match at every position of the body.
  if (files_base.empty()) return media;
  for (size_t at = body.find(files_base); at != std::string_view::npos;
       at = body.find(files_base, at + 1)) {
    size_t start = at + files_base.size();
    size_t end = start;
    while (end < body.size() && is_name_char(body[end])) ++end;
    // Dots count as name characters, so a link ending a sentence is read as "<32 hex digits>.png."
    // and loses its last dot below.
    std::string name(body.substr(start, end - start));
    // A sentence may end right after a link.
    while (!name.empty() && name.back() == '.') name.pop_back();
    // A name is noted as seen before the lookup, so a repeated link is shown once and an unknown
    // name is looked up only once.
    if (!FileStore::is_stored_name(name) || !seen.insert(name).second) continue;
    auto upload = find_upload(name);
    // A well-formed name without an upload record gets no entry; the link remains as text in the
    // body.
    if (!upload) continue;
    (upload->kind == "image" ? media.images : media.others).push_back(std::move(*upload));
  }
  return media;
}

std::string render_notes_page(const NotesPageInput& input) {
  std::string html =
      "<!doctype html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>已发布笔记 · kestrelpad-middleware</title><style>";
  html += kStyle;
  html += "</style></head><body><main><h1>已发布笔记</h1><p class=\"summary\">";
  html += std::to_string(input.notes.size()) + " 篇提交审核的笔记，最新的在前";
  // Private notes appear as a number only, and with none the sentence is left out.
  if (input.private_count > 0) {
    html += "；另有 " + std::to_string(input.private_count) + " 篇私人笔记，不在此公开列出";
  }
  html += "。</p>\n";
  for (const auto& note : input.notes) append_note(html, note, input);
  html += "</main></body></html>\n";
  return html;
}

}  // namespace kpmw
