#include "sfx/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace halv::payload {
namespace {

void Check(int ok) {
  // Only an out-of-memory condition makes these calls fail.
  if (ok != 1)
    throw std::runtime_error("Výpočet SHA-256 zlyhal.");
}

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  if (ctx_ == nullptr)
    Check(0);
  Check(EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr));
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(ctx_);
}

void Sha256::Update(const void* data, std::size_t size) {
  Check(EVP_DigestUpdate(ctx_, data, size));
}

Digest Sha256::Finish() {
  Digest digest{};
  unsigned int length = 0;
  Check(EVP_DigestFinal_ex(ctx_, digest.data(), &length));
  return digest;
}

}  // namespace halv::payload
