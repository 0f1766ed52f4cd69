/*
 * Turns a parsed Request into a Response, with Store for records and FileStore for file contents.
 * handle chooses the method by path: the JSON routes first, then the notes page and the downloads.
 * The JSON routes other than login start by turning the bearer token into an account. Errors found
 * inside a route travel as HTTP 200 with the outcome in the envelope's code, so a client has to
 * read that code. An upload is written as a file first and recorded second, and a download is
 * answered only for a recorded name.
 */
#include "service.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "categories.h"
#include "notes_page.h"
#include "secrets.h"
#include "served_type.h"

namespace kpmw {

namespace {

using nlohmann::json;

constexpr std::string_view kApi = "/api/v1";
constexpr std::string_view kFiles = "/files/";
constexpr int kPageNoteLimit = 200;
constexpr int kListNoteLimit = 500;

// code is the outcome for the app and status is the one for HTTP; they are set separately. A wrong
// password, for instance, is code 1001 with status 200, while an unknown route has 404 in both.
Response envelope(int code, std::string_view message, json data = nullptr, unsigned status = 200) {
  json answer = {{"code", code}, {"message", message}, {"data", std::move(data)}};
  return Response{status, "application/json; charset=utf-8", answer.dump(), std::nullopt};
}

Response ok(json data) { return envelope(kOk, "ok", std::move(data)); }

// A missing, an unknown and an expired token all end here, since account_for returns nothing for
// each of them.
Response unauthorized() { return envelope(kUnauthorized, "登录已过期或无效，请重新登录"); }

Response internal(std::string_view what) {
  // The cause goes to the server's log, not to the client.
  std::fprintf(stderr, "error: %.*s\n", static_cast<int>(what.size()), what.data());
  return envelope(kInternal, "服务器内部错误");
}

// The request body as a JSON object; nothing when it is not one.
std::optional<json> json_object(const Request& request) {
  // The final false turns parse exceptions off; malformed or empty text then comes back as a
  // discarded value.
  json value = json::parse(request.body.begin(), request.body.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// The pointer leads into object, which must outlive it. A key that holds JSON null still gives a
// pointer, so callers check the type as well.
const json* field(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// This goes to the client, so the password hash is left out.
json user_json(const Account& account) {
  return {{"username", account.username}, {"real_name", account.real_name}};
}

json note_json(const Note& note) {
  // Tags are kept in the database as JSON text and parsed again here, so the client receives an
  // array and not a string. Text that cannot be parsed becomes an empty array, and the rest of the
  // note is still returned.
  json tags = json::parse(note.tags_json, nullptr, false);
  return {{"id", note.id},
          {"project", note.project},
          {"book_identify", note.book_identify},
          {"category", note.category},
          {"tags", tags.is_discarded() ? json::array() : tags},
          {"body", note.body},
          {"type", note.type},
          {"author", note.author_username},
          {"created_at", note.created_at_ms}};
}

// Uses the time zone of the server process. The division drops the milliseconds, so 1999 becomes
// second 1.
std::string local_time_text(int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// When a name occurs more than once the first part wins. The pointer leads into parts.
const FormPart* find_part(const std::vector<FormPart>& parts, std::string_view name) {
  for (const auto& part : parts) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

// Any account may write to a public project, a private one takes writes from its owner alone. A
// private project without an owner matches no account id, so nobody can write to it.
bool can_write(const Project& project, const Account& account) {
  return !project.privately_owned || project.owner_id == account.id;
}

}  // namespace

// These paths must stay the same as the two upload routes in handle, which are listed there
// without the "/api/v1" prefix.
bool Service::is_upload(std::string_view method, std::string_view path) {
  return method == "POST" &&
         (path == "/api/v1/upload/image" || path == "/api/v1/upload/attachment");
}

// Takes the time from the same clock that login uses to set the expiry. An empty token counts as a
// missing one and does not reach the store.
std::optional<Account> Service::account_for(const std::optional<std::string>& bearer) const {
  if (!bearer || bearer->empty()) return std::nullopt;
  return store_.account_for_token(token_digest(*bearer), settings_.now_ms());
}

Response Service::handle(const Request& request) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  // This is a plain prefix test, so "/api/v1x" enters too; its route is then "x", which matches
  // nothing and gets the JSON 404.
  if (path.rfind(kApi, 0) == 0) {
    std::string_view route = std::string_view(path).substr(kApi.size());
    struct Route {
      std::string_view path;
      std::string_view method;
      std::function<Response()> run;
    };
    // The lambdas hold request by reference, which is fine because the chosen one runs before
    // handle returns. A path with two methods, such as "/notes", has one entry for each.
    const Route routes[] = {
        {"/auth/login", "POST", [&] { return login(request); }},
        {"/auth/session", "GET", [&] { return session(request); }},
        {"/projects", "GET", [&] { return projects(request); }},
        {"/upload/image", "POST", [&] { return upload(request, "image"); }},
        {"/upload/attachment", "POST", [&] { return upload(request, "attachment"); }},
        {"/notes", "POST", [&] { return create_note(request); }},
        {"/notes", "GET", [&] { return list_notes(request); }},
    };
    // Tells a wrong method from an unknown path: DELETE on "/notes" matches the path twice but no
    // method, so the answer is 405 and not 404.
    bool path_known = false;
    for (const auto& candidate : routes) {
      if (candidate.path != route) continue;
      path_known = true;
      if (candidate.method == method) return candidate.run();
    }
    if (path_known) return envelope(kMethodNotAllowed, "不支持的请求方法", nullptr, 405);
    return envelope(kNotFound, "没有这个接口", nullptr, 404);
  }
  // Outside the JSON routes HEAD gets the same Response as GET, body included. On a JSON route it
  // is refused with 405, as no entry lists it.
  if (method != "GET" && method != "HEAD") {
    return Response{405, "text/plain; charset=utf-8", "Method not allowed\n", std::nullopt};
  }
  if (path == "/") return notes_page();
  if (path.rfind(kFiles, 0) == 0) return download(path.substr(kFiles.size()));
  return Response{404, "text/plain; charset=utf-8", "Not found\n", std::nullopt};
}

Response Service::login(const Request& request) {
  auto body = json_object(request);
  if (!body) return envelope(kBadRequest, "请求内容不是 JSON 对象");
  const json* username = field(*body, "username");
  const json* password = field(*body, "password");
  if (!username || !username->is_string() || !password || !password->is_string()) {
    return envelope(kBadRequest, "需要用户名和密码");
  }
  auto account = store_.find_account(username->get<std::string>());
  // An unknown name and a wrong password share one answer, so the message does not tell which of
  // the two was wrong.
  if (!account || !verify_password(account->password_hash, password->get<std::string>())) {
    return envelope(kWrongCredentials, "用户名或密码错误");
  }
  // Read once, so that the expiry stored with the token and the one sent to the client are equal.
  const int64_t now = settings_.now_ms();
  store_.remove_expired_tokens(now);
  std::string token = new_token();
  // Only the digest is stored. The token itself leaves in this answer and cannot be recovered from
  // the database later.
  auto stored = store_.add_token(token_digest(token), account->id, now + settings_.token_ttl_ms);
  if (!stored) return internal("storing a sign-in token: " + stored.error());
  return ok({{"token", token},
             {"user", user_json(*account)},
             {"expires_at", now + settings_.token_ttl_ms}});
}

Response Service::session(const Request& request) {
  auto account = account_for(request.bearer);
  if (!account) return unauthorized();
  return ok({{"user", user_json(*account)}});
}

Response Service::projects(const Request& request) {
  auto account = account_for(request.bearer);
  if (!account) return unauthorized();
  json books = json::array();
  for (const auto& project : store_.projects_visible_to(account->id)) {
    books.push_back({{"identify", project.identify},
                     {"name", project.name},
                     {"privately_owned", project.privately_owned ? 1 : 0}});
  }
  return ok({{"books", std::move(books)}});
}

Response Service::upload(const Request& request, const std::string& kind) {
  auto account = account_for(request.bearer);
  if (!account) return unauthorized();
  // Checked before the form, so that an oversized body is reported as too large whether or not it
  // was parsed into parts.
  if (request.body_too_large) return envelope(kTooLarge, "文件太大");
  if (!request.form) return envelope(kBadRequest, "请求内容不是 multipart/form-data");

  const FormPart* file = find_part(*request.form, "file");
  if (!file) return envelope(kBadRequest, "缺少文件字段 file");
  const FormPart* book = find_part(*request.form, "book_identify");
  // A missing part and an empty one both become an empty string and get the same answer.
  std::string identify = book ? std::string(book->data) : std::string();
  if (identify.empty()) return envelope(kBadRequest, "缺少 book_identify");
  auto project = store_.find_project(identify);
  // An unknown project and one the account may not write to get the same answer, so a caller
  // cannot learn from it that someone else's private project exists.
  if (!project || !can_write(*project, *account)) {
    return envelope(kNotFound, "项目不存在或无权写入: " + identify);
  }

  std::string original = file->file_name.empty() ? "file" : file->file_name;
  // The type is settled now and saved with the record; download relies on the saved value and does
  // not look at the contents again.
  ServedType type = served_type(original, file->data.data(), file->data.size());
  auto stored =
      files_.write(FileStore::safe_extension(original), file->data.data(), file->data.size());
  if (!stored) return internal("storing an upload: " + stored.error());

  // The values are matched to the fields of Upload by position, so their order matters.
  Upload record{*stored,
                kind,
                original,
                type.content_type,
                static_cast<int64_t>(file->data.size()),
                account->id,
                project->id,
                settings_.now_ms()};
  auto recorded = store_.add_upload(record);
  if (!recorded) {
    // Without its record the file could not be downloaded and would only take up space.
    files_.remove(*stored);
    return internal("recording an upload: " + recorded.error());
  }
  return ok({{"url", settings_.public_url + std::string(kFiles) + *stored},
             {"name", original},
             {"size", record.size}});
}

Response Service::create_note(const Request& request) {
  auto account = account_for(request.bearer);
  if (!account) return unauthorized();
  auto body = json_object(request);
  if (!body) return envelope(kBadRequest, "请求内容不是 JSON 对象");

  // A missing key and a value of another type both give nothing. An empty string passes, so
  // "project" and "body" may be empty, while book_identify gets its own check.
  auto text_field = [&](const char* key) -> std::optional<std::string> {
    const json* value = field(*body, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
  };
  auto project_name = text_field("project");
  if (!project_name) return envelope(kBadRequest, "project 必须是字符串");
  auto category = text_field("category");
  if (!category) return envelope(kBadRequest, "category 必须是字符串");
  if (!category_label(*category)) return envelope(kBadRequest, "未知的分类: " + *category);
  const json* tags = field(*body, "tags");
  if (!tags || !tags->is_array()) return envelope(kBadRequest, "tags 必须是字符串数组");
  for (const auto& tag : *tags) {
    if (!tag.is_string()) return envelope(kBadRequest, "tags 必须是字符串数组");
  }
  auto text = text_field("body");
  if (!text) return envelope(kBadRequest, "body 必须是字符串");
  auto type = text_field("type");
  if (!type || (*type != "private" && *type != "publish")) {
    return envelope(kBadRequest, "type 必须是 \"private\" 或 \"publish\"");
  }
  auto identify = text_field("book_identify");
  if (!identify || identify->empty()) return envelope(kBadRequest, "缺少 book_identify");

  auto project = store_.find_project(*identify);
  if (!project || !can_write(*project, *account)) {
    return envelope(kNotFound, "项目不存在或无权写入: " + *identify);
  }
  // can_write has already passed, so a private project that gets this far belongs to the caller.
  // The two checks together tie private notes to private projects and published notes to public
  // ones.
  if (*type == "private" && !project->privately_owned) {
    return envelope(kForbidden, "私人笔记只能保存到自己的私有项目");
  }
  if (*type == "publish" && project->privately_owned) {
    return envelope(kForbidden, "提交审核只能发布到公有项目");
  }

  // project_name is the client's own text and is stored beside the id of the project found through
  // book_identify; the two are not compared. The tags go back to JSON text, the form note_json
  // reads.
  NewNote note{account->id,  project->id, *project_name, *category,
               tags->dump(), *text,       *type,         settings_.now_ms()};
  auto id = store_.add_note(note);
  if (!id) return internal("storing a note: " + id.error());
  return ok({{"id", *id}});
}

Response Service::list_notes(const Request& request) {
  auto account = account_for(request.bearer);
  if (!account) return unauthorized();
  json notes = json::array();
  // Covers the caller's private and published notes alike, newest first, so beyond the limit it is
  // the oldest that are left out.
  for (const auto& note : store_.notes_of(account->id, kListNoteLimit)) {
    notes.push_back(note_json(note));
  }
  return ok({{"notes", std::move(notes)}});
}

Response Service::download(const std::string& stored_name) {
  auto not_found = Response{404, "text/plain; charset=utf-8", "Not found\n", std::nullopt};
  // The name comes straight from the URL and may contain anything, further slashes included, so
  // its form is checked before the store or path_of sees it.
  if (!FileStore::is_stored_name(stored_name)) return not_found;
  auto upload = store_.find_upload(stored_name);
  if (!upload) return not_found;
  Response response;
  // show_inline is not stored but worked out from the saved type: served_type gives
  // application/octet-stream to exactly those files that are to be downloaded.
  response.file =
      FileAnswer{files_.path_of(stored_name), upload->content_type, upload->original_name,
                 upload->content_type != "application/octet-stream"};
  return response;
}

Response Service::notes_page() {
  NotesPageInput input;
  input.notes = store_.public_notes(kPageNoteLimit);
  // Private notes appear on the page as a number only; their contents are not loaded.
  input.private_count = store_.private_note_count();
  input.files_base = settings_.public_url + std::string(kFiles);
  input.find_upload = [this](const std::string& name) { return store_.find_upload(name); };
  input.format_time = local_time_text;
  return Response{200, "text/html; charset=utf-8", render_notes_page(input), std::nullopt};
}

}  // namespace kpmw
