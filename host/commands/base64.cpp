/*
 * Converts between Base64 text and bytes, with one 64-character alphabet behind both directions:
 * the encoder indexes it, and the decoder looks symbols up in a reverse table built from it at
 * compile time. Decoding checks the length, sets the trailing padding aside, then takes the
 * symbols one by one and gives up at the first bad one with its offset. Neither direction keeps
 * state between calls.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace kp {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Cannot be mistaken for a symbol, whose values run from 0 to 63.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}
constexpr auto kDecode = makeDecodeTable();

std::string describeByte(unsigned char c) {
  if (c >= 0x21 && c < 0x7F) return "'" + std::string(1, static_cast<char>(c)) + "'";
  return "byte " + std::to_string(c);
}

}  // namespace

Outcome<std::string> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0)
    return Failure{"invalid length " + std::to_string(text.size()) + ": not a multiple of 4"};
  // A non-empty text has at least four characters here, so the index size() - 2 is in range. At
  // most two "=" are set aside; a third stays in the data and fails in the loop.
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t data = text.size() - padding;

  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int pending = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::uint8_t v = kDecode[c];
    if (v == kInvalid) {
      if (c == '=') return Failure{"invalid padding at offset " + std::to_string(i)};
      return Failure{"invalid character " + describeByte(c) + " at offset " + std::to_string(i)};
    }
    // Old bits are never cleared: they shift out at the top, and only the low `pending` bits still
    // count. For "QUI=", Q (16) and U (20) give 1044 with 12 bits pending; 1044 >> 4 is 65, "A",
    // and 4 bits wait for the next symbol.
    bits = (bits << 6) | v;
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      out.push_back(static_cast<char>((bits >> pending) & 0xFF));
    }
  }
  // One or two padding characters leave 4 or 2 bits that must be zero; a
  // non-zero remainder means the text was not produced by an encoder.
  if (pending > 0 && (bits & ((1u << pending) - 1)) != 0)
    return Failure{"invalid last symbol at offset " + std::to_string(data - 1) +
                   ": non-zero trailing bits"};
  return out;
}

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Absent bytes count as zero, which yields the zero trailing bits decodeBase64 insists on: a
    // lone "A" becomes "QQ==".
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace kp
