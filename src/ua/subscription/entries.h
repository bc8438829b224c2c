// The subscription manager as the API sees it: SUBSCRIBE and NOTIFY (RFC 6665), and the subscription that a REFER
// implies (RFC 3515). `index` is the `ulCbObjIdx` of the subscription's connection record.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"

struct SipUaSubsCb;

namespace ua {

// The numbers appear in logs and in Warning headers.
enum class SumEvent : uint32_t {
  SubsFrmApp,  // SUBSCRIBE or REFER.
  NotfFrmApp,
  SubsOkFrmApp,  // A 2xx to SUBSCRIBE or REFER.
  RespFrmApp,    // Any other response.
  Release,       // Never reaches a state machine.
  ReqFrmApp,     // Any other request.
  NotfFrmDlg,
  SubsFrmDlg,
  ReqFrmDlg,
  SubsOkFrmDlg,
  OkFrmDlg,
  FailureFrmDlg,  // 300 and above, but for 481.
  GoneFrmDlg,     // 481.
};

// The `ulRelCause` of pfnSipUaRelComSubInd.
enum class SumCause : uint32_t {
  ServerTimeout = 1,  // The indication carries the unanswered request.
  Gone = 5,
  InvalidResponse = 10,
  Refused = 23,
  RefusedAfterNotify = 24,
  StateTimeout = 25,  // No message.
  TimerFailed = 31,   // Mostly no message.
};

}  // namespace ua

// An initial SUBSCRIBE or REFER, in a dialog of its own or in an existing one.
uint32_t SipUaApmSumCreate(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, SipSdu& sdu);
uint32_t SipUaApmSumCreateOnDlg(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, uint32_t dialog, SipSdu& sdu);
// `event` is SubsFrmApp, NotfFrmApp or ReqFrmApp.
uint32_t SipUaApmSumReq(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t suTxnId, ua::SumEvent event,
                        SipSdu& sdu);
// `event` is SubsOkFrmApp or RespFrmApp. The first response gives the connection the application's id.
uint32_t SipUaApmSumRsp(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t spTxnId, ua::SumEvent event,
                        SipSdu& sdu);
// Both end the subscription at once and report nothing; the second also leaves its pending requests unanswered.
uint32_t SipUaApmSumRelease(SipUaObj& ua, uint32_t index);
uint32_t SipUaApmSumDeleteSilent(SipUaObj& ua, uint32_t index);

uint32_t SipUaApmSumGetDlgId(const SipUaObj& ua, uint32_t index, uint32_t& dialog);
// Null only drops the subscription's own reference.
uint32_t SipUaSumUpdateAsd(SipUaObj& ua, uint32_t index, SipRefString* asd);
// `asd` is borrowed.
uint32_t SipUaSumGetSpSuConId(const SipUaObj& ua, uint32_t index, SipUaConnIds& ids, SipRefString*& asd);
uint32_t SipUaSumGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId suConId, SipSpConId& spConId);
// Whether the Event of a SUBSCRIBE or NOTIFY request names this subscription; false for a block that is not in use.
bool SipUaSumIsEventOf(const SipUaObj& ua, uint32_t index, SipMethodType method, const SipEvent& event);

// -1 for a context without the pool.
int32_t SipUaSumGetNumOfAllocSubsCb(uint16_t context);
int32_t SipUaSumGetNumOfFreeSubsCb(uint16_t context);
// The same number from the blocks themselves, against which the pool can be checked.
int32_t SipUaSumCountFreeSubsCb(uint16_t context);
// Used or not; null and size 0 for an index outside the pool.
const SipUaSubsCb* SipUaSumDumpSubscriptionCb(uint16_t context, uint32_t index, uint32_t& size);

void SipUaInstallSumFeature();
