// Turns messages, headers and URIs into text. The encoder keeps no state. A failure leaves `out` null and a string
// buffer as it was. A stored text that would end its line early, and so begin a header of its own, gives kSipFailure.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "base/string_buffer.h"
#include "message/encoder/result.h"
#include "message/model/message.h"

constexpr uint32_t kSipEncCompactNames = 0x1;
constexpr uint32_t kSipEncDefaultLineLength = 72;

struct SipEncOptions {
  uint32_t ulOptions = 0;
  uint32_t ulMaxLineLen = kSipEncDefaultLineLength;  // Beyond it the authentication headers fold.
  SipHdrSet stLinePerItemHdrSet = {};                // List headers that get a line for each item.
};

// For one header on its own. The defaults give the bare value.
struct SipEncHdrOptions {
  bool bWithName = false;
  bool bCompactName = false;
  bool bAppendCrlf = false;
  bool bAppendTwoNul = false;  // As the header decoders want their text.
  uint32_t ulMaxLineLen = kSipEncDefaultLineLength;
};

// Content-Length is always the body's real length.
uint32_t SipEncSIPMsg(SipMemCp* memCp, const SipEncOptions& options, const SipMsg& msg, SipRefString*& out);

// One header, with all items of a list on one line.
uint32_t SipEncSipHeader(const SipEncHdrOptions& options, SipHdrId id, const void* value, SipStringBuffer& buffer);
uint32_t SipEncHdrToRefString(SipMemCp* memCp, const SipEncHdrOptions& options, SipHdrId id, const void* value,
                              SipRefString*& out);
// The same for one item of a list header.
uint32_t SipEncHdrValueToRefString(SipMemCp* memCp, const SipEncHdrOptions& options, SipHdrId id, const void* value,
                                   SipRefString*& out);

// One header as a message has it: its whole line or lines.
uint32_t SipEncHdr(const SipEncOptions& options, SipHdrId id, const void* value, SipStringBuffer& buffer);
// Content-Length, unless `bodyLength` is kSipNullU32, then the other content headers unless there is no body.
uint32_t SIPEncSIPContentHeaders(const SipEncOptions& options, const SipMimeHdrs& headers, uint32_t bodyLength,
                                 SipStringBuffer& buffer, SipMsgKind kind);

uint32_t SipEncAddrSpec(const SipAddrSpec& uri, SipStringBuffer& buffer);
uint32_t SipEncUri(SipMemCp* memCp, const SipAddrSpec& uri, SipRefString*& out, bool appendTwoNul = false);

// A text that tells one request from another. The last two lists may be null.
uint32_t SipEncRequestMatchString(SipMemCp* memCp, const SipAddrSpec& requestUri, const SipViaList& via,
                                  uint32_t cseqNumber, const SipOptionTagList* proxyRequire,
                                  const SipCredentialsList* authorization, SipRefString*& out);

// Empty for a status outside 100 to 699.
std::string_view SipEncDefaultReasonPhrase(int32_t status);
