#include "sdp/codecs/h26x_values.h"

namespace {

constexpr uint32_t kNoEquals = 0x2B05;
constexpr uint32_t kBadNumber = 0x2B06;

}  // namespace

uint32_t SdpH26xReadEqNum(SdpCursor& in, uint32_t min, uint32_t max, uint32_t& value) {
  SDP_STEP(in, kNoEquals, in.Expect('='));
  SDP_STEP(in, kBadNumber, SdpCursorReadUlRange(in, SdpBase::Decimal, min, max, value));
  return kSdpOk;
}

uint32_t SdpH26xPrintEqNum(uint32_t min, uint32_t max, uint32_t value, SdpCursor& out) {
  return value >= min && value <= max ? sdp::Write(out, '=', value) : kSdpBadSyntax;
}

namespace sdp {

uint32_t ReadH26xNumber(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, SdpH26xReadEqNum(in, row.stForm.ulMin, row.stForm.ulMax, param.ulNumber));
  return kSdpOk;
}

uint32_t ReadH26xFlag(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  param.ulNumber = kSdpH26xBareFlag;
  return in.Peek() == '=' ? ReadH26xNumber(in, codec, row, param) : kSdpOk;
}

uint32_t WriteH26xFlag(const Param& row, const SdpFmtpParam& param, SdpCursor& out) {
  return param.ulNumber == kSdpH26xBareFlag ? kSdpOk : WriteValue(row, param, out);
}

}  // namespace sdp
