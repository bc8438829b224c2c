// Where a request outside dialogs goes: to the application's own destination, or to what the link manager makes of
// the next hop (RFC 3263), and then to the further targets of that name.
#pragma once

#include "ua/out_of_dialog/block.h"

// Sends the request, or keeps it until its target is known. After a failure the block is still there.
uint32_t SipUaDimTgtHndlReq(SipUaDimCb& block, SipSdu& sdu);
// Tries the next target, or reports the response when there is none.
uint32_t SipUaDimReqSent_Txn408_503(SipUaDimCb& block, SipSdu& response);
