// Received requests other than CANCEL: checked, and handed to the dialog layer or to the module for requests outside
// dialogs.
#include "base/soft_config.h"
#include "ua/api/incoming/answers.h"
#include "ua/api/incoming/arrival.h"
#include "ua/api/incoming/validation.h"
#include "ua/api/method_set.h"
#include "ua/api/result.h"
#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/core/lower_entries.h"
#include "ua/dialog/incoming.h"
#include "ua/out_of_dialog/entries.h"

namespace {

using namespace ua::methods;
using ua::LowerEvent;

constexpr uint32_t kLogFileId = 162;
constexpr ua::Site kDispatchFailedSite{kLogFileId, 10};
constexpr ua::Site kInsideDialogSite{kLogFileId, 20};
constexpr ua::Site kNoCompositorSite{kLogFileId, 30};

constexpr uint32_t kStatRequestDropped = 91;
constexpr uint32_t kStatAckWithoutDialog = 99;

// REGISTER is always outside; PUBLISH is too unless SIP_SOFT_CONFIG_PUBLISH_IN_DIALOG is set.
bool BelongsOutsideDialogs(SipMethodType method) {
  return method == SipMethodType::Register ||
         (method == SipMethodType::Publish && SipSoftConfigValue(SIP_SOFT_CONFIG_PUBLISH_IN_DIALOG) == 0);
}

// RFC 3903 section 6, step 2: the state that a PUBLISH brings is composed by a notifier of its package. Without a
// notifier above us there is none, inside a dialog or outside, so it is refused at once with the Allow-Events of what
// we do serve.
bool IsUncomposedPublication(SipMethodType method) {
  return method == SipMethodType::Publish && gSipUaHiFns.pfnSipUaSetupSubInd == nullptr;
}

// Returns 0 once the request has been answered or taken over; with any other result the caller
// still has to answer. A request of a known Call-ID goes to its dialog, unless its method does not
// belong there. For an unknown one the configured handling of the method chooses the module.
uint32_t SipUaMpmNonCancelReqHdl(SipUaObj& ua, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network) {
  const SipMethodType method = sdu.pstSipMsg->MethodType();
  uint32_t dialog = kSipNullU32;
  const uint32_t lookup = SipUaFindDlgTableRec(ua, ua::CallIdOf(*sdu.pstSipMsg), dialog);
  // Comes before the test for a notifier, so a PUBLISH that may not be in a dialog gets the 403
  // there even when no notifier is installed.
  if (lookup == kOk && BelongsOutsideDialogs(method)) {
    const ua::Diagnostic diagnostic{kInsideDialogSite, ua::kMpmDimRequestInDialog};
    SipUaMpmSendFailResp(ua, txn, sdu, {kSipStatusForbidden, ua::Warning::DimRequestInDialog, diagnostic});
    return kOk;
  }
  if (IsUncomposedPublication(method)) {
    SipUaMpmSendFailResp(ua, txn, sdu, {kSipStatusBadEvent, ua::Warning::UnsupportedEvent, {kNoCompositorSite}});
    return kOk;
  }
  if (lookup == kOk) return SipUaMpmDlmReq(ua, txn, dialog, sdu, network);

  const SipMethodHandling handling = SipSoftConfigMethodRule(Number(method)).enHandling;
  const bool takesToTag = handling == SipMethodHandling::DialogIndependent || ua.stAdvCfg.bRoutePureDialogMsgToDim == 1;
  // Of the methods handled inside dialogs only BYE and UPDATE can be diverted. With
  // bRoutePureDialogMsgToDim at 1, a BYE for an unknown call goes to the out-of-dialog module;
  // with 0 it goes to the dialog layer.
  const bool diverted = takesToTag && (kBye | kUpdate).Has(method);
  if (handling == SipMethodHandling::CreatesDialog || (handling == SipMethodHandling::InDialog && !diverted)) {
    // kSipNullU32 tells the dialog layer that no dialog was found for the Call-ID.
    return SipUaMpmDlmReq(ua, txn, kSipNullU32, sdu, network);
  }
  // The lookup has failed on this path, so its result is not 0 and makes the caller send a 500.
  if (!gSipUaFeatureFns.stDim.bEnabled) return lookup;
  SipUaMpmDimReq(ua, txn, sdu, takesToTag);
  return kOk;
}

// Leaves a request's failure in three places: the log, the statistics and the interface trace. It
// sends nothing.
void NoteDrop(const SipUaObj& ua, const SipMsg& request, const TptNwInfo& network, uint32_t cause) {
  UA_LOG_ERROR(ua, "enRetVal=%u", cause);
  SipUaStat(ua, kStatRequestDropped);
  ua::TraceDrop(ua, request, network);
}

}  // namespace

uint32_t SipUaLiSfRequestReq(uint16_t context, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                             SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || sdu.pstSipMsg == nullptr, ua::kMpmBadArgument,
               "pstSipSdu=%p,pstNwInfo=%p,usUaCxtId=%u", ua::Ptr(&sdu), ua::Ptr(&network), context);
  ua::TraceLowerEvent(context, LowerEvent::Request, kSipNullU32, txn, sdu.pstSipMsg);
  // Made before validation, so that an answer sent from there already has the swapped addresses
  // and the transaction's call record.
  const ua::Arrival arrival(sdu, network, asd);

  // A refused request is only noted here. The result is still 0, so the transaction layer does not
  // treat it as a failure of this call.
  if (const uint32_t refusal = SipUaMpmReqValidation(*ua, txn, sdu)) {
    NoteDrop(*ua, *sdu.pstSipMsg, network, refusal);
    return kOk;
  }
  const uint32_t result = SipUaMpmNonCancelReqHdl(*ua, txn, sdu, network);
  if (result == kOk) return kOk;
  NoteDrop(*ua, *sdu.pstSipMsg, network, result);
  // Nobody has taken the request, so its transaction needs an answer from here. The cause goes
  // into the diagnostic, and the result is now that of the sending.
  return SipUaMpmSendFailResp(
      *ua, txn, sdu, {kSipStatusServerInternalError, ua::Warning::InternalError, {kDispatchFailedSite, result}});
}

// An ACK is never answered, so one that matches no Call-ID is counted, logged and dropped. It is
// passed on with an empty transaction id.
void SipUaLiAckInf(uint16_t context, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua == nullptr || sdu.pstSipMsg == nullptr) {
    UA_LOG_ERROR(context, "pstSipSdu = %p, pstNwInfo = %p, usUaCxtId = %u", ua::Ptr(&sdu), ua::Ptr(&network), context);
    return;
  }
  ua::TraceLowerEvent(context, LowerEvent::Ack, kSipNullU32, {}, sdu.pstSipMsg);

  uint32_t dialog = kSipNullU32;
  // A result other than 0 means that no dialog has this Call-ID.
  if (const uint32_t result = SipUaFindDlgTableRec(*ua, ua::CallIdOf(*sdu.pstSipMsg), dialog)) {
    SipUaStat(*ua, kStatAckWithoutDialog);
    UA_LOG_WARNING(context, "enRetVal=%u", result);
    return;
  }
  const ua::Arrival arrival(sdu, network, asd);
  SipUaMpmDlmReq(*ua, {}, dialog, sdu, network);
}

// Tells the owner of a server transaction that it has timed out. The object id shows who that is:
// ids of the out-of-dialog module are recognised by IsDimObject and turned into its own index, all
// others go to the dialog layer.
void SipUaLiSfReqTimeoutReq(uint16_t context, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu, SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua == nullptr || sdu.pstSipMsg == nullptr || uaObjId == kSipNullU32) {
    UA_LOG_ERROR(context, "pstSipSdu = %p, usUaCxtId = %u, ulUaObjId = %u", ua::Ptr(&sdu), context, uaObjId);
    return;
  }
  ua::TraceLowerEvent(context, LowerEvent::ServerTimeout, uaObjId, txn, sdu.pstSipMsg);
  // A timeout comes with no network data, so the unit's addresses are overwritten with empty ones.
  const ua::Arrival arrival(sdu, kTptEmptyNwInfo, asd);
  if (ua::IsDimObject(uaObjId)) {
    SipUaMpmDimServerTimeout(*ua, txn, ua::DimIndexOf(uaObjId), sdu);
  } else {
    SipUaDlmSendServerTimeout(*ua, txn, uaObjId, sdu);
  }
}
