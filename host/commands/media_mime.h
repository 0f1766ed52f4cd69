// The content type a media file is served with, by its name: what the
// webview needs to show a picture, play a video or a sound, or show a PDF.
#pragma once

#include <string>
#include <string_view>

namespace kp {

// Pictures by their extensions (see imageMimeFromName); common video, audio
// and document types; "application/octet-stream" for anything else.
std::string mediaMimeFromName(std::string_view name);

}  // namespace kp
