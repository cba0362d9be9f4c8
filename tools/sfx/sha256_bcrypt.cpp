// clang-format off
#include "platform/win32/windows_api.h"
#include <bcrypt.h>
// clang-format on

#include <algorithm>
#include <stdexcept>

#include "sfx/sha256.h"

namespace halv::payload {
namespace {

void Check(NTSTATUS status) {
  // Only an out-of-memory condition makes these calls fail.
  if (!BCRYPT_SUCCESS(status))
    throw std::runtime_error("Výpočet SHA-256 zlyhal.");
}

BCRYPT_HASH_HANDLE Hash(void* state) {
  return static_cast<BCRYPT_HASH_HANDLE>(state);
}

}  // namespace

Sha256::Sha256() : state_(nullptr) {
  // The algorithm provider is opened once for the program's lifetime; hashes share it.
  static const BCRYPT_ALG_HANDLE algorithm = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    Check(BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    return handle;
  }();
  BCRYPT_HASH_HANDLE hash = nullptr;
  Check(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
  state_ = hash;
}

Sha256::~Sha256() {
  BCryptDestroyHash(Hash(state_));
}

void Sha256::Update(const void* data, std::size_t size) {
  // BCryptHashData takes at most 4 GiB at a time.
  auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
  while (size > 0) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
    Check(BCryptHashData(Hash(state_), bytes, piece, 0));
    bytes += piece;
    size -= piece;
  }
}

Digest Sha256::Finish() {
  Digest digest{};
  Check(BCryptFinishHash(Hash(state_), digest.data(), static_cast<ULONG>(digest.size()), 0));
  return digest;
}

}  // namespace halv::payload
