// The record of one subscription, as subscriber or as notifier, and the pool that holds them. A subscription is
// linked to one connection record, by which the application knows it, and to one dialog, which it may share.
//
// The application may release and create subscriptions inside any indication. Change the block before the call, and
// afterwards go on only if a ua::Watch says that it is still there.
#pragma once

#include "base/pool.h"
#include "base/porting.h"
#include "ua/core/result.h"
#include "ua/core/watch.h"
#include "ua/dialog/types.h"
#include "ua/subscription/entries.h"

namespace ua::sum {

constexpr uint32_t kFileId = 164;

enum class Role : uint32_t { Subscriber = 1, Notifier = 2 };

// Pending while the initial SUBSCRIBE or REFER is unanswered.
enum class State : uint32_t { Idle, Pending, Active };

constexpr uint32_t kNoSuchConnection = 63;
constexpr uint32_t kNoFreeSubscription = 5301;
constexpr uint32_t kNoIndicationSlot = 5302;
constexpr uint32_t kUnexpectedEvent = 5303;
constexpr uint32_t kUnexpectedNotify = 5305;
constexpr uint32_t kNoConnectionRecord = 5306;
constexpr uint32_t kOtherEvent = 5307;
constexpr uint32_t kBadArgument = 5308;
constexpr uint32_t kAcceptNotAdded = 5309;
constexpr uint32_t kEventNotCopied = 5310;
constexpr uint32_t kNoActiveSubscription = 5311;
constexpr uint32_t kByeWithoutSession = 5312;
constexpr uint32_t kProvisionalResponse = 5629;
constexpr uint32_t kNoOriginal = 5644;
constexpr uint32_t kBadSubscribeEvent = 5646;
constexpr uint32_t kIncompleteNotify = 5647;
constexpr uint32_t kNoNotifier = 5648;  // Nobody above serves a SUBSCRIBE.
constexpr uint32_t kWrongConnectionId = 7097;

}  // namespace ua::sum

// The defaults are those of a free block.
struct SipUaSubsCb {
  // These three outlast a reset.
  uint16_t usUaCxtId = kSipUaNoCxtId;
  uint32_t ulIndex = kSipNullU32;
  uint32_t ulGeneration = 0;

  bool bIsUsed = false;
  SipEvent stEvent{};  // Its contents are on the heap.
  ua::sum::Role enType = ua::sum::Role::Subscriber;
  ua::sum::State unCbState = ua::sum::State::Idle;
  bool bNotfRecvdFlag = false;  // A NOTIFY has overtaken the final response to our initial request.
  SipSpConId ulSpConId = SipSpConId::None;
  uint32_t ulDialogCBIdx = kSipNullU32;
  uint32_t ulReferId = kSipNullU32;  // The CSeq number of the REFER.
  int32_t iUserOpaqueData = -1;
  SipRefStringPtr hdlAsd;

  SipUaObj& Ua() const { return SIP_UA_OBJ_LIST[usUaCxtId]; }
  ua::DialogUser User() const { return {ua::DialogUserType::Subscription, ulIndex}; }
  SipUaConnIds ConnIds() const;
  bool IsSubscriber() const { return enType == ua::sum::Role::Subscriber; }
  bool IsRefer() const { return stEvent.stEventType.iEventPackage == SipEventPackageType::Refer; }
};

struct SipUaSumCxt {
  uint32_t ulNumOfSubsCb = 0;
  SipPool<SipUaSubsCb> stSubscriptions;
  SipTimerGroup ulTimerGrp = nullptr;  // One slot for each subscription.
  SipTimerGroup ulIntercheckTimerGrp = nullptr;
};

// Null for an index that names no subscription in use.
SipUaSubsCb* SipUaSumFindSubsCb(const SipUaObj& ua, uint32_t index);

// Each makes a subscription that has no dialog yet: for our SUBSCRIBE or REFER, for the peer's, and for a fork.
uint32_t SipUaSumCreateSubsCbByApm(SipUaObj& ua, SipSuConId suConId, const SipSdu& sdu, SipUaSubsCb*& out);
uint32_t SipUaSumCreateSubsCbByNw(SipUaObj& ua, const SipSdu& sdu, SipUaSubsCb*& out);
uint32_t SipUaSumCloneSubs(const SipUaSubsCb& source, const SipSdu& sdu, SipUaSubsCb*& out);

// A failure keeps the old Event.
uint32_t SipUaSumSetEvent(SipUaSubsCb& subscription, const SipEvent& event);

// Every state change. ua::kTimerGroupFailed, with the new state kept, when its timer cannot be started.
uint32_t SipUaSumSetState(SipUaSubsCb& subscription, ua::sum::State state);

// Frees the block and its connection record, without a word to its dialog or the application.
void SipUaSumFreeSubsCb(SipUaSubsCb& subscription);
// Detaches it from its dialog first, whose pending requests are answered unless `silent`. A free block is left alone.
void SipUaSumDeleteSubs(SipUaSubsCb& subscription, bool silent = false);
