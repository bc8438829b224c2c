// What the host is told about a transfer. Each takes the id of the REFER manager and returns the host's result; after
// any of them that manager may be gone.
#pragma once

#include <cstdint>

// Of our REFER. Both return 0 when its call has ended.
uint32_t SipMngRecvReferSucRspProc(uint32_t referId);
uint32_t SipMngTransferResultProc(uint32_t referId, uint32_t result);

// Of the peer's, with its target in `stReferToEnd`.
uint32_t SipMngRemoteTransferRequestProc(uint32_t referId);
uint32_t SipMngACBCallRequestProc(uint32_t referId);
