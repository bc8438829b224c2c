#include "ua/core/app_message.h"

#include <algorithm>

#include "base/log.h"
#include "message/model/status.h"
#include "platform/util/number.h"

namespace {

constexpr uint32_t kLogFileId = 9;
constexpr uint32_t kMaxLength = 0x6400000;
constexpr uint32_t kMaxBufferSize = 1024 * 1024;
// What an element is charged: its id and length, and one or two words of value.
constexpr uint32_t kElementCharge = 12;
constexpr uint32_t kPairElementCharge = 16;

uint32_t gInitSize = 512;
uint32_t gGrowSize = 1024;

const void* Address(const void* pointer) { return pointer; }

uint32_t ChargeOf(SipIeId id) {
  using enum SipIeId;
  return id == MsgType || id == NatAddress || id == UndecodedHdr || id == ExtHdrs ? kPairElementCharge : kElementCharge;
}

void ReleaseHeld(SipAppMsg& msg) {
  SipSbReleaseStringBuffer(msg.hdlBody);
  SipSmReleaseRefString(msg.hdlAsd);
  while (SipAppMsg* owned = msg.pstOwnedMsgs) {
    msg.pstOwnedMsgs = owned->pstNextOwned;
    SipApiFreeSipAppMsg(owned);
  }
}

void SipApiFreeSipAppMsgShell(SipAppMsg*& msg) {
  if (msg->pstMemcp != nullptr) SipMmReleaseBufMem(msg->pstMemcp);
  SipMmDelete(&gSipSystemMemCp, msg->pstElements);
  SipMmDelete(&gSipSystemMemCp, msg);
}

enum class Removal { First, All };

uint32_t Remove(SipAppMsg* msg, SipIeId id, SipHdrId header, Removal removal) {
  if (msg == nullptr || id < SipIeId::MsgType || id > SipIeId::ExtensionMethod) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pstAppMsg = %p, enIeId = %u", Address(msg), Number(id));
    return kFailed;
  }
  const auto matches = [&](const SipAppIe& element) {
    return element.enIeId == id &&
           (id != SipIeId::UndecodedHdr || header == kSipApiAnyHdr || element.stUndecodedHdr.enHdrType == header);
  };
  do {
    SipAppIe* end = msg->pstElements + msg->ulElementCount;
    SipAppIe* found = std::find_if(msg->pstElements, end, matches);
    if (found == end) break;
    std::copy(found + 1, end, found);
    --msg->ulElementCount;
    msg->ulUsedLen -= ChargeOf(id);
  } while (removal == Removal::All);
  if (id == SipIeId::Body) SipSbReleaseStringBuffer(msg->hdlBody);
  if (id == SipIeId::Asd) SipSmReleaseRefString(msg->hdlAsd);
  return kOk;
}

// Holds a new reference to the body or call record, in place of the old element.
uint32_t Hold(SipAppMsg& msg, const SipAppIe& element) {
  SipStringBufferPtr body;
  SipRefStringPtr asd;
  if (element.pValue != nullptr) {
    SIP_TRY(element.enIeId == SipIeId::Body ? SipSbRefCopyStringBuffer(element.As<SipStringBuffer>(), body.out())
                                            : SipSmCopyRefString(element.As<SipRefString>(), asd.out()));
  }
  SIP_TRY(SipApiDelIeFromSipAppMsg(&msg, element.enIeId));
  if (body) msg.hdlBody = body.release();
  if (asd) msg.hdlAsd = asd.release();
  return kOk;
}

}  // namespace

uint32_t SipApiCreateSipAppMsg(uint32_t length, SipAppMsg*& out) {
  out = nullptr;
  if (length == 0 || length > kMaxLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "usMsgLen = %u, ppstNewAppMsg = %p", length, Address(&out));
    return kSipBadArgument;
  }
  SipAppMsgPtr msg(SipMmNew<SipAppMsg>(&gSipSystemMemCp));
  if (!msg) return kSipNoMemory;
  msg->uiAllocLen = length;
  msg->pstElements = SipMmNew<SipAppIe>(&gSipSystemMemCp, std::max(length / kElementCharge, 1U));
  if (msg->pstElements == nullptr || SipMmCreateBufMem(gInitSize, gGrowSize, msg->pstMemcp) != kOk) return kSipNoMemory;
  out = msg.release();
  return kOk;
}

SipMemCp* SipApiCreateSipAppReqMsg1(uint32_t length, std::optional<SipMethodType> method, SipAppMsg*& out) {
  out = nullptr;
  SipAppMsgPtr msg;
  if (SipApiCreateSipAppMsg(length, msg.out()) != kOk) return nullptr;
  if (method && SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::MsgType, .stMsgType = {true, *method}}) != kOk) {
    return nullptr;
  }
  out = msg.release();
  return out->pstMemcp;
}

SipMemCp* SipApiCreateSipAppRspMsg1(uint32_t length, int32_t status, const SipString* reasonPhrase, SipAppMsg*& out) {
  out = nullptr;
  SipAppMsgPtr msg;
  uint32_t result = SipApiCreateSipAppMsg(length, msg.out());
  if (result == kOk && SipIsValidStatus(status)) {
    result = SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::MsgType, .stMsgType = {.iStatusCode = status}});
  }
  if (result == kOk && reasonPhrase != nullptr) {
    SipString* copy = nullptr;
    result = SipSmCloneString(msg->pstMemcp, *reasonPhrase, copy);
    if (result == kOk) result = SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::ReasonPhrase, .pValue = copy});
  }
  if (result != kOk) {
    SIP_BASE_LOG(Error, kSipLogCalleeFailed, "ulResult=%u", result);
    return nullptr;
  }
  out = msg.release();
  return out->pstMemcp;
}

void SipApiResetSipAppMsg(SipAppMsg& msg) {
  ReleaseHeld(msg);
  SipMmResetBufMem(msg.pstMemcp);
  msg.ulElementCount = msg.ulUsedLen = 0;
}

void SipApiFreeSipAppMsg(SipAppMsg*& msg) {
  if (msg == nullptr) return;
  ReleaseHeld(*msg);
  SipApiFreeSipAppMsgShell(msg);
}

uint32_t SipApiAddIeToSipAppMsg(SipAppMsg& msg, const SipAppIe& element) {
  const SipAppIe added = element;  // It may be one of the message's own.
  const uint32_t required = msg.ulUsedLen + ChargeOf(added.enIeId);
  if (required > msg.uiAllocLen) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "usRequireLen = %u, pstAppMsg->uiAllocLen = %u", required, msg.uiAllocLen);
    return kFailed;
  }
  if (added.enIeId == SipIeId::Body || added.enIeId == SipIeId::Asd) {
    SIP_TRY(Hold(msg, added));
    if (added.pValue == nullptr) return kOk;
  }
  msg.pstElements[msg.ulElementCount++] = added;
  msg.ulUsedLen += ChargeOf(added.enIeId);
  return kOk;
}

const SipAppIe* SipApiFindIe(const SipAppMsg& msg, SipIeId id) {
  const auto elements = msg.Elements();
  const auto found = std::ranges::find(elements, id, &SipAppIe::enIeId);
  return found != elements.end() ? &*found : nullptr;
}

const SipAppIe* SipApiGetNextIeFromSipAppMsg(const SipAppMsg* msg, const SipAppIe* current) {
  if (msg == nullptr) return nullptr;
  const SipAppIe* next = current != nullptr ? current + 1 : msg->pstElements;
  return next < msg->pstElements + msg->ulElementCount && next->enIeId != SipIeId::None ? next : nullptr;
}

uint32_t SipApiDelIeFromSipAppMsg(SipAppMsg* msg, SipIeId id) { return Remove(msg, id, kSipApiAnyHdr, Removal::First); }

uint32_t SipApiRmvIeFromSipAppMsg(SipAppMsg* msg, SipIeId id, SipHdrId header) {
  if (id == SipIeId::UndecodedHdr && !SipDsmIsValidHdrId(header)) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "enHdrType = %u", Number(header));
    return kFailed;
  }
  return Remove(msg, id, header, Removal::First);
}

uint32_t SipApiDelIeFromSipAppMsgEx(SipAppMsg* msg, SipIeId id, SipHdrId header) {
  if (id == SipIeId::UndecodedHdr && (header == SipHdrId::None || header > kSipApiAnyHdr)) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "enIeId = %u, enHdrType = %u", Number(id), Number(header));
    return kFailed;
  }
  return Remove(msg, id, header, Removal::All);
}

uint32_t SipApiRmvAllIeFromSipAppMsg(SipAppMsg* msg, SipIeId id, SipHdrId header) {
  if (id == SipIeId::UndecodedHdr && !SipDsmIsValidHdrId(header) && header != kSipApiAnyHdr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "enHdrType = %u", Number(header));
    return kFailed;
  }
  return Remove(msg, id, header, Removal::All);
}

uint32_t SipApiSetSizeOfAppMsg(uint32_t initSize, uint32_t growSize) {
  if (initSize > kMaxBufferSize || growSize > kMaxBufferSize) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "ulInitSize= %u/ulGrowSize = %u > SS_MAX_MSG_BUFFER_SIZE:1024*1024",
                 initSize, growSize);
    return kSipBadArgument;
  }
  gInitSize = initSize;
  gGrowSize = growSize;
  return kOk;
}

void SipApiGetSizeOfAppMsg(uint32_t& initSize, uint32_t& growSize) {
  initSize = gInitSize;
  growSize = gGrowSize;
}
