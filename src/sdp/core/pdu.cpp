/*
 * Ties a PDU set to its own pool and to the instance that made it. The set is the pool's control
 * block, so creating the pool creates the set, and the last release takes its PDUs along. The
 * instance number kept in the set leads from a PDU back to its configuration.
 */
#include "sdp/core/pdu.h"

#include "sdp/core/context.h"

uint32_t SdpCreatePduSet(uint16_t instance, SdpPduSet*& set) {
  if (sdp::gContext == nullptr) return kSdpNotInitialised;
  const SdpCfg* cfg = sdp::FindInstance(instance);
  if (cfg == nullptr || set != nullptr) return kSdpBadArgument;
  SdpPool* pool = nullptr;
  if (SdpPoolCreate(cfg->stCallbacks, cfg->ulPoolInitialSize, cfg->ulPoolMaxSize, sizeof(SdpPduSet), pool) != kSdpOk) {
    return kSdpNoMemory;
  }
  pool->aulUser[0] = instance;
  set = static_cast<SdpPduSet*>(pool);
  return kSdpOk;
}

uint32_t SdpAddPdu(SdpPduSet& set, SdpPdu*& pdu, uint16_t* index) {
  if (pdu != nullptr) return kSdpBadArgument;
  // Whatever the caller left in `index` must not name an existing PDU, which would then be
  // replaced.
  if (index != nullptr) *index = kSdpAppend;
  SIP_TRY(SdpPoolNew(set, pdu));
  pdu->pstOwner = &set;
  return SdpListSetItem(set, set.stPdus, pdu, index);
}

uint32_t SdpFreePduSet(SdpPduSet* set) {
  if (set == nullptr) return kSdpBadArgument;
  SdpPoolRelease(*set);
  return kSdpOk;
}

uint32_t SdpGetPdu(const SdpPduSet& set, uint16_t index, SdpPdu*& pdu) {
  pdu = set.stPdus.Find(index);
  return pdu != nullptr ? kSdpOk : kSdpBadArgument;
}

uint32_t SdpToken::OwnTexts(SdpPool& pool) {
  if (IsKnown()) stText = {};
  return stText.OwnTexts(pool);
}

uint32_t SdpCopyTokenRecord(SdpPduSet& set, SdpTransport& dest, const SdpTransport& source) {
  // The only step that can fail goes first, so a failure leaves `dest` as it was.
  SIP_TRY(SdpCopyToken(set, dest.stProtocol, source.stProtocol));
  dest.stProfile = source.stProfile;
  return kSdpOk;
}

bool sdp::KeepsUnknown(const SdpPdu& pdu) {
  const SdpCfg* cfg = FindInstance(pdu.pstOwner->Instance());
  return cfg != nullptr && cfg->bKeepUnknown;
}
