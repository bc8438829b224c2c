// Multipart bodies (RFC 2046): a list of parts to text and back. A body and all that it points to belong to one
// control point. A boundary may be given with or without its quotes. Failures answer kSipFailure and leave nothing
// allocated.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/string_buffer.h"
#include "message/model/mime_headers.h"

constexpr std::string_view kSipMpbDefaultBoundary = "ssboundary-1_";

struct SipMpbPart {
  SipMimeHdrs* pstHdrs;  // A parsed part always has a Content-Length, but may have no Content-Type.
  SipString strBody;
};

struct SipMpbBody {
  SIP_LIST_FIELDS(SipMpbPart, iNoOfParts, ppParts)
  int32_t iNoOfNestedBodies;  // Carried and freed, but neither parsed nor written.
  SipMpbBody** ppNestedBodies;
};

// Each part needs a Content-Length and a Content-Type, but a single part is written as its bare text. A null
// `boundary` is set to a new string with the default one, which the caller frees.
uint32_t SipMpbEncodeMultipartBody(SipMemCp* memCp, const SipMpbBody& body, SipString*& boundary,
                                   SipStringBuffer*& out);

// A part without Content-Length ends in CR LF, unless SIP_SOFT_CONFIG_MPB_ALWAYS_STRIP_CRLF is set.
uint32_t SipMpbParseMultipartBody(SipMemCp* memCp, std::string_view text, std::string_view boundary, SipMpbBody*& out);

// Clears the handle. Null is ignored.
void SipMpbFreeMultipartBody(SipMemCp* memCp, SipMpbBody*& body);

// Decodes the header lines that `text` starts with; `consumed` stops before the empty line. The last two bytes of the
// text are not read. kSipNoMemory when the record itself cannot be allocated.
uint32_t SipMpbParseContentHeaders(SipMemCp* memCp, std::string_view text, uint32_t& consumed, SipMimeHdrs*& out);

// The offset of the first `boundary`, or of "--" and the boundary; kSipNullU32 when there is none.
uint32_t SipMpbLocateBoundary(std::string_view data, std::string_view boundary, bool withDashes);
