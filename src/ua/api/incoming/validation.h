// The checks that a received message passes before it is dispatched. They also remove the headers that belong to the
// other kind of message.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"

// A request that fails has been answered.
uint32_t SipUaMpmReqValidation(SipUaObj& ua, SipUaTxnId txn, const SipSdu& sdu);
// `insideDialog`: the response is to a request that was sent inside a dialog.
uint32_t SipUaMpmRspValidation(const SipUaObj& ua, SipMsg& response, bool insideDialog);
