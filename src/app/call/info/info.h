// INFO requests inside a call.
#pragma once

#include <string_view>

#include "app/core/manager.h"
#include "app/headers/bodies.h"
#include "message/model/message.h"

// Sends an INFO of that kind, or queues it behind the call's other requests. Only a HostDefined one has a `hostType`.
// Also returns 0 when nothing is sent because the peer is known not to understand it.
uint32_t SipDiaSendInfo(SipManager& call, SipDiaTxnKind kind, std::string_view body = {},
                        const SipContentType* hostType = nullptr);

// Sends at once, past the queue.
uint32_t SipDiaSendINFODTMF(SipManager& call, uint32_t durationMs, char digit);

// `spTxnId` is the stack's id of the request, `txnId` the number that ours was sent under.
uint32_t SipDiaInfoReqInd(SipManager& call, uint32_t spTxnId, const SipMsg& info);
uint32_t SipDiaInfoRspInd(SipManager& call, uint32_t txnId, const SipMsg& response);
