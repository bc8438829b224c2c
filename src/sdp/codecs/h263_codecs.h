// The tables of the two H.263 codecs, for their accessors.
#pragma once

#include "sdp/codecs/h263.h"
#include "sdp/codecs/h26x_values.h"

namespace sdp {

extern const ParamCodec kH263Codec;
extern const ParamCodec kH263PlusCodec;

constexpr size_t kCustomSizeValues = 3;  // X, Y and MPI.
constexpr size_t kAspectRatioValues = 2;
constexpr size_t kClockValues = 8;  // Of CPCF: the divisor, the conversion factor and six MPIs.

constexpr bool IsH263PictureSize(uint16_t type) { return type >= h263::kSqcif && type <= h263::kXmax; }
constexpr bool IsH263Annex(uint16_t type) { return type >= h263::kD && type <= h263::kT; }
bool IsClockValue(size_t place, uint32_t value);

// The head holds 1 when a space separates the groups.
inline SdpFmtpParam H263Head(bool spaced = false) { return SdpFmtpParam::Number(h263::kHead, spaced); }

}  // namespace sdp
