// The o= version of the SDP bodies that a session sends.
#include <charconv>

#include "media/channel/session.h"
#include "media/sdp_adapter/origin_version.h"

namespace {

// FNV-1a: only whether a body equals the last is asked, and no copy of the keys that it may hold is kept.
constexpr uint64_t kDigestBasis = 14695981039346656037ULL;
constexpr uint64_t kDigestPrime = 1099511628211ULL;

uint64_t Digest(std::string_view text, uint64_t digest = kDigestBasis) {
  for (const char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * kDigestPrime;
  return digest;
}

}  // namespace

uint32_t SipChanStampSdpVersion(uint32_t chanId, std::string& sdp) {
  const auto session = media::FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  const std::optional<SdpOriginVersion> version = SdpFindOriginVersion(sdp);
  if (!version) {
    APP_LOG_ERROR("no o= version in our sdp, chanid=%u", chanId);
    return SIP_E_ERR_PARAM;
  }
  const std::string_view text = sdp;
  const uint64_t digest =
      Digest(text.substr(version->ulOffset + version->ulLength), Digest(text.substr(0, version->ulOffset)));
  if (!session->ulSentSdpDigest) {
    const char* digits = sdp.data() + version->ulOffset;
    std::from_chars(digits, digits + version->ulLength, session->ulSentSdpVersion);
  } else if (*session->ulSentSdpDigest != digest) {
    ++session->ulSentSdpVersion;
  }
  session->ulSentSdpDigest = digest;
  sdp.replace(version->ulOffset, version->ulLength, std::to_string(session->ulSentSdpVersion));
  return kOk;
}
