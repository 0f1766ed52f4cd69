#include "media_upload.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "media_dirs.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t onAnswer(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > kMaxUploadAnswerBytes) return 0;  // ends the transfer
  body->append(data, n);
  return n;
}

bool isWebAddress(const std::string& url) {
  const std::string lower = [&] {
    std::string s = url.substr(0, 8);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }();
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

Outcome<UploadAnswer> postMultipart(const UploadRequest& request, const UploadLimits& limits) {
  initCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Failure{"failed to initialise the HTTP client"};
  CURL* h = curl.get();

  std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(h));
  curl_mimepart* part = curl_mime_addpart(form.get());
  curl_mime_name(part, request.fileField.c_str());
  if (curl_mime_filedata(part, request.file.c_str()) != CURLE_OK)
    return Failure{"cannot read " + request.file.string()};
  curl_mime_filename(part, request.fileName.c_str());
  curl_mime_type(part, request.mime.c_str());
  for (const auto& [name, value] : request.fields) {
    curl_mimepart* field = curl_mime_addpart(form.get());
    curl_mime_name(field, name.c_str());
    curl_mime_data(field, value.data(), value.size());
  }

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  if (!request.token.empty()) {
    const std::string auth = "Authorization: Bearer " + request.token;
    headers.reset(curl_slist_append(nullptr, auth.c_str()));
  }
  // No "Expect: 100-continue" round trip before the body.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));

  char errorText[CURL_ERROR_SIZE] = {};
  UploadAnswer answer;
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect would resend the credential elsewhere: the server is asked directly.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_MIMEPOST, form.get());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  // "Slower than one byte a second for the idle time" is: nothing moved.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max<long long>(1, limits.idle.count() / 1000)));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onAnswer);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.body);

  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    if (code == CURLE_WRITE_ERROR) return Failure{"the server's answer is too long"};
    return Failure{errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code))};
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

std::vector<CommandRow> mediaUploadCommands(UploadLimits limits) {
  auto upload = [limits](const Args& args, Platform& platform) -> CommandResult {
    const std::string& url = args.str("url");
    if (!isWebAddress(url)) return Failure{"Failed to upload file: not an http or https address"};
    const fs::path file(args.str("path"));
    // Only staged media leave the machine this way, never another file of the user's.
    std::error_code ec;
    if (!isInsideMediaDirs(platform, file) || !fs::is_regular_file(file, ec))
      return Failure{"Failed to upload file: not a staged file: " + file.string()};
    UploadRequest request;
    request.url = url;
    request.token = args.str("token");
    request.fileField = "file";
    request.file = file;
    request.fileName = args.str("name");
    request.mime = args.str("mime");
    request.fields = {{"book_identify", args.str("bookIdentify")}};
    auto answer = postMultipart(request, limits);
    if (!answer) return fail("Failed to upload file: ", answer.error());
    OrderedJson out = OrderedJson::object();
    out["status"] = answer->status;
    out["body"] = std::move(answer->body);
    return out;
  };
  return {{"upload_media_file",
           {{"url", ArgType::String},
            {"path", ArgType::String},
            {"name", ArgType::String},
            {"mime", ArgType::String},
            {"bookIdentify", ArgType::String},
            {"token", ArgType::String}},
           upload}};
}

}  // namespace kp
