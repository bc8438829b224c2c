// How sessions and subscriptions use dialogs. A dialog lives as long as a user is attached to it. What the dialog
// layer tells its users goes through SipUaDlgUserFns (core/features.h).
#pragma once

#include "message/model/message.h"
#include "message/model/sdu.h"
#include "transaction/result.h"
#include "ua/core/context.h"
#include "ua/core/error_answer.h"
#include "ua/dialog/types.h"

constexpr uint32_t kDlgUFlagAddSubscription = 0x01;  // A SUBSCRIBE or REFER in a dialog attaches its user.
constexpr uint32_t kDlgUFlagReportEncoded = 0x02;    // Hand the text of a 2xx or ACK back, for retransmission.
constexpr uint32_t kDlgUFlagReportCSeq = 0x04;

struct SipUaDlgUOpt {
  uint32_t ulFlags = 0;
  // Out, with kDlgUFlagReportCSeq; kSipNullU32 while the request waits, and then told through pfnNotifyReferId.
  uint32_t ulCSeqUsed = kSipNullU32;
  uint32_t ulWaitResultId = kSipNullU32;  // Of a response: the id under which its text comes back.
  bool bReleaseDlg = false;               // Of a CANCEL: the dialog ends with it.
  ua::RetryOption enRetryOption = ua::RetryOption::Allowed;
  bool bCloneAssoc = false;  // Of an attachment: the dialog has just been cloned.
};

// Sends an INVITE, SUBSCRIBE or REFER in a new dialog. After a failure no dialog is left and both ids are null.
uint32_t SipDlgUDlgNewDialogReq(SipUaObj& ua, ua::DialogUser user, uint32_t suTxnId, SipSdu& sdu, uint32_t& dialog,
                                uint32_t& spTxnId, SipUaDlgUOpt* options = nullptr);
// Sends a request in a dialog, which supplies its From, To, Call-ID, CSeq number (not an ACK's), Via and route.
// A CANCEL needs `options`, and gives no id.
uint32_t SipUaDlgUDlgReq(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, uint32_t suTxnId, ua::DialogEvent event,
                         SipSdu& sdu, uint32_t& spTxnId, SipUaDlgUOpt* options = nullptr);
// Answers a request; the response needs only its status and method. A final one frees the transaction's record.
uint32_t SipUaDlgUDlgRsp(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, uint32_t spTxnId, ua::DialogEvent event,
                         SipSdu& sdu, const SipUaDlgUOpt* options = nullptr);
// Answers with an error of the stack's own. Nothing is sent for an ACK or a CANCEL.
uint32_t SipUaDlgUSendFailResponse(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, uint32_t spTxnId,
                                   ua::DialogEvent event, const SipMethod& method, SipRefString* asd,
                                   const ua::ErrorAnswer& answer);
// The same with a reason phrase, and never with Retry-After.
uint32_t SipUaDlgUSendFailResponseWithReasonPhrase(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, uint32_t spTxnId,
                                                   ua::DialogEvent event, int32_t status, ua::Warning warning,
                                                   const SipMethod& method, std::string_view reasonPhrase,
                                                   SipRefString* asd);
// Sends 100 to an INVITE, without touching the dialog's state or tags.
uint32_t SipUaDlmSendTryingResponse(SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t session, SipSdu& sdu);

// Takes over a request that was indicated to the user.
uint32_t SipUaDlgUDlgReqAck(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, uint32_t spTxnId);
// Attaches the user to a dialog, and to one of its transactions unless `spTxnId` is kSipNullU32.
uint32_t SipUaDlgUDlgAssociate(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, uint32_t spTxnId,
                               const SipUaDlgUOpt* options = nullptr);
// Detaches the user; the dialog goes with its last one. Pending requests are answered unless `silent`.
void SipUaDlgUDlgDissociate(SipUaObj& ua, ua::DialogUser user, uint32_t dialog, bool silent);
// Deletes a dialog whoever uses it, and answers its pending requests.
void SipUaDlmDeleteDialog(SipUaObj& ua, uint32_t dialog, ua::Site site);
// Drops the transaction with either id without an answer; refused for a BYE. `session` is told first, if not null.
uint32_t SipUaDlmDeleteTxnInfoSilent(SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t suTxnId,
                                     uint32_t session);

bool SipUaDlgUDlgIsAssocValid(const SipUaObj& ua, ua::DialogUser user, uint32_t dialog);
// The dialog's session, or its first subscription.
uint32_t SipUaDlgUDlgGetDlgUId(const SipUaObj& ua, ua::DialogUserType type, uint32_t dialog, uint32_t& user);
// The user's id of the dialog's client transaction of the method.
uint32_t SipUaDlgUDlgGetSuTxnID(const SipUaObj& ua, uint32_t dialog, SipMethodType method, uint32_t& suTxnId);
// Null drops the dialog's call record.
uint32_t SipUaDlgUDlgUpdateAsd(SipUaObj& ua, uint32_t dialog, SipRefString* asd);

inline MsgRef SipUaDlgUAddMsgRef(const SipSdu& sdu) { return SipDsmShareMsg(sdu.pstSipMsg); }

// A 503, or the transaction layer's own 408 or transport error (a refused connection, an ICMP error): another target
// may do better (RFC 3263 section 4.3).
inline bool SipUaDlgUIsRetryResp(const SipMsg& response) {
  const bool isLocalFailure =
      response.iStatusCode == kSipStatusRequestTimeout || response.iStatusCode == kSipTxnStatusTransportError;
  return response.iStatusCode == kSipStatusServiceUnavailable || (isLocalFailure && !response.bFromNetwork);
}
