// The forms of value that H.261 and H.263 share.
#pragma once

#include "sdp/codecs/h261.h"
#include "sdp/codecs/parameters.h"

namespace sdp {

uint32_t ReadH26xNumber(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t ReadH26xFlag(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param);
uint32_t WriteH26xFlag(const Param& row, const SdpFmtpParam& param, SdpCursor& out);

constexpr bool IsH26xFlagValue(uint32_t value) { return value <= 1 || value == kSdpH26xBareFlag; }

namespace form {

constexpr ValueForm H26xNumber(uint32_t min, uint32_t max) { return Numeric(min, max, ReadH26xNumber); }
constexpr ValueForm kH26xFlag = Numeric(0, 1, ReadH26xFlag, WriteH26xFlag);

}  // namespace form
}  // namespace sdp
