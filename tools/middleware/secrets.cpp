/*
 * Produces and checks the service's secrets with libsodium. Passwords get a slow, salted hash,
 * while tokens, already 32 random bytes, get a plain SHA-256, so the same token gives the same
 * digest each time and can be looked up by it.
 */
#include "secrets.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace kpmw {

namespace {

// sodium_bin2hex also writes a terminating zero, so the buffer has one extra place that is dropped
// afterwards: 32 bytes need 65 places and give 64 digits.
std::string to_hex(const unsigned char* data, size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

}  // namespace

// sodium_init returns 1 when it has already run, so a repeated call counts as success too.
bool init_secrets() { return sodium_init() >= 0; }

kp::Outcome<std::string> hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return kp::Failure{"out of memory while hashing a password"};
  }
  return std::string(out);
}

bool verify_password(const std::string& hash, std::string_view password) {
  // crypto_pwhash_STRBYTES counts the terminating zero, so text of that length or more cannot be a
  // hash.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool looks_like_password_hash(const std::string& text) {
  return text.size() < crypto_pwhash_STRBYTES &&
         (text.rfind("$argon2id$", 0) == 0 || text.rfind("$argon2i$", 0) == 0);
}

std::string new_token() { return random_hex(32); }

std::string token_digest(std::string_view token) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return to_hex(digest, sizeof digest);
}

std::string random_hex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  randombytes_buf(buffer.data(), buffer.size());
  return to_hex(buffer.data(), buffer.size());
}

std::string random_password() {
  // 62 symbols, 20 characters: about 119 bits. randombytes_uniform has no modulo bias.
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string password(20, '\0');
  // sizeof counts the terminating zero as well; less one it is 62, giving indexes 0 to 61.
  for (auto& c : password) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return password;
}

}  // namespace kpmw
