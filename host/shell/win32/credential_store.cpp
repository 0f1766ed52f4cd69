/*
 * Maps the operations of a secret store onto generic credentials of the Windows user. Lookup,
 * store and erase build the target name from prefix and key in the same way, and the prefix is the
 * only state kept between calls. A missing entry is a normal result when reading or removing, not
 * a failure. The buffers that carry a secret to or from the system are overwritten before they are
 * freed.
 */
#include "credential_store.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <memory>

#include "system_error.h"
#include "wide_text.h"

namespace kp::shell::win32 {
namespace {

// CredReadW returns one block, blob and strings included, which has to go back through CredFree
// rather than delete.
struct CredFreeDeleter {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

// Overwrites the secret's copy before the memory is given back.
class WipedBytes {
 public:
  explicit WipedBytes(std::string_view bytes) : bytes_(bytes) {}
  ~WipedBytes() { SecureZeroMemory(bytes_.data(), bytes_.size()); }
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;
  BYTE* data() { return reinterpret_cast<BYTE*>(bytes_.data()); }
  DWORD size() const { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::string bytes_;
};

// The Credential Manager shows at most this many characters of a comment.
constexpr std::size_t kMaxCommentChars = CRED_MAX_STRING_LENGTH - 1;

}  // namespace

std::wstring CredentialStore::targetName(std::string_view key) const {
  return wideFromUtf8(prefix_ + std::string(key));
}

Outcome<std::optional<std::string>> CredentialStore::lookup(std::string_view key) {
  const std::wstring target = targetName(key);
  CREDENTIALW* found = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)) {
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND) return std::optional<std::string>();
    return Failure{"the credential manager could not read the entry: " + systemErrorText(error)};
  }
  std::unique_ptr<CREDENTIALW, CredFreeDeleter> owned(found);
  std::optional<std::string> secret(std::in_place,
                                    reinterpret_cast<const char*>(found->CredentialBlob),
                                    found->CredentialBlobSize);
  // Must come after the copy above and before `owned` frees the block, so that the secret does not
  // linger in released memory.
  SecureZeroMemory(found->CredentialBlob, found->CredentialBlobSize);
  return secret;
}

Status CredentialStore::store(std::string_view key, std::string_view label,
                              std::string_view secret) {
  // Exactly 2560 bytes still pass; 2561 are refused.
  if (secret.size() > kMaxSecretBytes) {
    (void)erase(key);
    return Failure{"the secret is longer than the credential manager holds (" +
                   std::to_string(secret.size()) + " bytes, at most " +
                   std::to_string(kMaxSecretBytes) + ")"};
  }
  std::wstring target = targetName(key);
  std::wstring comment = wideFromUtf8(label);
  // Counted in UTF-16 units without the closing NUL: a label of 256 units loses its last one.
  if (comment.size() > kMaxCommentChars) comment.resize(kMaxCommentChars);
  WipedBytes blob(secret);

  // The structure only points into `target`, `comment` and `blob`, so all three must stay alive
  // and unchanged until CredWriteW returns.
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.Comment = comment.empty() ? nullptr : comment.data();
  credential.CredentialBlobSize = blob.size();
  credential.CredentialBlob = blob.size() ? blob.data() : nullptr;
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  // Replaces an entry that already has this name and type.
  if (!CredWriteW(&credential, 0))
    return Failure{"the credential manager did not take the entry: " + lastErrorText()};
  return success();
}

Status CredentialStore::erase(std::string_view key) {
  const std::wstring target = targetName(key);
  if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
    const DWORD error = GetLastError();
    if (error != ERROR_NOT_FOUND)
      return Failure{"the credential manager could not remove the entry: " +
                     systemErrorText(error)};
  }
  return success();
}

}  // namespace kp::shell::win32
