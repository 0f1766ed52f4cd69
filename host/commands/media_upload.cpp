/*
 * Checks the arguments of the upload command, then streams the file as a multipart form and hands
 * back what the server answered. The form pulls the file's bytes through a reader whenever the
 * HTTP client asks for more, and two callbacks collect the answer. Reader and callbacks refer to
 * local variables of postMultipart, so these must live until sendHttpRequest returns.
 */
#include "media_upload.h"

#include "file_ops.h"
#include "http_client.h"
#include "media_dirs.h"
#include "multipart_body.h"
#include "names.h"
#include "path_text.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

bool isWebAddress(const std::string& url) {
  const std::string lower = asciiLower(std::string_view(url).substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

Outcome<UploadAnswer> postMultipart(const UploadRequest& request, const UploadLimits& limits) {
  auto address = parseWebAddress(request.url);
  if (!address) return Failure{address.error()};
  auto file = openRegularFile(request.file);
  if (!file) return Failure{"cannot read " + pathText(request.file) + ": " + file.error()};
  // The size comes from the open handle, not from the path, so it belongs to the same file the
  // bytes are read from. It fixes the announced length: a file that grows meanwhile is sent only
  // up to this size, and one that shrinks makes MultipartBody::read fail.
  auto identity = fileIdentity(*file);
  if (!identity) return Failure{"cannot read " + pathText(request.file) + ": " + identity.error()};

  const FileHandle& source = *file;
  MultipartFile part{
      request.fileField, request.fileName, request.mime, identity->size,
      [&source](std::span<char> buffer) { return readSome(source, buffer.data(), buffer.size()); }};
  MultipartBody form(randomBoundary(), std::move(part), request.fields);

  HttpRequest post;
  post.method = "POST";
  post.address = std::move(*address);
  post.limits = {limits.connect, limits.idle};
  if (!request.token.empty()) post.headers.push_back({"Authorization", "Bearer " + request.token});
  post.headers.push_back({"Content-Type", form.contentType()});
  post.body =
      HttpRequestBody{form.length(), [&form](std::span<char> buffer) { return form.read(buffer); }};

  UploadAnswer answer;
  const HttpReceiver receiver{[&](const HttpHead& head) {
                                answer.status = head.status;
                                // Any status is accepted, so a 404 or 500 ends as a normal answer
                                // with its body, not as a failure.
                                return HeadDecision::ReadBody;
                              },
                              [&](std::string_view piece) {
                                // Tested before appending, so the body may reach exactly 1,048,576
                                // bytes, and a piece that would pass this is dropped whole.
                                if (answer.body.size() + piece.size() > kMaxUploadAnswerBytes)
                                  return false;
                                answer.body.append(piece);
                                return true;
                              }};
  // A redirect is never followed: it would resend the credential elsewhere.
  HttpResult result = sendHttpRequest(post, receiver);
  if (auto* failure = std::get_if<HttpFailure>(&result)) {
    // The head callback never stops the transfer, so a stop can only come from the size limit in
    // the body callback.
    if (failure->kind == HttpFailureKind::Stopped)
      return Failure{"the server's answer is too long"};
    return Failure{std::move(failure->cause)};
  }
  return answer;
}

std::vector<CommandRow> mediaUploadCommands(UploadLimits limits) {
  // The limits are captured by value because the handler runs after mediaUploadCommands has
  // returned.
  auto upload = [limits](const Args& args, Platform& platform) -> CommandResult {
    const std::string& url = args.str("url");
    if (!isWebAddress(url)) return Failure{"Failed to upload file: not an http or https address"};
    const fs::path file = pathFromText(args.str("path"));
    // Only staged media leave the machine this way, never another file of the user's.
    std::error_code ec;
    // With the error code, a file that is missing or cannot be examined counts as not regular and
    // is refused here instead of throwing.
    if (!isInsideMediaDirs(platform, file) || !fs::is_regular_file(file, ec))
      return Failure{"Failed to upload file: not a staged file: " + pathText(file)};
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
