// The control block of one request outside dialogs, its pool and its timer.
//
// The application may answer, delete or send anew inside an indication, so none is followed by a use of the block.
#pragma once

#include "base/pool.h"
#include "base/porting.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/core/result.h"
#include "ua/core/sdu.h"

namespace ua::dim {

// A sent request is also Idle while it waits for its target.
enum class State : uint32_t { Idle, ReqSent, ReqRcvd };

constexpr uint32_t kFileId = 133;
constexpr uint32_t kTimerName = 55;

constexpr uint32_t kQueryRefused = 27;
constexpr uint32_t kWrongMethod = 48;
constexpr uint32_t kNoSuchRequest = 63;
constexpr uint32_t kSlotEmpty = 5100;
constexpr uint32_t kExhausted = 5102;
constexpr uint32_t kNoBuffer = 5103;
constexpr uint32_t kBadTo = 5104;
constexpr uint32_t kAppendRouteFailed = 5105;
constexpr uint32_t kNoSourceAddress = 5106;
constexpr uint32_t kBadRoute = 5107;
constexpr uint32_t kNoFurtherTarget = 5108;
constexpr uint32_t kBadArgument = 5109;
constexpr uint32_t kCopyFromFailed = 5110;
constexpr uint32_t kCopyToFailed = 5111;
constexpr uint32_t kCopyCSeqFailed = 5112;
constexpr uint32_t kCopyViaFailed = 5113;
constexpr uint32_t kServerFailed = 5114;
constexpr uint32_t kOrganizationFailed = 5115;
constexpr uint32_t kCopyRecordRouteFailed = 5116;
constexpr uint32_t kAcceptFailed = 5117;
constexpr uint32_t kStrictRouteFailed = 5118;
constexpr uint32_t kRequestUriFailed = 5119;
constexpr uint32_t kCopyHostFailed = 5120;
constexpr uint32_t kSentByFailed = 5121;
constexpr uint32_t kCopyCallIdFailed = 5122;
constexpr uint32_t kInvalidBlock = 5123;
constexpr uint32_t kUnexpectedEvent = 5124;

}  // namespace ua::dim

// The defaults are those of a free block.
struct SipUaDimCb {
  bool bIsUsed = false;
  uint16_t usUaCxtId = kSipUaNoCxtId;
  uint32_t ulDimObjId = kSipNullU32;  // The block's own index.
  SipBufMemPtr pstBuffer;
  ua::dim::State enState = ua::dim::State::Idle;
  SipSpConId ulSpConnId = SipSpConId::None;
  SipSuConId ulSuConnId = SipSuConId::None;  // Of a sent request.
  MsgRef pSipMsg;                            // The request.
  SipRefStringPtr hdlAsd;
  ua::OwnedSdu pstWrapper;   // The request, while it waits for its first target.
  ua::OwnedSdu pstRetryRsp;  // The 408 or 503 that the application gets if the retry fails.

  struct {
    TptNwInfo stNwInfo = kTptEmptyNwInfo;
    SipAddrSpec* pstNextHopUri = nullptr;  // In `pstBuffer`.
    uint32_t ulHllmTupleMgrId = kSipNullU32;
    uint32_t ulHllmTimestamp = kSipNullU32;  // Of the target query whose result is awaited.
    bool bRetryAllowed = true;
    bool bOwnSentBy = false;  // The Via names our source address, not one that the application chose.
  } stUacInfo;

  SipUaTxnId stTxnId;
  bool bIsDeleteTxn = false;
  int32_t iUserOpaqueData = 0;

  SipUaObj& Ua() const { return SIP_UA_OBJ_LIST[usUaCxtId]; }
  uint32_t UaObjId() const { return kSipUaDimObjectBit | ulDimObjId; }
  // The call record that goes with a message: its own, or else the block's.
  SipRefString* AsdFor(const SipSdu& sdu) const { return sdu.hdlAsd != nullptr ? sdu.hdlAsd : hdlAsd.get(); }
};

struct SipUaDimCxt {
  uint32_t ulMaxNumOfDimCb = 0;
  SipPool<SipUaDimCb> stBlocks;
  uint32_t ulHllmTimestampSeq = 0;
  SipTimerGroup hdlDimTimerGrp = nullptr;  // One timer for each block.
};

// Null for an index that names no block in use.
SipUaDimCb* SipUaDimFindDimObject(const SipUaObj& ua, uint32_t index);
const SipUaDimCb* SipUaDimDumpDimObject(uint16_t context, uint32_t index, uint32_t& size);

// With a connection record, and with references to the unit's request and call record.
uint32_t SipUaDimCreateDimObject(SipUaObj& ua, SipSuConId suConId, const SipSdu& request, SipUaDimCb*& out);
// Its transaction is left alone.
void SipUaDimFreeDimObject(SipUaDimCb& block);

// The timer runs in every state but Idle, and there while a target is awaited.
uint32_t SipUaDimSetState(SipUaDimCb& block, ua::dim::State state);
uint32_t SipUaDimStartTimer(SipUaDimCb& block);
void SipUaDimStopTimer(SipUaDimCb& block);
