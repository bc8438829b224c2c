// The session manager's entries for the API. `index` names a session; the unit stays the caller's.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/session/types.h"

// Sends an INVITE, and tells the application the new connection's id. After a failure no session is left.
uint32_t SipUaApmSsmCreate(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, SipSdu& sdu);
// `event` is ReInviteApp to OtherRequestApp.
uint32_t SipUaApmSsmReq(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t suTxnId, ua::ssm::Event event,
                        SipSdu& sdu);
// `event` is AlertingApp to ByeResponseApp. The first response gives a received session its application id.
uint32_t SipUaApmSsmRsp(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t spTxnId, ua::ssm::Event event,
                        SipSdu& sdu);
// `event` is ReleaseApp, ReleaseCompleteApp or ReInviteCancelApp. A message that does not suit the session's state
// is replaced by one that does, which keeps its Reason.
uint32_t SipUaApmSsmRelease(SipUaObj& ua, uint32_t index, uint32_t suTxnId, ua::ssm::Event event, SipSdu& sdu);

// The application has named the session, so a CANCEL that came before can be indicated now.
uint32_t SipUaApmSsmNamed(SipUaObj& ua, uint32_t index);

// Nothing is indicated. Pending requests are answered, except by the silent form.
uint32_t SipUaApmSsmDelete(SipUaObj& ua, uint32_t index);
uint32_t SipUaApmSsmDeleteSilent(SipUaObj& ua, uint32_t index);

uint32_t SipUaApmSsmGetDlgId(const SipUaObj& ua, uint32_t index, uint32_t& dialog);
// `asd` may be null.
uint32_t SipUaSsmUpdateAsd(SipUaObj& ua, uint32_t index, SipRefString* asd);
