// The application message: the list of information elements from which the user agent builds a request or response.
//
//   SipAppMsgPtr request;
//   SipMemCp* memory = SipApiCreateSipAppReqMsg1(1024, SipMethodType::Invite, request.out());
//   SipApiAddHdrIe<SipHdrId::Expires>(*request, expires);  // Allocated from `memory`.
#pragma once

#include <optional>
#include <span>

#include "base/string_buffer.h"
#include "message/model/message.h"
#include "message/model/sdu.h"

// Between MsgType and RequestUri lie the headers from Accept to Join (SipApiIeOfHdr). Beside each other id stands
// its member of SipAppIe, or the type behind `pValue`.
enum class SipIeId : uint32_t {
  None = 0,
  MsgType = 1,            // stMsgType
  RequestUri = 81,        // SipAddrSpec
  ReasonPhrase = 82,      // SipString
  Body = 83,              // SipStringBuffer; the message holds a reference
  NatAddress = 84,        // stNatAddr
  Rport = 85,             // ulValue, which is not read
  TargetInfo = 86,        // SipTargetInfoList
  InlineValue1 = 87,      // ulValue
  InlineValue2 = 88,      // ulValue
  HeldNumber = 89,        // uint32_t
  InlineValue3 = 90,      // ulValue
  SrcAddr = 91,           // TptAddr
  DstAddr = 92,           // TptAddr
  Asd = 93,               // SipRefString; the message holds a reference
  CompType = 94,          // ulValue
  CompartmentId = 95,     // ulValue
  LinkId = 96,            // SipLinkIdIe
  BaseMsg = 97,           // SipMsg
  ViaList = 98,           // SipViaList
  FirstRouteList = 99,    // SipRouteList
  SecondRouteList = 100,  // SipRouteList
  RandomData = 101,       // SipString
  UndecodedHdr = 102,     // stUndecodedHdr
  InlineValue4 = 103,     // ulValue
  ExtHdrs = 104,          // stExtHdrs
  ReferSub = 105,         // SipReferSub
  ExtensionMethod = 106,  // SipMethod
};

// None where the one has no counterpart in the other.
constexpr SipIeId SipApiIeOfHdr(SipHdrId header) {
  if (header == SipHdrId::ReferSub) return SipIeId::ReferSub;
  const bool hasElement = header >= SipHdrId::Accept && header <= SipHdrId::Join;
  return hasElement ? SipIeId{static_cast<uint32_t>(header) + 1} : SipIeId::None;
}
constexpr SipHdrId SipApiHdrOfIe(SipIeId id) {
  if (id == SipIeId::ReferSub) return SipHdrId::ReferSub;
  return id > SipIeId::MsgType && id < SipIeId::RequestUri ? SipHdrId{static_cast<uint32_t>(id) - 1} : SipHdrId::None;
}

struct SipAppMsg;

struct SipMsgTypeIe {
  bool isRequest;
  SipMethodType enMethod;  // Of a request.
  int32_t iStatusCode;     // Of a response.
};

struct SipNatAddrIe {
  TptAddr* pstPrivateAddr;
  TptAddr* pstPublicAddr;  // For Via and Contact.
};

struct SipLinkIdIe {
  uint32_t ulAppConnectId;
  uint32_t ulLinkTimeStamp;
};

struct SipUndecodedHdrIe {
  SipHdrId enHdrType;
  SipString* pstrValue;
};

SIP_LIST(SipExtHdrsIe, SipExtHdr, iNoOfExtHdrs, ppExtHdrs);

struct SipTargetInfo {
  SipAddrSpec* pstUri;
  SipRouteList* pstRoute;  // May be null.
  SipAppMsg* pstAppMsg;    // May be null.
  uint32_t ulValue;
};
SIP_LIST(SipTargetInfoList, SipTargetInfo, ulNoOfPxyTargetInfo, ppTargetInfo);

// What an element points to must live as long as its message; it usually comes from the message's memory.
struct SipAppIe {
  SipIeId enIeId;
  union {
    void* pValue;
    uint32_t ulValue;
    SipMsgTypeIe stMsgType;
    SipNatAddrIe stNatAddr;
    SipUndecodedHdrIe stUndecodedHdr;
    SipExtHdrsIe stExtHdrs;
  };

  template <typename T>
  T* As() const {
    return static_cast<T*>(pValue);
  }
};

struct SipAppMsg {
  SipMemCp* pstMemcp;
  uint32_t uiAllocLen;  // An element is charged 12 of these, or 16 when its value is a pair.
  uint32_t ulUsedLen;
  SipStringBuffer* hdlBody;
  SipRefString* hdlAsd;
  SipAppIe* pstElements;
  uint32_t ulElementCount;
  SipAppMsg* pstOwnedMsgs;  // The copies made for a target-info element, chained through `pstNextOwned`.
  SipAppMsg* pstNextOwned;

  // In the order in which they were added.
  std::span<const SipAppIe> Elements() const { return {pstElements, ulElementCount}; }
};

uint32_t SipApiCreateSipAppMsg(uint32_t length, SipAppMsg*& out);
// These add the message type, and return the message's memory or null. A status outside 100 to 699 adds none.
SipMemCp* SipApiCreateSipAppReqMsg1(uint32_t length, std::optional<SipMethodType> method, SipAppMsg*& out);
SipMemCp* SipApiCreateSipAppRspMsg1(uint32_t length, int32_t status, const SipString* reasonPhrase, SipAppMsg*& out);
// Independent of the source but for the body and the call record. A base message is left out.
uint32_t SipApiCopySipAppMsg(const SipAppMsg* source, SipAppMsg*& out);
void SipApiResetSipAppMsg(SipAppMsg& msg);
void SipApiFreeSipAppMsg(SipAppMsg*& msg);

using SipAppMsgPtr = SipHandle<SipAppMsg, SipApiFreeSipAppMsg>;

// Refuses an element that does not fit. A body or call record replaces the one before; a null one only removes it.
uint32_t SipApiAddIeToSipAppMsg(SipAppMsg& msg, const SipAppIe& element);

template <SipHdrId Id>
requires(SipApiIeOfHdr(Id) != SipIeId::None) uint32_t SipApiAddHdrIe(SipAppMsg& msg, SipHdrValue<Id>* value) {
  return SipApiAddIeToSipAppMsg(msg, {.enIeId = SipApiIeOfHdr(Id), .pValue = value});
}

// The first element with the id, or null.
const SipAppIe* SipApiFindIe(const SipAppMsg& msg, SipIeId id);
// The first element for a null `current`; null after the last.
const SipAppIe* SipApiGetNextIeFromSipAppMsg(const SipAppMsg* msg, const SipAppIe* current);

// Removing what is absent succeeds. `header` selects among the undecoded headers.
constexpr auto kSipApiAnyHdr = SipHdrId{93};
uint32_t SipApiDelIeFromSipAppMsg(SipAppMsg* msg, SipIeId id);                      // The first.
uint32_t SipApiRmvIeFromSipAppMsg(SipAppMsg* msg, SipIeId id, SipHdrId header);     // The first.
uint32_t SipApiDelIeFromSipAppMsgEx(SipAppMsg* msg, SipIeId id, SipHdrId header);   // All.
uint32_t SipApiRmvAllIeFromSipAppMsg(SipAppMsg* msg, SipIeId id, SipHdrId header);  // All.

// kSipBadArgument for a list with a hole in it, or an "other" kind without its text.
uint32_t SipApiAppIeValidity(const SipAppIe& element);

// The sizes of the buffer memory of messages created from now on.
uint32_t SipApiSetSizeOfAppMsg(uint32_t initSize, uint32_t growSize);
void SipApiGetSizeOfAppMsg(uint32_t& initSize, uint32_t& growSize);
