/*
 * Scans the embedded table for an exact path match and inflates the packed bytes anew on each
 * call.
 */
#include "assets.h"

#include <zlib.h>

namespace kp {

Outcome<std::optional<UnpackedAsset>> unpackAsset(std::string_view path) {
  if (path.empty() || path == "/") path = "/index.html";
  for (const Asset& asset : embeddedAssets()) {
    if (path != asset.path) continue;
    std::string raw(asset.size, '\0');
    // Goes in as the buffer's capacity and comes back as the length written, so output shorter
    // than recorded fails below despite Z_OK.
    uLongf size = static_cast<uLongf>(raw.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, asset.data,
                                  static_cast<uLong>(asset.packedSize));
    if (result != Z_OK || size != asset.size) return Failure{"damaged asset"};
    return std::optional<UnpackedAsset>(UnpackedAsset{std::move(raw), asset.mime});
  }
  return std::optional<UnpackedAsset>();
}

}  // namespace kp
