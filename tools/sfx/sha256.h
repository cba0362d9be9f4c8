#pragma once

// SHA-256 over data that arrives in pieces (OpenSSL's EVP interface).

#include <cstddef>

#include "sfx/trailer.h"

struct evp_md_ctx_st;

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
  evp_md_ctx_st* ctx_;
};

}  // namespace halv::payload
