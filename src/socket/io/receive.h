// The receive task: brings what waits in a link's socket to the link's user. Each of these takes the link's lock.
#pragma once

#include <cstdint>

void ZantRecvTask(uint32_t ulSocketId, uint32_t ulFlags);

// SCTP links are not polled. Their transport says when a stream has whole messages, or parts of one.
uint32_t ZantRecvSctpDataPending(uint32_t ulSocketId, uint16_t usStreamId);
uint32_t ZantRecvSctpPartialDataPending(uint32_t ulSocketId, uint16_t usStreamId);
