// Finding where a dialog's request goes (RFC 3263) before it enters the state machine, and trying the next target
// when one fails. While a dialog's query is outstanding its further requests wait, and leave with the result.
#pragma once

#include "ua/dialog/records.h"
#include "ua/dialog/user.h"

// After a failure the record is still the caller's to free.
uint32_t SipUaDlmTgtHndlReq(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu, SipUaDlgUOpt& options);

// Whether a 408 or 503 has started a retry. If that fails later, the user gets the response then.
bool SipUaDlmHandle408_503Resp(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const SipSdu& response);
