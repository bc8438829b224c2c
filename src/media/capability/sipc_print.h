// SIPC capability records in the debug log.
#pragma once

#include <span>

#include "media/capability/sipc_caps.h"

// This and the format list check first whether the host log is on; the three single-record
// printers do not.
void SipcCapConvPrintCap(const SipcCapSet& set, const char* title);
void SipcCapConvPrintFmtList(std::span<const SipcFmt> formats);
void SipcCapConvPrintH264UC(const SIPC_CAP_MSH264UC_S& uc);
void SdpPrintSipcH264(const SIPC_CAP_H264_S& h264);
void SdpPrintMediaH264(const MediaH264Cap& h264);
