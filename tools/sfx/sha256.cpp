/*
 * Computes SHA-256 through an OpenSSL digest context kept behind an untyped pointer: the
 * constructor starts it, Update feeds it any number of pieces, and Finish closes the sum.
 */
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

EVP_MD_CTX* Context(void* state) {
  return static_cast<EVP_MD_CTX*>(state);
}

}  // namespace

Sha256::Sha256() : state_(EVP_MD_CTX_new()) {
  if (state_ == nullptr)
    Check(0);
  Check(EVP_DigestInit_ex(Context(state_), EVP_sha256(), nullptr));
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(Context(state_));
}

void Sha256::Update(const void* data, std::size_t size) {
  Check(EVP_DigestUpdate(Context(state_), data, size));
}

Digest Sha256::Finish() {
  Digest digest{};
  unsigned int length = 0;
  // OpenSSL writes 32 bytes for SHA-256, exactly the size of Digest; the reported length is not
  // needed.
  Check(EVP_DigestFinal_ex(Context(state_), digest.data(), &length));
  return digest;
}

}  // namespace halv::payload
