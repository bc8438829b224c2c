/*
 * Copies and frees content headers through the shared dsm:: routines, refusing to copy when an
 * extension header has an empty name.
 */
#include "message/model/mime_headers.h"

#include <algorithm>

#include "message/model/element_definitions.h"
#include "platform/util/result.h"

namespace {

SIP_LIST(ExtHdrList, SipExtHdr, iCount, ppItems);

bool HasNamelessHdr(std::span<SipExtHdr* const> headers) {
  return std::any_of(headers.begin(), headers.end(),
                     [](const SipExtHdr* header) { return header->strHdrName.Empty(); });
}

}  // namespace

uint32_t SipDsmCopyMimeHdrs(SipMemCp* memCp, const SipMimeHdrs& source, SipMimeHdrs& target) {
  if (!HasNamelessHdr(source.Items())) return dsm::Copy(memCp, source, target);
  // The old pointers in `target` are overwritten here, not freed.
  target = {};
  return kSipDsmEmptyHdrName;
}

void SipDsmFreeMimeHdrsContent(SipMemCp* memCp, SipMimeHdrs& headers) { dsm::FreeContent(memCp, headers); }
void SipDsmFreeMimeHdrs(SipMemCp* memCp, SipMimeHdrs*& headers) { dsm::Free(memCp, headers); }

uint32_t SipDsmCopyExtHdrs(SipMemCp* memCp, std::span<SipExtHdr* const> source, int32_t& count, SipExtHdr**& out) {
  if (HasNamelessHdr(source)) return kSipDsmEmptyHdrName;
  ExtHdrList list = {static_cast<int32_t>(source.size()), const_cast<SipExtHdr**>(source.data())};
  // The same object is source and target: it goes in with the borrowed array and comes out with
  // the new one. dsm::Copy must therefore read its source before overwriting it.
  SIP_TRY(dsm::Copy(memCp, list, list));
  count = list.iCount;
  out = list.ppItems;
  return kSipOk;
}
