// Where a link keeps the messages that cannot leave at once: its static ring, its huge hold or its dynamic list.
// The caller holds the link's lock. Every function here that calls the user may leave the link deleted.
#pragma once

#include <cstdint>
#include <optional>

#include "socket/core/link_record.h"

namespace zant {

enum class Store : uint8_t { Ring, HugeHold, List };

struct QueuedMessage {
  Store enStore;
  ZantSendMsgInfo sInfo;
  uint32_t ulSendedLen;
  void* pucData;  // The bytes, or in the list the user's packet.
};

// Whether the link's data passes through a store at all.
bool IsSendBuffered(const ZantSocketInfo& link);

// Fails, with the cause logged, when the link lacks the store of its buffer mode.
uint32_t CheckSendStore(const ZantSocketInfo& link);

std::optional<QueuedMessage> OldestMessage(const ZantSocketInfo& link);
void NoteBytesSent(ZantSocketInfo& link, const QueuedMessage& oldest);

// Reports the oldest message to the user and removes it. `reportedLen` is the length that the user is told.
void FinishOldest(ZantSocketInfo& link, const QueuedMessage& oldest, SendOutcome outcome, uint32_t reportedLen);

// Removes the oldest message of the ring or the list without a report.
void DiscardOldest(ZantSocketInfo& link, Store store);

// These report every message of one store as Emptied. The ring stops at a report that the user refuses, and then keeps
// all its messages.
uint32_t ZantInitLinkStatSndBuff(ZantSocketInfo& link);
void EmptyHugeHold(ZantSocketInfo& link);
void ZantPutAllDynSndBackToIdlePool(ZantSocketInfo& link);

// Each raises its event when the store's fill has crossed the link's threshold.
void CheckCongestionOnset(ZantSocketInfo& link);
void CheckCongestionCease(ZantSocketInfo& link);

}  // namespace zant

// Queues a message, of which ulSendedLen bytes have left already. A refusal changes nothing.
uint32_t ZantSetSendBuff(ZantSocketInfo& link, const zant::QueuedMessage& message);

void ZantFreeHugeSndBuff(ZantSocketInfo& link);
