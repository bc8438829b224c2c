#include "media/sdp_adapter/attributes/crypto.h"

#include <algorithm>
#include <string>

#include "media/log_failure.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/extensions/crypto.h"

namespace {

// By suite.
constexpr uint16_t kSuiteTokens[SIP_E_ENCRYPT_SUIT_BUTT] = {sdp::srtp_suite::kAesCm128HmacSha1Tag80,
                                                            sdp::srtp_suite::kAesCm128HmacSha1Tag32,
                                                            sdp::srtp_suite::kF8HmacSha1Tag80};

bool IsUsableKey(const SdpSrtpKeyParam& key) {
  return key.stMethod.usId == sdp::srtp_key_method::kInline && key.enForm == SdpSrtpKeyForm::Decoded &&
         key.stKey.ulLen == SIP_D_SRTP_KEY_LEN;
}

SipcSrtpKey ToSipcKey(const SdpSrtpKeyParam& param, uint32_t tag) {
  // A tag that does not fit here is found in the suite.
  SipcSrtpKey key{true, static_cast<uint16_t>(tag <= UINT16_MAX ? tag : 0)};
  media::Scanner lifetime(param.stLifetime);
  lifetime.Until("^");
  if (lifetime.Match("^")) lifetime.Read(key.ulLifetimeExponent);
  if (param.stMki.IsPresent()) {
    key.ulMkiValue = param.stMki.ulValue;
    key.ulMkiLength = param.stMki.ulLength;
  }
  std::ranges::copy(param.stKey.View(), key.aucKey);
  return key;
}

void SipcSdpAdptGetMediaCrypto(const SdpSrtpCrypto& crypto, SipcSrtpInfo& srtp) {
  const auto index = static_cast<uint32_t>(std::ranges::find(kSuiteTokens, crypto.stSuite.usId) - kSuiteTokens);
  if (index == SIP_E_ENCRYPT_SUIT_BUTT) return;
  // RFC 4568 section 6.3: a session parameter changes how SRTP runs, and the host cannot be told of any.
  if (crypto.stSessionParams.usCount != 0) {
    APP_LOG_WARNING("crypto tag[%u] declined for its session parameters", crypto.ulTag);
    return;
  }
  SipcSrtpSuite& suite = srtp.astSuite[index];
  if (suite.ulKeyCount != 0) {
    APP_LOG_WARNING("suite is exist already");
    return;
  }
  suite.bInUse = true;
  suite.enSuite = index;
  suite.ulTag = crypto.ulTag;
  for (const SdpSrtpKeyParam& key : crypto.stKeys) {
    if (IsUsableKey(key) && suite.ulKeyCount < SIP_D_MAX_SRTP_KEYS) {
      suite.astKey[suite.ulKeyCount++] = ToSipcKey(key, crypto.ulTag);
    }
  }
}

bool IsUnauthenticated(media::AttrIn attr) {
  return attr.IsParsed() && attr.Id() == media::attr::kCryptoParam && attr.Text() == "UNAUTHENTICATED_SRTP";
}

// A line that asks for SRTP without authentication has every a=crypto declined, as a session parameter would.
void sipcsdpAdptGetSrtpDetailInfo(media::MediaIn line, SipcSrtpInfo& srtp) {
  const auto attrs = line.Attrs();
  const bool unauthenticated = std::ranges::any_of(attrs, IsUnauthenticated);
  if (unauthenticated) APP_LOG_WARNING("crypto declined: UNAUTHENTICATED_SRTP");
  for (const media::AttrIn attr : attrs) {
    if (const auto* crypto = attr.As<SdpSrtpCrypto>(sdp::attr::kCrypto)) {
      if (!unauthenticated) SipcSdpAdptGetMediaCrypto(*crypto, srtp);
      srtp.ucUseEncrypt = true;
    }
  }
}

}  // namespace

void SipcSdpAdptSetMediaCrypto(media::MediaOut line, const SipcSrtpInfo& srtp) {
  for (const SipcSrtpSuite& suite : srtp.astSuite) {
    if (!suite.bInUse || suite.enSuite >= SIP_E_ENCRYPT_SUIT_BUTT) continue;
    const SipcSrtpKey& key = suite.astKey[0];
    const std::string lifetime = key.ulLifetimeExponent != 0 ? "2^" + std::to_string(key.ulLifetimeExponent) : "";
    const SdpSrtpKeyParam param = {SdpToken::Of(sdp::srtp_key_method::kInline),
                                   SdpSrtpKeyForm::Decoded,
                                   SdpStr::Of({reinterpret_cast<const char*>(key.aucKey), sizeof key.aucKey}),
                                   SdpStr::Of(lifetime),
                                   {key.ulMkiValue, key.ulMkiLength}};
    LOG_IF_FAILED("SdpSetMediaAttrSrtpCrypto error[%x]!!!",
                  SdpSetMediaAttrSrtpCrypto(line.pdu, line.usIndex, suite.ulTag,
                                            SdpToken::Of(kSuiteTokens[suite.enSuite]), {&param, 1}));
  }
}

void SipcSdpAdptGetSRTPDescAttr(media::MediaIn line, const SipcSdpMediaNode& node, SipcSrtpInfo& srtp) {
  if (srtp.enEncryptPolicy == SIP_E_ENCRYPT_OPTIONAL || node.usPort == 0) return;
  const uint32_t policy = media::IsSecureRtpProfile(node.ulProto) ? SIP_E_ENCRYPT_MANDATORY : SIP_E_ENCRYPT_NONE;
  const bool contradicts = srtp.bProcessed && srtp.enEncryptPolicy != policy;
  sipcsdpAdptGetSrtpDetailInfo(line, srtp);
  const bool bestEffort = policy == SIP_E_ENCRYPT_NONE && srtp.ucUseEncrypt;
  srtp.enEncryptPolicy = contradicts || bestEffort ? uint32_t{SIP_E_ENCRYPT_OPTIONAL} : policy;
  srtp.bProcessed = true;
}
