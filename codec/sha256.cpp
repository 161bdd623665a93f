/*
 * Feeds bytes to a libcrypto digest context and writes the result as hex text. A failure at any
 * step sticks in one flag, so a caller need only look for an empty digest at the end.
 */
#include "codec/sha256.h"

#include <openssl/evp.h>

namespace morvek {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  failed_ = ctx_ == nullptr || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

void Sha256::Update(const void* data, std::size_t size) {
  if (!failed_ && size > 0) failed_ = EVP_DigestUpdate(ctx_, data, size) != 1;
}

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (failed_ || EVP_DigestFinal_ex(ctx_, digest, &size) != 1) {
    failed_ = true;
    return std::string();
  }
  failed_ = true;  // finished: further updates would be meaningless
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: byte 0xA7 becomes "a7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

bool IsHexDigest(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace morvek
