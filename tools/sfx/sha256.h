#pragma once

// SHA-256 over data that arrives in pieces: OpenSSL's EVP interface on Linux, BCrypt on
// Windows.

#include <cstddef>

#include "sfx/trailer.h"

namespace halv::payload {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest of everything given so far; the object is spent afterwards.
  Digest Finish();

 private:
  void* state_;  // EVP_MD_CTX or BCRYPT_HASH_HANDLE
};

}  // namespace halv::payload
