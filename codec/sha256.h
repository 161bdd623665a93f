#pragma once
// SHA-256 from libcrypto, for the manifest and the verification of the backups.
#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace morvek {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest as 64 lower-case hex digits; empty when the library failed. Ends the hash.
  std::string HexDigest();

 private:
  evp_md_ctx_st* ctx_;
  bool failed_ = false;
};

// True for 64 lower-case hex digits.
bool IsHexDigest(const std::string& text);

}  // namespace morvek
