// The rules of Windows paths as plain text functions, so that they hold (and
// are tested) the same on every system: the two long-path forms, which file
// names Windows refuses or reads as devices, containment of one resolved path
// in a folder, and the path a media address names. Paths are UTF-8 text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kp {

// True for a name that Windows reads as a device in any folder: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM0-9, LPT0-9 and COM/LPT with a superscript 1-3,
// in any letter case, also followed by spaces or by an extension ("con.txt",
// "NUL .tar.gz").
bool isReservedDeviceName(std::string_view fileName);

// `fileName` changed as little as needed to be a name every Windows file
// system stores as given: each of < > : " / \ | ? * and each control
// character becomes "_", trailing dots and spaces are dropped, a device name
// gets "_" after its device part ("con.txt" -> "con_.txt"), and an empty
// result becomes "_". A name that is already valid comes back unchanged.
std::string windowsSafeFileName(std::string_view fileName);

// "\\?\C:\a" -> "C:\a" and "\\?\UNC\server\share\a" -> "\\server\share\a";
// any other text unchanged.
std::string withoutExtendedPrefix(std::string_view path);

// The extended-length form of an absolute path, which the wide file calls
// accept beyond 260 characters: "C:\a" -> "\\?\C:\a", "\\server\share\a" ->
// "\\?\UNC\server\share\a". Paths already in a device or extended form, and
// relative ones, come back unchanged.
std::string extendedLengthForm(std::string_view absolutePath);

// True when the absolute Windows path `path` names something strictly inside
// the folder `dir`. Both are taken as resolved (what the system reports for
// them): either separator, drive letters and folder names compared without
// regard to ASCII letter case, "\\?\" forms read as their plain form. Refused
// (false), whatever the folder: a path with "." or ".." parts, a root other
// than a drive or a server share, and a part below `dir` that Windows would
// not read as the plain name it shows (a stream name after ":", trailing dots
// or spaces, a device name).
bool windowsPathStrictlyBelow(std::string_view path, std::string_view dir);

// The absolute Windows path named by the decoded segments of a media address:
// "C:", "Users", "a.png" -> "C:\Users\a.png"; "server", "share", "a.png" ->
// "\\server\share\a.png". nullopt when the segments do not form such a path
// or one of them is not a plain file or folder name.
std::optional<std::string> windowsPathFromSegments(std::span<const std::string> segments);

}  // namespace kp
