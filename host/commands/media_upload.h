// `upload_media_file`: sends one staged medium to the knowledge-base server as
// multipart form data, streamed from the disk. The page could send
// it itself, but the webview then holds the whole file in the web and in the
// network process (a 200 MB video costs more than twice its size in memory)
// and moves it a few megabytes a second; from here it goes at the pace of the
// line with a few kilobytes in memory.
//
// The answer is the server's status and body as they came; the page reads
// them by the same rules as any other answer of the server.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "dispatch.h"

namespace kp {

struct UploadLimits {
  // Connecting may take this long.
  std::chrono::milliseconds connect{std::chrono::seconds(15)};
  // The transfer fails when no byte has moved, up or down, for this long. A
  // large video on a slow line still goes through.
  std::chrono::milliseconds idle{std::chrono::seconds(30)};
};

struct UploadRequest {
  std::string url;        // http or https
  std::string token;      // sent as "Authorization: Bearer …" unless empty
  std::string fileField;  // "file"
  std::filesystem::path file;
  std::string fileName;                                     // the name the server is told
  std::string mime;                                         // the part's Content-Type
  std::vector<std::pair<std::string, std::string>> fields;  // plain form fields
};

struct UploadAnswer {
  long status = 0;
  std::string body;  // at most kMaxUploadAnswerBytes
};

inline constexpr std::size_t kMaxUploadAnswerBytes = 1 << 20;

// Posts the form. A failure is a transfer that did not end with an answer
// (no connection, refused, idle too long, the file unreadable).
Outcome<UploadAnswer> postMultipart(const UploadRequest& request, const UploadLimits& limits = {});

std::vector<CommandRow> mediaUploadCommands(UploadLimits limits = {});

}  // namespace kp
