// Passwords, sign-in tokens and random names, all from libsodium.
#pragma once

#include <string>
#include <string_view>

#include "outcome.h"

namespace kpmw {

// Must succeed once before anything below is used.
bool init_secrets();

// A self-describing Argon2id hash string ("$argon2id$...").
kp::Outcome<std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// True for a string that verify_password can check against.
bool looks_like_password_hash(const std::string& text);

// A fresh bearer token: 32 random bytes as 64 hex digits.
std::string new_token();
// What the database keeps of a token: its SHA-256 in hex, so a copy of the database
// holds no usable token.
std::string token_digest(std::string_view token);

// Random lower-case hex of the given number of bytes.
std::string random_hex(size_t bytes);
// A random password of letters and digits that is easy to copy from a terminal.
std::string random_password();

}  // namespace kpmw
