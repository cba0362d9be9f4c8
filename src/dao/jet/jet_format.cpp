/*
 * Decides from a file's first bytes whether it is Jet 3, Jet 4 or ACE, and gives the page size of
 * each. Signature and version byte must fit together; any other combination is kNotJet.
 */
#include "dao/jet/jet_format.h"

namespace halv::dao::jet {
namespace {

// The explicit length keeps the closing zero byte in the view, so it is compared as well.
constexpr std::string_view kJetSignature("Standard Jet DB\0", 16);
constexpr std::string_view kAceSignature("Standard ACE DB\0", 16);
constexpr std::size_t kSignatureOffset = 4;
constexpr std::size_t kVersionOffset = 0x14;

}  // namespace

JetFormat DetectJetFormat(std::string_view header) {
  // The size check comes first because it covers the reads below; the furthest is byte 0x14, hence
  // the minimum of 0x15.
  if (header.size() < kJetHeaderSize || header[0] != '\0')
    return JetFormat::kNotJet;
  const std::string_view signature = header.substr(kSignatureOffset, kJetSignature.size());
  const auto version = static_cast<unsigned char>(header[kVersionOffset]);
  if (signature == kJetSignature) {
    if (version == 0)
      return JetFormat::kJet3;
    if (version == 1)
      return JetFormat::kJet4;
  }
  if (signature == kAceSignature && version >= 2 && version <= 6)
    return JetFormat::kAce;
  return JetFormat::kNotJet;
}

std::size_t JetPageSize(JetFormat format) {
  switch (format) {
    case JetFormat::kJet3:
      return 2048;
    case JetFormat::kJet4:
    case JetFormat::kAce:
      return 4096;
    case JetFormat::kNotJet:
      break;
  }
  return 0;
}

}  // namespace halv::dao::jet
