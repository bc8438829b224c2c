// Messages that wait, in order, for a link to finish its connect or its TLS handshake. From any thread.
#pragma once

#include <cstdint>

#include "transport/dispatcher/messages.h"

// Takes its own reference on the text.
void TptDAddToTcpDataBuff(const TptDLink& link, const TptDSendTicket& ticket, SipRefString* text);

// Each of these removes the link's messages: it sends them, reports them as failed, or drops them silently.
void TptDSendTcpBuffData(const TptDLink& link);
void TptDFailTcpBuffData(const TptDLink& link, TptDFailClass reason);
void TptDClearTcpBuffData(const TptDLink& link);

namespace tptd {

void DropAllPendingData();

}  // namespace tptd
