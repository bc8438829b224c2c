// The operations that only SCTP links have. Each names a link in use, and takes the locks that it needs.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

// The results beside kSuccess and kFailure.
inline constexpr uint32_t kSctpBadSendData = 14;
inline constexpr uint32_t kSctpOptionRefused = 108;

}  // namespace zant

// For a server-connect link these two configure its listener as well.
uint32_t ZantSetSctpSockPara(uint32_t ulSocketId, const ZantSctpPara& sPara);
uint32_t ZantSetSctpSockOpt(uint32_t ulSocketId, uint32_t ulOptType, const void* pvOptValue);

uint32_t ZantSetSctpAssocOpt(uint32_t ulSocketId, uint32_t ulOptType, const void* pvOptValue);

// Throws away what the association could not deliver.
uint32_t ZantDiscardSctpData(uint32_t ulSocketId);

struct ZantSctpSendAuxData {
  uint16_t usStreamId;
  uint8_t ucUnorderFlag;
};

// Before the association is up there is only stream 0, and any other is changed to it.
uint32_t ZantValidateSctpSendAuxData(uint32_t ulSocketId, ZantSctpSendAuxData& sAuxData);
