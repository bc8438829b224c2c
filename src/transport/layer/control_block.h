// The life of a send's control block: it waits for the dispatcher's report or its timer, and every way ends in
// SipTptFreeMsgCb.
#pragma once

#include <cstdint>
#include <optional>

#include "transport/layer/context.h"

namespace tpt {

enum class Timer : uint16_t { SendResult = 15, Resolution = 16 };

// A timer's parameter is the context id above its name.
constexpr uint32_t kTimerContextShift = 16;

// One text on its way down. It borrows the handles.
struct Outgoing {
  ObjectRef stUpper;
  SendKind stKind;
  SipRefString* hdlEncMsg;
  TptNwInfo stNwInfo;
  uint32_t ulFlags;
  SipRefString* hdlAsd;
  SipCompInfo stAuxData = kSipNoCompInfo;
};

// Null, with a log record, for a block that is free or has been stamped anew.
SipTptMsgCb* FindBlock(SipTptCxt& context, uint32_t tptObjId, std::optional<uint32_t> timeStamp = {});

// Makes the reports of the block's earlier sends stale.
void Restamp(SipTptCxt& context, SipTptMsgCb& cb);
uint32_t StartTimer(SipTptCxt& context, const SipTptMsgCb& cb, Timer timer);
void StopTimer(SipTptCxt& context, const SipTptMsgCb& cb);

// Sends the block's text once more, under its present stamp.
uint32_t SendAgain(SipTptCxt& context, const SipTptMsgCb& cb, const TptNwInfo& network, SipRefString* asd);

// Tells the user, if it asked, frees the block and lets a waiting send have it. A null `asd` stands for the block's
// own.
void EndWithFailure(SipTptCxt& context, SipTptMsgCb& cb, uint32_t failureCode, SipRefString* asd = nullptr);

// Hands down, in order, the sends that wait, while blocks are free for those that need one. Called wherever a block has
// ended.
void SendWaiting(SipTptCxt& context);

}  // namespace tpt

// Null when the pool is empty.
SipTptMsgCb* SipTptAllocMsgCb(SipTptCxt& context, const tpt::Outgoing& send);
void SipTptFreeMsgCb(SipTptCxt& context, SipTptMsgCb& cb);
// Nobody hears of the sends that were still open, or that waited for a block.
void SipTptClearAllMsgCb(SipTptCxt& context);

// Hands a text to the dispatcher, with a control block if the user or the layer itself needs the result. When every
// block is in use, such a send waits for one, and its result follows as for any other; only when the waiting sends
// fill their list too is it refused. A send that needs no block waits behind those too, so that none overtakes another,
// and goes down at once when the list is full.
uint32_t SipTptCommonSend(SipTptCxt& context, const tpt::Outgoing& send);
