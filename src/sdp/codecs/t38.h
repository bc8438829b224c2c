// T.38 fax (ITU-T T.38 Annex D). Its attributes are numbers and tokens, reached through the generic accessors.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/fmtp.h"

// clang-format off
namespace sdp::t38 {
enum : uint16_t {
  kRateManagement = 1, kFillBitRemoval, kTranscodingMmr, kTranscodingJbig, kVersion, kMaxBuffer, kMaxDatagram,
};
}
namespace sdp::t38_rate_management {
enum : uint16_t { kLocalTcf = 1, kTransferredTcf };
}
namespace sdp::t38_error_correction {
enum : uint16_t { kFec = 1, kRedundancy };
}
// clang-format on

uint32_t SdpRegT38();

// The same parameters as an a=fmtp list, with the ids of sdp::t38. They are read with SdpGetFmtpValSetItem.
uint32_t SdpRegT38Fmtp(SdpCase letterCase);
uint32_t SdpSetMediaAttrFmtpT38Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position = nullptr);
