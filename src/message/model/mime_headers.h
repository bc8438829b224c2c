// The content headers of a message or of one part of a multipart body.
#pragma once

#include <cstdint>
#include <span>

#include "message/model/header_values.h"

constexpr uint32_t kSipDsmEmptyHdrName = 24;

// A header that the stack does not know by id.
struct SipExtHdr {
  SipString strHdrName;
  SipString strHdrValue;
};

struct SipMimeHdrs {
  SipContentDisposition* pstContentDisposition;
  SipEncodingList* pstContentEncoding;
  SipLanguageTagList* pstContentLanguage;
  SipContentLength* pstContentLength;
  SipMediaType* pstContentType;
  SIP_LIST_FIELDS(SipExtHdr, iNoOfExtHdrs, ppExtHdrs)
};

// kSipDsmEmptyHdrName for an extension header without a name. A failure leaves `target` zeroed.
uint32_t SipDsmCopyMimeHdrs(SipMemCp* memCp, const SipMimeHdrs& source, SipMimeHdrs& target);
void SipDsmFreeMimeHdrsContent(SipMemCp* memCp, SipMimeHdrs& headers);
void SipDsmFreeMimeHdrs(SipMemCp* memCp, SipMimeHdrs*& headers);

// Sets `count` and `out` to copies of `source`, and leaves them alone when it fails.
uint32_t SipDsmCopyExtHdrs(SipMemCp* memCp, std::span<SipExtHdr* const> source, int32_t& count, SipExtHdr**& out);
