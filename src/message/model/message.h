// A SIP request or response. Everything in it lives in its own buffer memory and goes with its last reference, so
// nothing is freed one by one. One thread uses a message at a time.
//
// Each header operation has a typed form that takes the id as a template argument:
//
//   if (const SipDeltaSeconds* expires = SipDsmGetHdrFromMsg<SipHdrId::Expires>(msg)) ...
//   for (const SipOptionTag* tag : SipItems(SipDsmGetHdrFromMsg<SipHdrId::Require>(msg))) ...
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/handle.h"
#include "base/string_buffer.h"
#include "message/model/header_types.h"
#include "message/model/mime_headers.h"
#include "message/model/status.h"

constexpr std::string_view kSipVersion = "2.0";

// A fragment is written with its content headers even when it has no body.
enum class SipMsgKind : int32_t { None = 0, Request = 1, Response = 2, RequestFragment = 4, ResponseFragment = 5 };

constexpr uint32_t kSipMsgFlagResentReliable = 0x1;  // A reliable provisional response that is being sent again.

// Marks a message whose Call-ID, tags and branch the application chose.
constexpr uint16_t kSipAppIdMark = 0x55;

// Raw header texts end in this many NUL bytes, which their lengths count.
constexpr uint32_t kSipRawTextPadding = 2;

struct SipHdrEntry {
  SipHdrId enHdrType;
  void* pValue;
};

// The lines of a header that was not decoded: their values as received.
struct SipRawHdr {
  SipHdrId enHdrType;
  SipString strHdrName;  // The first line up to its value.
  uint32_t ulNoOfHdrLines;
  SipString** ppHdrLines;

  std::span<SipString*> Items() const { return SipItems(static_cast<int32_t>(ulNoOfHdrLines), ppHdrLines); }
};

// A whole header line that failed to decode, with the decoder's error detail.
struct SipDecFailItem {
  SipString* pstrHdrLine;
  uint32_t where;
  uint32_t line;
};

struct SipDecFailHdr {
  SipHdrId enHdrType;  // May be Extension.
  SIP_LIST_FIELDS(SipDecFailItem, iNoOfItems, ppItems)
};

struct SipRequestLine {
  SipMethod method;
  SipAddrSpec requestUri;
  SipString strSipVersion;
};

struct SipStatusLine {
  SipString strSipVersion;
  int32_t iSIPStatusCode;
  SipString strReasonPhrase;  // When empty, the encoder writes the status code's usual phrase.
};

// The message's kind says which one counts.
struct SipFirstLine {
  SipRequestLine requestLine;
  SipStatusLine statusLine;
};

struct SipMsg {
  SipMemCp* pMemCp;
  SipHdrSet headerBitSet;  // The headers that have a stored value.
  SipHdrSet undecodedHeaderBitSet;
  SipHdrSet decodeFailedHeaderBitSet;
  SipMsgKind bRequest;
  SipNameAddr* pFrom;
  SipNameAddr* pTo;
  SipCSeq* pCseq;
  SipCallId* pCallID;
  SipViaList* pViaList;
  SipRouteList* pRouteList;
  SipRouteList* pRecordRouteList;
  SipMimeHdrs stMimeHdrs;
  int32_t iNoOfOtherHdrs;
  SipHdrEntry** ppOtherSupportedHdrs;  // One for each general header, in the order they were first stored.
  int32_t iNoOfExtHdrs;
  SipExtHdr** ppExtHdrs;
  int32_t iNoOfDecFailHdrs;
  SipDecFailHdr** ppDecFailHdrs;
  int32_t iNoOfNonDecodedHdrs;
  SipRawHdr** ppNonDecodedHdrs;
  SipFirstLine firstLine;
  SipStringBuffer* pMsgBody;  // Shared; the message holds one reference.
  SipMethod* pSipMethod;      // The method of CSeq; of the request line in a decoded request.
  int32_t iStatusCode;
  SipString* strBranchID;  // The branch of the top Via.
  int32_t iReferenceCnt;
  bool bFromNetwork;
  uint16_t usAppIdMark;  // kSipAppIdMark, until the dialog layer has seen it.
  uint32_t ulMsgFlags;

  bool IsRequest() const { return bRequest == SipMsgKind::Request; }
  bool IsResponse() const { return bRequest == SipMsgKind::Response; }
  SipMethodType MethodType() const { return pSipMethod != nullptr ? pSipMethod->iMethodType : SipMethodType::None; }
  std::span<SipHdrEntry*> OtherHdrs() const { return SipItems(iNoOfOtherHdrs, ppOtherSupportedHdrs); }
  std::span<SipExtHdr*> ExtHdrs() const { return SipItems(iNoOfExtHdrs, ppExtHdrs); }
  std::span<SipDecFailHdr*> DecFailHdrs() const { return SipItems(iNoOfDecFailHdrs, ppDecFailHdrs); }
  std::span<SipRawHdr*> NonDecodedHdrs() const { return SipItems(iNoOfNonDecodedHdrs, ppNonDecodedHdrs); }
};

// An empty message with one reference.
uint32_t SipDsmCreateMsg(SipMsg*& out);
// Drops one reference and clears the handle. Null is ignored.
void SipDsmReleaseMsgRef(SipMsg*& msg);

// Holds one reference: `SipDsmCreateMsg(msg.out())`.
using MsgRef = SipHandle<SipMsg, SipDsmReleaseMsgRef>;

// One more reference; an empty guard for null or for a message that has none left.
inline MsgRef SipDsmShareMsg(SipMsg* msg) {
  if (msg == nullptr || msg->iReferenceCnt <= 0) return {};
  ++msg->iReferenceCnt;
  return MsgRef(msg);
}

// Decodes a header that was kept raw into the message's memory; null when there is none or it is malformed.
using SipDsmDecodeOnDemandFn = void* (*)(SipHdrId id, const SipMsg& msg);
void SipDsmSetDecodeOnDemandHook(SipDsmDecodeOnDemandFn hook);

// Headers. A bad id or a null value gives kSipBadArgument or null.

// A header that was kept raw is decoded anew at every read, and changing that value does not change the message.
void* SipDsmGetHdrFromMsg(SipHdrId id, const SipMsg& msg);
// Stores the pointer: the value must live as long as the message.
uint32_t SipDsmSetHdrToMsg(SipHdrId id, SipMsg& msg, void* value);
uint32_t SipDsmSetHdrToMsgInner(SipHdrId id, SipMsg& msg, void* value);  // Without the argument checks.
uint32_t SipDsmCloneHdrToMsg(SipHdrId id, SipMsg& msg, const void* value);
// A zeroed value; null when the header is already there.
void* SipDsmCreateHdrInMsg(SipHdrId id, SipMsg& msg);
// Removes the stored value, or else the raw lines. Lines that failed to decode stay.
void SipDsmRmvHdrFromMsg(SipHdrId id, SipMsg& msg);
// The same, but only for Route and the general headers.
void SipDsmRmvNonFixedHdrFromMsg(SipHdrId id, SipMsg& msg);
// The first line of the header that failed to decode.
SipDecFailItem* SipDsmGetDecFailHdrFromMsg(SipHdrId id, const SipMsg& msg);
// These look at stored values only.
bool SipDsmIsAllHdrPresent(const SipMsg& msg, const SipHdrSet& mask);
bool SipDsmIsNoHdrPresent(const SipMsg& msg, const SipHdrSet& mask);

// Items of list headers. Adding one creates the header when it is absent; `item` is copied.
void* SipDsmGetHdrItemFromMsg(SipHdrId id, const SipMsg& msg, SipListEnd end);
void* SipDsmGetTopHdrItemFromMsg(SipHdrId id, const SipMsg& msg);
uint32_t SipDsmAddHdrItemToMsg(SipHdrId id, SipMsg& msg, const void* item, SipListEnd end);
uint32_t SipDsmAppendHdrItemToMsg(SipHdrId id, SipMsg& msg, const void* item);
uint32_t SipDsmInsertTopHdrItemToMsg(SipHdrId id, SipMsg& msg, const void* item);
void* SipDsmCreateTopHdrItemInMsg(SipHdrId id, SipMsg& msg);
void* SipDsmCreateLastHdrItemInMsg(SipHdrId id, SipMsg& msg);
// The header goes with its last item.
void* SipDsmRmvFirstHdrItemFromMsg(SipHdrId id, SipMsg& msg);

template <SipHdrId Id>
SipHdrValue<Id>* SipDsmGetHdrFromMsg(const SipMsg& msg) {
  return static_cast<SipHdrValue<Id>*>(SipDsmGetHdrFromMsg(Id, msg));
}
template <SipHdrId Id>
uint32_t SipDsmSetHdrToMsg(SipMsg& msg, SipHdrValue<Id>* value) {
  return SipDsmSetHdrToMsg(Id, msg, value);
}
template <SipHdrId Id>
uint32_t SipDsmCloneHdrToMsg(SipMsg& msg, const SipHdrValue<Id>& value) {
  return SipDsmCloneHdrToMsg(Id, msg, &value);
}
template <SipHdrId Id>
SipHdrValue<Id>* SipDsmCreateHdrInMsg(SipMsg& msg) {
  return static_cast<SipHdrValue<Id>*>(SipDsmCreateHdrInMsg(Id, msg));
}
template <SipHdrId Id>
SipHdrItem<Id>* SipDsmGetTopHdrItemFromMsg(const SipMsg& msg) {
  return static_cast<SipHdrItem<Id>*>(SipDsmGetTopHdrItemFromMsg(Id, msg));
}
template <SipHdrId Id>
uint32_t SipDsmAppendHdrItemToMsg(SipMsg& msg, const SipHdrItem<Id>& item) {
  return SipDsmAppendHdrItemToMsg(Id, msg, &item);
}
template <SipHdrId Id>
uint32_t SipDsmInsertTopHdrItemToMsg(SipMsg& msg, const SipHdrItem<Id>& item) {
  return SipDsmInsertTopHdrItemToMsg(Id, msg, &item);
}
template <SipHdrId Id>
SipHdrItem<Id>* SipDsmCreateTopHdrItemInMsg(SipMsg& msg) {
  return static_cast<SipHdrItem<Id>*>(SipDsmCreateTopHdrItemInMsg(Id, msg));
}
template <SipHdrId Id>
SipHdrItem<Id>* SipDsmCreateLastHdrItemInMsg(SipMsg& msg) {
  return static_cast<SipHdrItem<Id>*>(SipDsmCreateLastHdrItemInMsg(Id, msg));
}

// Extension headers

// Replaces them all with copies; a failure keeps the old ones.
uint32_t SipDsmSetExtHdrsToMsg(std::span<SipExtHdr* const> headers, SipMsg& msg);
// The first one of that name, ignoring case.
SipExtHdr* SipDsmGetExtHdrByName(std::string_view name, const SipMsg& msg);

// Start line and body. What belongs to the other kind of message gives kSipBadArgument or null.

uint32_t SipDsmInitReqLine(SipMsg& msg);
uint32_t SipDsmInitStatusLine(SipMsg& msg);
inline SipMethod* SipDsmGetMethodFromMsg(const SipMsg& msg) { return msg.pSipMethod; }
// Sets the method of CSeq, which is created without a number if need be, and of a request's line.
uint32_t SipDsmSetMethodToMsg(SipMsg& msg, const SipMethod& method);
// Stores a new CSeq without a number.
uint32_t SipDsmSetCSeqMethodToMsg(const SipMethod& method, SipMsg& msg);
// -1 for a request.
int32_t SipDsmGetStatusCodeFromMsg(const SipMsg& msg);
uint32_t SipDsmSetStatusCodeToMsg(SipMsg& msg, uint16_t status);
uint32_t SipDsmSetReasonPhraseToMsg(SipMsg& msg, std::string_view reason);
SipAddrSpec* SipDsmGetReqUriFromMsg(SipMsg& msg);
const SipAddrSpec* SipDsmGetReqUriFromMsg(const SipMsg& msg);
uint32_t SipDsmSetReqUriToMsg(SipMsg& msg, const SipAddrSpec& uri);

// Takes a reference on `body`, which may be null, and drops the one on the old body.
uint32_t SipDsmSetBodyToMsg(SipMsg& msg, SipStringBuffer* body);
inline SipStringBuffer* SipDsmGetBodyFromMsg(const SipMsg& msg) { return msg.pMsgBody; }
inline uint32_t SipDsmRefCopyStrBuf(SipStringBuffer* body, SipStringBuffer*& out) {
  return SipSbRefCopyStringBuffer(body, out);
}
inline void SipDsmReleaseStrBuf(SipStringBuffer*& body) { SipSbReleaseStringBuffer(body); }

// Option tags of Proxy-Require, Require, Supported and Unsupported; false for any other header.

// False for Other, whose text only the second form can compare.
bool SipDsmIsOptionTagInHdr(SipHdrId id, SipOptionTagType tag, const SipMsg& msg);
bool SipDsmIsTokenInHdr(SipHdrId id, const SipOptionTag& tag, const SipMsg& msg);

// Prints the message's control fields on the debug console.
void SipDsmDumpMsg(const SipMsg& msg);
