// What an SCTP adapter calls, on any thread, when something happens to an association.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

enum class SctpStatus : uint8_t {
  Down = 0,  // The component closes the association.
  Up = 1,
  Ignored = 2,
  Closed = 3,  // Down, and closed already.
};

enum class SctpCongestion : uint8_t { Over = 0, Unchanged = 1, Begun = 2 };

}  // namespace zant

// Comes with SctpStatus::Up.
struct ZantSctpStatusData {
  uint32_t ulUnread;
  uint16_t usNumInStreams;
  uint16_t usNumOutStreams;
};

void ZantTliSctpEndStateChange(uint32_t ulAssocId, uint8_t ucCauseCode, zant::SctpStatus ucStatus,
                               const ZantSctpStatusData* psStatusData);
void ZantTliSctpCongestion(uint32_t ulAssocId, zant::SctpCongestion ucCongLevel);
void ZantTliSctpDataPending(uint32_t ulAssocId, uint16_t usStream);
void ZantTliSctpPartialDataPending(uint32_t ulAssocId, uint16_t usStream);

// The component then accepts on the listening association; the other arguments are only traced.
void ZantTliSctpConnPending(uint32_t ulAssocId, uint32_t ulNewAssocId, uint16_t usNumInStreams,
                            uint16_t usNumOutStreams, const ZantSockAddr& sRemoteAddr);
