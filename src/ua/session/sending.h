// How a session completes messages and hands them to its dialog. Every failure is logged here.
#pragma once

#include "ua/core/texts.h"
#include "ua/dialog/user.h"
#include "ua/session/input.h"

namespace ua::ssm {

// What SipUaSsmAddAlternateHeaders can add.
constexpr uint8_t kCommonHeaders = 0x01;
constexpr uint8_t kAgentHeaders = 0x04;  // User-Agent and Organization.
constexpr uint8_t kRetryAfterHeader = 0x08;
constexpr uint8_t kInviteCSeq = 0x10;

// A response that the session gives by itself.
struct Answer {
  int32_t iStatus;
  SipMethodType enMethod;
  DialogEvent enEvent = DialogEvent::ByPassResp_App;
  Warning enWarning = Warning::None;
  Site stSite = {};
  uint8_t ucHeaders = 0;
  bool bMarkForDeletion = false;  // Under SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR.
};

// For a Warning that shows the session's state and the event.
inline Diagnostic DiagnosticAt(Site site, const SipUaSsmData& session, Event event, uint32_t error = kOk) {
  return {site, error, true, Number(session.enState), Number(event)};
}

}  // namespace ua::ssm

uint32_t SipUaSsmAddAlternateHeaders(const SipUaSsmData& session, uint8_t headers, SipMsg& msg);

// Sends a request that leaves the dialog's state alone: anything but ACK, BYE and CANCEL.
uint32_t SipUaSsmSendRequest(SipUaSsmData& session, uint32_t suTxnId, SipSdu& sdu,
                             uint8_t headers = ua::ssm::kCommonHeaders);
// Sends a prepared ACK, BYE or CANCEL.
uint32_t SipUaSsmDlmMsgWithCommonHeader(SipUaSsmData& session, uint32_t suTxnId, SipMethodType method, SipSdu& sdu);
// Builds and sends one, under the stack's own transaction id. None of these changes the session's state.
uint32_t SipUaSsmCreateMsgAndDlmReq(SipUaSsmData& session, SipMethodType method, ua::Reason reason = ua::Reason::None,
                                    ua::Site site = {});
// A message that has nothing but the From, To and Call-ID of the session's dialog.
uint32_t SipUaSsmCreateMsgFromSsm(const SipUaSsmData& session, MsgRef& out);

uint32_t SipUaSsmSendResponse(SipUaSsmData& session, uint32_t spTxnId, SipSdu& sdu,
                              ua::DialogEvent event = ua::DialogEvent::ByPassResp_App,
                              const SipUaDlgUOpt* options = nullptr);
uint32_t SipUaSsmDlmCreateAndSendResponse(SipUaSsmData& session, uint32_t spTxnId, const ua::ssm::Answer& answer);

// Answers a request that the session could not take.
uint32_t SipUaSsmRefuseRequest(SipUaSsmData& session, const ua::ssm::Input& request, ua::DialogEvent event,
                               const ua::ErrorAnswer& answer);

// Sends the kept 2xx or ACK again, as it was. The session must have one.
uint32_t SipUaSsmResendKeptText(const SipUaSsmData& session, SipRefString* asd);

// A failure is only logged: the response is worth sending without it.
void SipUaSsmAddWarning(const SipUaSsmData& session, ua::Warning warning, SipMsg& response,
                        const ua::Diagnostic& diagnostic);
// A 500 with a Warning, for the application in place of a response that never came. Empty when memory runs out.
MsgRef SipUaSsmCreateLocalFailure(const SipUaSsmData& session, SipMethodType method, ua::Warning warning,
                                  const ua::Diagnostic& diagnostic);

// `list` may be null.
bool SipUaSsmIsMethodInList(SipMethodType method, const SipMethodList* list);
bool SipUaSsmIsMethodInCfgAllow(SipMethodType method, const SipUaObj& ua);
