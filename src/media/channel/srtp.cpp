/*
 * Decides for each channel kind whether media is encrypted, with which suite and with whose keys.
 * An offer fills the local block with a key for each enabled suite; the peer's answer, or our
 * answer to its offer, then settles one suite. Both ways leave the same result: enSelectedSuite in
 * the local and remote entries and ucUseEncrypt in the common one. sipchanUpdateEncrypt reads
 * these, so it has to run after a negotiation. Policies and enabled suites come from the shared
 * context.
 */
#include "media/channel/srtp.h"

#include <algorithm>
#include <optional>

#include "media/app_services.h"
#include "media/capability/order.h"
#include "platform/crypto/random.h"
#include "platform/os/bounded.h"
#include "platform/util/scope_guard.h"

using media::Context;

namespace {

constexpr uint32_t kMaxKeyLength = 512;
constexpr uint32_t kLifetimeExponent = 31;
constexpr uint32_t kWindowSize = 64;
constexpr uint32_t kOtherSecureTransport = 2;  // Lies between TCP and TLS in the numbering of transports.

// By suite.
constexpr uint32_t kHostSuites[] = {SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_80, SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_32,
                                    SIP_E_CRYPTO_F8_128_HMAC_SHA1_80};

// One channel kind in the three blocks.
struct Entries {
  SipcSrtpInfo& local;
  SipcSrtpInfo& remote;
  SipcSrtpInfo& common;
};

Entries EntriesOf(SipChanSession& session, uint32_t kind) {
  return {session.stLocalCap.astSrtpInfo[kind], session.stRemoteCap.astSrtpInfo[kind],
          session.stCommonCap.astSrtpInfo[kind]};
}

bool IsSrtpAllowed(const SipChanSession& session) {
  // Without bSecureSrtp the transport does not matter. With it, SIP must run over a secure one,
  // because the keys travel in the SDP itself.
  if (!Context().bSecureSrtp) return true;
  const uint32_t transport = media::AppTransportOf(session.ulMngId);
  return transport == SIP_E_TRANSPORT_TLS || transport == kOtherSecureTransport;
}

bool WantsKeys(uint32_t policy) { return policy == SIP_E_ENCRYPT_MANDATORY || policy == SIP_E_ENCRYPT_OPTIONAL; }

// Clears each suite and gives the enabled ones a fresh key. Tags count the enabled suites from 1
// without gaps: with suites 0 and 2 enabled, they get tags 1 and 2.
uint32_t FillOfferSuites(SipcSrtpInfo& info) {
  uint16_t tag = 0;
  for (uint32_t index = 0; index < SIP_E_ENCRYPT_SUIT_BUTT; ++index) {
    SipcSrtpSuite& suite = info.astSuite[index] = {};
    if (!Context().aulSrtpSuite[index]) continue;
    const uint32_t mki = Context().bSrtpMkiEnable;
    // The MKI switch serves as both value and length: 1 gives an MKI of 1 with length 1, 0 gives
    // none.
    SipcSrtpKey& key = suite.astKey[0] = {true, ++tag, kLifetimeExponent, mki, mki};
    SIP_TRY(SipChanCreateKey(sizeof key.aucKey, key.aucKey));
    suite.bInUse = true;
    suite.ulTag = tag;
    suite.enSuite = index;
    suite.ulKeyCount = 1;
  }
  info.ucUseEncrypt = true;
  return kOk;
}

// Run before the policies are compared, as it may correct the remote one: a peer that sent keys
// but no policy counts as optional. A peer that requires encryption without sending keys is
// refused.
bool sipchanCheckSrtpValid(SipcSrtpInfo& remote) {
  if (remote.enEncryptPolicy == SIP_E_ENCRYPT_NONE && remote.ucUseEncrypt) {
    APP_LOG_DEBUG("SIPC : SipcCallSrtpCheckBeforeCmp set ucRmtEncryptPolicy is Optional .");
    remote.enEncryptPolicy = SIP_E_ENCRYPT_OPTIONAL;
  }
  if (remote.enEncryptPolicy == SIP_E_ENCRYPT_MANDATORY && !remote.ucUseEncrypt) {
    APP_LOG_ERROR(
        "SIPC: SipcCallSrtpCheckBeforeCmp: Srtp Key cmp failed.Local Encrypt Policy is required, but rmt doesn't "
        "encrypt.");
    return false;
  }
  return true;
}

// None or mandatory; SIP_E_ENCRYPT_BUTT when the two cannot agree.
uint32_t sipchanSrtpPolicyCmp(uint32_t local, uint32_t remote) {
  APP_LOG_DEBUG("enLocalEncryptPolicy=%u, enRmtEncryptPolicy=%u", local, remote);
  if (local >= SIP_E_ENCRYPT_BUTT || remote >= SIP_E_ENCRYPT_BUTT) return SIP_E_ENCRYPT_BUTT;
  // Willingness on both sides is enough: optional with optional gives mandatory.
  if (WantsKeys(local) && WantsKeys(remote)) return SIP_E_ENCRYPT_MANDATORY;
  // Here at least one side wants no keys. Optional against none settles on none, mandatory against
  // none gives SIP_E_ENCRYPT_BUTT.
  return local == SIP_E_ENCRYPT_MANDATORY || remote == SIP_E_ENCRYPT_MANDATORY ? SIP_E_ENCRYPT_BUTT
                                                                               : SIP_E_ENCRYPT_NONE;
}

const SipcSrtpKey* FirstValidKey(const SipcSrtpSuite& suite) {
  const auto* key = std::ranges::find_if(suite.astKey, &SipcSrtpKey::bValid);
  return key == std::end(suite.astKey) ? nullptr : key;
}

// The first suite that the peer has a key for and the host allows.
std::optional<uint32_t> SipChanFindValidEncryptoParams(const SipcSrtpInfo& remote) {
  // Our numbering decides, not the peer's order: if the peer has keys for suites 0 and 2 and the
  // host allows 1 and 2, the result is 2.
  for (uint32_t index = 0; index < SIP_E_ENCRYPT_SUIT_BUTT; ++index) {
    const SipcSrtpSuite& suite = remote.astSuite[index];
    if (suite.bInUse && Context().aulSrtpSuite[index] && FirstValidKey(suite)) return index;
  }
  return std::nullopt;
}

uint32_t RefuseInsecureTransport() {
  APP_LOG_ERROR("Must allow crypto in force encryption mode");
  return SIP_E_ERR_ENCRYPTION;
}

// Compares the policy stored in the local entry, where AnswerChannel uses the current setting.
// `forced` decides what a missing suite or an insecure transport means: an error if either side
// insists, otherwise a plain channel.
uint32_t AcceptAnswerOfChannel(SipChanSession& session, uint32_t kind) {
  const auto [local, remote, common] = EntriesOf(session, kind);
  if (!sipchanCheckSrtpValid(remote)) {
    APP_LOG_ERROR("remote SRTP cap is invalid!");
    return SIP_E_ERR_ENCRYPTION;
  }
  common.enEncryptPolicy = sipchanSrtpPolicyCmp(local.enEncryptPolicy, remote.enEncryptPolicy);
  if (common.enEncryptPolicy == SIP_E_ENCRYPT_BUTT) {
    APP_LOG_ERROR("Srtp policy compare failedl[%u][%u]", local.enEncryptPolicy, remote.enEncryptPolicy);
    return SIP_E_ERR_ENCRYPTION;
  }
  const bool forced =
      local.enEncryptPolicy == SIP_E_ENCRYPT_MANDATORY || remote.enEncryptPolicy == SIP_E_ENCRYPT_MANDATORY;
  const bool allowed = IsSrtpAllowed(session);
  if (forced && !allowed) return RefuseInsecureTransport();

  // Cleared before the early returns, so that the result of an earlier negotiation does not
  // survive a plain one.
  common.ucUseEncrypt = false;
  if (common.enEncryptPolicy == SIP_E_ENCRYPT_NONE) return kOk;
  // The common policy stays mandatory on this way out; sipchanUpdateEncrypt goes by ucUseEncrypt,
  // not by the policy.
  if (!forced && (!allowed || media::HostMediaCfg().ulSrtpMode == SIP_D_SRTP_MODE_PLAIN)) return kOk;

  if (const auto suite = SipChanFindValidEncryptoParams(remote)) {
    local.enSelectedSuite = remote.enSelectedSuite = *suite;
    common.ucUseEncrypt = true;
    return kOk;
  }
  APP_LOG_WARNING("Crypto-suit not found [Policy:%u Ret:%u CryptoAllowed:%u]", common.enEncryptPolicy, kFailed,
                  allowed);
  if (!forced) return kOk;
  APP_LOG_ERROR("the comm policy is force encrypt!");
  return SIP_E_ERR_ENCRYPTION;
}

uint32_t sipchanCreateAnswerCryptoParams(SipcSrtpInfo& remote, SipcSrtpInfo& local) {
  const auto index = SipChanFindValidEncryptoParams(remote);
  if (!index) {
    APP_LOG_ERROR("remote encrypto param is invalid!");
    return SIP_E_ERR_ENCRYPTION;
  }
  local.enSelectedSuite = remote.enSelectedSuite = *index;
  const SipcSrtpSuite& offered = remote.astSuite[*index];
  // Not null: the search above returns only suites with a valid key.
  const SipcSrtpKey& offeredKey = *FirstValidKey(offered);
  SipcSrtpSuite& suite = local.astSuite[*index];
  SipcSrtpKey& key = suite.astKey[0];
  // A key that is already valid is kept, so a repeated offer that settles on the same suite gets
  // the same key in our answer.
  if (!key.bValid) SIP_TRY(SipChanCreateKey(sizeof key.aucKey, key.aucKey));

  suite.bInUse = true;
  suite.enSuite = offered.enSuite;
  // The answer has to repeat the tag of the accepted offer. The key's own tag goes first, and the
  // suite's stands in when that is 0.
  suite.ulTag = offeredKey.usTag != 0 ? offeredKey.usTag : offered.ulTag;
  suite.ulKeyCount = 1;
  suite.ulKeyDerivationRate = 0;
  suite.ulWindowSize = kWindowSize;
  key.bValid = true;
  key.usTag = static_cast<uint16_t>(suite.ulTag);
  // A lifetime is answered only if one was offered, and then with our own value: 20 gives 31, 0
  // gives 0.
  key.ulLifetimeExponent = offeredKey.ulLifetimeExponent != 0 ? kLifetimeExponent : 0;
  if (offeredKey.ulMkiLength != 0) {
    key.ulMkiValue = offeredKey.ulMkiValue;
    key.ulMkiLength = offeredKey.ulMkiLength;
  }
  local.ucUseEncrypt = true;
  return kOk;
}

// An answer names one suite per media line. The others lose their mark but keep their keys.
void sipchanDisableUnUseCryptoSuite(SipcSrtpInfo& local) {
  for (uint32_t index = 0; index < SIP_E_ENCRYPT_SUIT_BUTT; ++index) {
    if (index != local.enSelectedSuite) local.astSuite[index].bInUse = false;
  }
}

// The peer's entry is compared with the current setting, and the agreed policy goes into the local
// entry. It can still fall to none below, when the transport or the suites do not allow keys and
// neither side insists.
uint32_t AnswerChannel(SipChanSession& session, uint32_t kind) {
  const auto [local, remote, common] = EntriesOf(session, kind);
  const uint32_t policy = Context().ulSrtpEncryptType;
  if (!sipchanCheckSrtpValid(remote)) {
    APP_LOG_ERROR("remote srtp cap is invalid");
    return SIP_E_ERR_ENCRYPTION;
  }
  local.enEncryptPolicy = sipchanSrtpPolicyCmp(policy, remote.enEncryptPolicy);
  if (local.enEncryptPolicy == SIP_E_ENCRYPT_BUTT) {
    APP_LOG_ERROR("SipcCallSrtpKeyCmpByPolicy: SrtpKeyCmp By Policy failed. chantype=%u, localPolicy=%u, Remote=%u",
                  kind, policy, remote.enEncryptPolicy);
    return SIP_E_ERR_ENCRYPTION;
  }
  const bool forced = policy == SIP_E_ENCRYPT_MANDATORY || remote.enEncryptPolicy == SIP_E_ENCRYPT_MANDATORY;
  if (!IsSrtpAllowed(session)) {
    if (forced) return RefuseInsecureTransport();
    local.enEncryptPolicy = SIP_E_ENCRYPT_NONE;
  }
  // Where both sides only prefer SRTP, keys of no suite that we allow leave the line plain, not the call refused.
  if (!forced && !SipChanFindValidEncryptoParams(remote)) {
    APP_LOG_WARNING("Crypto-suit not found, answer without SRTP [Policy:%u]", remote.enEncryptPolicy);
    local.enEncryptPolicy = SIP_E_ENCRYPT_NONE;
  }
  common.enEncryptPolicy = local.enEncryptPolicy;
  common.ucUseEncrypt = false;
  if (local.enEncryptPolicy == SIP_E_ENCRYPT_NONE) return kOk;

  if (const uint32_t result = sipchanCreateAnswerCryptoParams(remote, local); result != kOk) {
    APP_LOG_ERROR("sipchanCreateAnswerCryptoParams err[%u].", result);
    return SIP_E_ERR_ENCRYPTION;
  }
  sipchanDisableUnUseCryptoSuite(local);
  common.ucUseEncrypt = true;
  return kOk;
}

// Takes a kind when both sides have a nonzero RTP port and the peer has a capability for it. The
// first failure ends the loop, and what `step` wrote for earlier kinds stays.
uint32_t ForEachLiveChannel(SipChanSession& session, uint32_t (*step)(SipChanSession&, uint32_t kind)) {
  for (uint32_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) {
    if (session.stLocalCap.astChanInfo[kind].usRtpPort != 0 && session.stRemoteCap.astChanInfo[kind].usRtpPort != 0 &&
        SipChanHasCap(session.stRemoteCap, kind)) {
      SIP_TRY(step(session, kind));
    }
  }
  return kOk;
}

bool sipchanGetChanCryptoParam(const SipcSrtpInfo& info, SipChanCryptoKey& record) {
  // The index addresses both astSuite and kHostSuites, so the range check must come first.
  if (info.enSelectedSuite >= SIP_E_ENCRYPT_SUIT_BUTT) {
    APP_LOG_ERROR("invaid suite type[%u]", info.enSelectedSuite);
    return false;
  }
  const SipcSrtpKey* key = FirstValidKey(info.astSuite[info.enSelectedSuite]);
  if (!key) {
    APP_LOG_ERROR("sipchanGetCryptoKeyParam return failed[%u]", kFailed);
    return false;
  }
  record.enKind = SIP_D_CRYPTO_KEY_SRTP;
  record.enSuite = kHostSuites[info.enSelectedSuite];
  std::ranges::copy(key->aucKey, record.aucKey);
  record.ulMkiLength = key->ulMkiLength;
  record.ulMkiValue = key->ulMkiValue;
  return true;
}

}  // namespace

uint32_t SipChanCreateKey(uint32_t length, uint8_t* out) {
  if (!out || length > kMaxKeyLength) {
    APP_LOG_ERROR("param error.");
    return SIP_E_ERR_PARAM;
  }
  return CRYPT_random(out, length) == kOk ? kOk : uint32_t{SIP_E_ERR_ENCRYPTION};
}

bool SipChanPrefersSrtp(uint32_t chanId) {
  const auto session = media::FindSession(chanId);
  return session && WantsKeys(Context().ulSrtpEncryptType) && IsSrtpAllowed(*session);
}

uint32_t sipchanCreateLocalOfferSrtp(SipChanSession& session, uint32_t updateSrtp) {
  for (uint32_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) {
    SipcSrtpInfo& info = session.stLocalCap.astSrtpInfo[kind];
    if (SipChanHasCap(session.stLocalCap, kind)) {
      info.bProcessed = true;
      info.enEncryptPolicy = Context().ulSrtpEncryptType;
      APP_LOG_DEBUG("srtp policy[%u]", info.enEncryptPolicy);
    }
    if (!WantsKeys(info.enEncryptPolicy)) continue;
    // FillOfferSuites sets ucUseEncrypt, so a second offer skips it and carries the same keys.
    if (!info.ucUseEncrypt && IsSrtpAllowed(session)) {
      SIP_TRY(FillOfferSuites(info));
    } else {
      APP_LOG_DEBUG("ucUseEncrypt[%u],bUpdateSrtp[%u]", info.ucUseEncrypt, updateSrtp);
    }
  }
  return kOk;
}

uint32_t sipchanSrtpGetCommSuite(SipChanSession& session) { return ForEachLiveChannel(session, AcceptAnswerOfChannel); }

uint32_t sipchanCreateLocalAnswerSrtp(SipChanSession& session) { return ForEachLiveChannel(session, AnswerChannel); }

uint32_t SipChanUpdateLocalSrtpInfo(SipChanSession& session) {
  APP_LOG_INFO("SIPC : SipChanUpdateLocalSrtpInfo: Update Local Srtp Info!");
  for (uint32_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) {
    SipcSrtpInfo& info = session.stLocalCap.astSrtpInfo[kind];
    if (!SipChanHasCap(session.stLocalCap, kind)) {
      if (info.bProcessed) info = {};
      continue;
    }
    info.bProcessed = true;
    info.enEncryptPolicy = Context().ulSrtpEncryptType;
    info.ucUseEncrypt = info.enEncryptPolicy != SIP_E_ENCRYPT_NONE;
    // Keys are redrawn even if the entry has some, unlike in sipchanCreateLocalOfferSrtp, unless
    // bKeepSuites holds them.
    if (info.ucUseEncrypt && !info.bKeepSuites) SIP_TRY(FillOfferSuites(info));
  }
  APP_LOG_INFO("SIPC : SipcCapConvUpdateLocalSrtpInfo: Show Local Srtp info:");
  return kOk;
}

uint32_t sipchanUpdateEncrypt(SipChanSession& session, uint32_t chanKind) {
  const auto [local, remote, common] = EntriesOf(session, chanKind);
  if (!common.ucUseEncrypt) return kOk;

  SipChanCryptoKey tx{};
  SipChanCryptoKey rx{};
  // Wipes both copies on every return, also when just one of the two keys was found.
  const ScopeGuard wipe([&] {
    OsWipe(&tx, sizeof tx);
    OsWipe(&rx, sizeof rx);
  });
  if (!sipchanGetChanCryptoParam(local, tx) || !sipchanGetChanCryptoParam(remote, rx)) return SIP_E_ERR_ENCRYPTION;
  // Each side encrypts with the key from its own SDP, so the local entry gives the sending key and
  // the remote one the receiving key. If the host ends the call in the first callback, TellHost
  // skips the second.
  session.TellHost(&SipCallFnS::pfnUpdateEncryption, media::HostMediaKind(chanKind), SIP_E_CHAN_DIR_TX, &tx);
  session.TellHost(&SipCallFnS::pfnUpdateEncryption, media::HostMediaKind(chanKind), SIP_E_CHAN_DIR_RX, &rx);
  return kOk;
}
