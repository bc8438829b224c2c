#include "ua/subscription/timers.h"

#include "base/soft_config.h"
#include "ua/core/backup_items.h"
#include "ua/core/connections.h"
#include "ua/core/log.h"
#include "ua/dialog/user.h"
#include "ua/subscription/indications.h"

using namespace ua::sum;

namespace {

constexpr uint32_t kLogFileId = kFileId;

void CheckWithApplication(SipUaSubsCb& subscription) {
  const SipUaConnIds ids = subscription.ConnIds();
  if (SipUaFindSpConnRec(subscription.Ua(), ids.ulSpConId) == nullptr) {
    UA_LOG_ERROR(subscription, "TableA Not found for pstSubsCb->ulSpConId = %u", Number(ids.ulSpConId));
  } else if (SipUaSumStartTimer(subscription, Timer::Intercheck) != kOk) {
    UA_LOG_ERROR(subscription, "Intercheck timer. SubscriptionType:%u SumCbId:%u, SpConId:%u, SuConId:%u",
                 Number(subscription.enType), subscription.ulIndex, Number(ids.ulSpConId), Number(ids.ulSuConId));
    SipUaSumDeleteSubsAndRelComInd(subscription, ua::SumCause::TimerFailed);
  } else {
    Report(subscription).SendIntercheck();
  }
}

void SipUaSumTimeout(uint32_t index, uint32_t parameter) {
  const SipUaObj* ua = SipUaFindObj(SipUaTimerContext(parameter));
  SipUaSubsCb* subscription = ua != nullptr ? SipUaSumFindSubsCb(*ua, index) : nullptr;
  if (subscription == nullptr) {
    UA_LOG_ERROR(SipUaTimerContext(parameter), "ulRetVal = %u, pstSubsCb = %p", kBadArgument, ua::Ptr(subscription));
    return;
  }
  const Timer timer{SipUaTimerName(parameter)};
  SipUaTraceTimer(*ua, Number(timer), index);
  if (timer == Timer::Intercheck) {
    CheckWithApplication(*subscription);
  } else if (timer == Timer::StateTransition && subscription->unCbState == State::Pending) {
    SipUaSumDeleteSubsAndRelComInd(*subscription, ua::SumCause::StateTimeout);
  } else if (timer == Timer::RestoredIntercheck) {
    SipUaSumDeleteSubs(*subscription);
  }
}

void CheckRestored(SipUaSubsCb& subscription) {
  SipUaSpConnRec* connection = SipUaSpConnTableGetRec(subscription.Ua(), subscription.ulSpConId);
  if (connection == nullptr ||
      !SipUaDlgUDlgIsAssocValid(subscription.Ua(), subscription.User(), subscription.ulDialogCBIdx)) {
    return SipUaSumDeleteSubs(subscription);
  }
  connection->bIsUsed = true;
  const bool askApplication = gSipUaHiFns.pfnSipUaSubIntercheckInd != nullptr;
  if (subscription.unCbState == State::Active) {
    if (SipSoftConfigValue(SIP_SOFT_CONFIG_SMOOTH_INTERCHECK) != 0) {
      SipUaSumStartTimer(subscription, Timer::RestoredIntercheck);
    } else if (askApplication && SipUaSumStartTimer(subscription, Timer::Intercheck) != kOk) {
      return SipUaSumDeleteSubsAndRelComInd(subscription, ua::SumCause::StateTimeout);
    }
  }
  if (askApplication) Report(subscription).SendIntercheck();
}

void SipUaSumCheckPart(const SipUaObj& ua, uint32_t first) {
  const uint32_t count = ua.pstSumCxt->ulNumOfSubsCb;
  const uint32_t end = ua::RestoreSliceEnd(first, count);
  for (uint32_t index = first; index < end; ++index) {
    if (SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index)) CheckRestored(*subscription);
  }
  if (end < count) SipUaSumStartSmoothIntercheckTimer(ua, end, ua::kNextRestoreSliceMs);
}

void SipUaSumSmoothIntercheckTimeout(uint32_t first, uint32_t parameter) {
  const SipUaObj* ua = SipUaFindObj(SipUaTimerContext(parameter));
  if (ua != nullptr && Timer{SipUaTimerName(parameter)} == Timer::StartIntercheck) return SipUaSumCheckPart(*ua, first);
  UA_LOG_ERROR(SipUaTimerContext(parameter), "Timer name = %u", SipUaTimerName(parameter));
}

}  // namespace

uint32_t SipUaSumStartTimer(const SipUaSubsCb& subscription, Timer timer) {
  const SipUaObj& ua = subscription.Ua();
  const uint32_t lengthMs =
      timer == Timer::StateTransition ? ua.stAdvCfg.ulStateTransitionTimer : ua.stAdvCfg.ulSubInterCheckTimer;
  return SS_StartRelTimerOfGrp(SipComponent::UserAgent, ua.pstSumCxt->ulTimerGrp, subscription.ulIndex,
                               SipUaTimerParameter(ua.usUaCxtId, Number(timer)), lengthMs);
}

void SipUaSumStopTimer(const SipUaSubsCb& subscription) {
  SS_StopRelTimerOfGrp(SipComponent::UserAgent, subscription.Ua().pstSumCxt->ulTimerGrp, subscription.ulIndex);
}

void SipUaSumStartSmoothIntercheckTimer(const SipUaObj& ua, uint32_t first, uint32_t lengthMs) {
  SS_StartRelTimerOfGrp(SipComponent::UserAgent, ua.pstSumCxt->ulIntercheckTimerGrp, first,
                        SipUaTimerParameter(ua.usUaCxtId, Number(Timer::StartIntercheck)), lengthMs);
}

void SipUaSumStopSmoothIntercheckTimer(const SipUaObj& ua, uint32_t first) {
  SS_StopRelTimerOfGrp(SipComponent::UserAgent, ua.pstSumCxt->ulIntercheckTimerGrp, first);
}

uint32_t SipUaSumInitTimerGrp(SipUaObj& ua) {
  SipUaSumCxt& manager = *ua.pstSumCxt;
  UA_TRY_AS(ua, ua::kTimerGroupFailed,
            SS_InitReltimerGrp(SipComponent::UserAgent, manager.ulTimerGrp, manager.ulNumOfSubsCb, SipUaSumTimeout));
  UA_TRY_AS(ua, ua::kTimerGroupFailed,
            SS_InitReltimerGrp(SipComponent::UserAgent, manager.ulIntercheckTimerGrp, manager.ulNumOfSubsCb,
                               SipUaSumSmoothIntercheckTimeout));
  return kOk;
}

void SipUaSumFreeTimerGrp(SipUaObj& ua) {
  for (SipTimerGroup* group : {&ua.pstSumCxt->ulTimerGrp, &ua.pstSumCxt->ulIntercheckTimerGrp}) {
    if (*group != nullptr) SS_FreeReltimerGrp(SipComponent::UserAgent, *group);
  }
}
