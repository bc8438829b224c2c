/*
 * Copies and frees an SDU, which owns its spiral index but shares its message and `hdlAsd` by
 * reference.
 */
#include "message/model/sdu.h"

uint32_t SipDsmCopySdu(SipMemCp* memCp, const SipSdu& source, SipSdu& target) {
  // The snapshot keeps the source readable even when `target` is the same object.
  const SipSdu original = source;
  target = original;
  if (original.pulSpiralIndex != nullptr) {
    target.pulSpiralIndex = SipMmNew<uint32_t>(memCp);
    if (target.pulSpiralIndex == nullptr) {
      // Both handles are still borrowed here; clearing them stops a later free from dropping
      // references that were never taken.
      target.pstSipMsg = nullptr;
      target.hdlAsd = nullptr;
      return kSipNoMemory;
    }
    *target.pulSpiralIndex = *original.pulSpiralIndex;
  }
  target.pstSipMsg = SipDsmShareMsg(original.pstSipMsg).release();
  target.hdlAsd = SipSmShareRefString(original.hdlAsd).release();
  return kSipOk;
}

uint32_t SipDsmCloneSdu(SipMemCp* memCp, const SipSdu& source, SipSdu*& out) {
  out = SipMmNew<SipSdu>(memCp);
  if (out == nullptr) return kSipNoMemory;
  const uint32_t result = SipDsmCopySdu(memCp, source, *out);
  // Deleting the record alone is enough, because a failed copy leaves nothing owned in it.
  if (result != kSipOk) SipMmDelete(memCp, out);
  return result;
}

void SipDsmFreeSduContent(SipMemCp* memCp, SipSdu& sdu) {
  SipDsmReleaseMsgRef(sdu.pstSipMsg);
  SipMmDelete(memCp, sdu.pulSpiralIndex);
  SipSmReleaseRefString(sdu.hdlAsd);
  sdu = {};
}

void SipDsmFreeSdu(SipMemCp* memCp, SipSdu*& sdu) {
  // The content goes first, while the record still holds its pointers.
  if (sdu != nullptr) SipDsmFreeSduContent(memCp, *sdu);
  SipMmDelete(memCp, sdu);
}
