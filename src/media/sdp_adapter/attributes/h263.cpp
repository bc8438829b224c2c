#include "media/sdp_adapter/attributes/h263.h"

#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/attributes/h261.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/codecs/h263.h"

using media::AttrIn;
using media::FmtpOut;
using media::Scanner;

namespace {

constexpr uint32_t kAnnexLOptions = 5;

// How one of the two encodings numbers its picture sizes.
struct Flavour {
  uint16_t usCodec;
  std::array<uint16_t, SIP_E_H263_BUTT> ausSizeParams;
  uint16_t usCustomParam;
};

constexpr Flavour kPlain = {sdp::fmtp::kH263,
                            {sdp::h263::kSqcif, sdp::h263::kQcif, sdp::h263::kCif, sdp::h263::kCif4, sdp::h263::kCif16},
                            sdp::h263::kXmax};
constexpr Flavour kPlus = {
    sdp::fmtp::kH263v1998,
    {sdp::h263plus::kSqcif, sdp::h263plus::kQcif, sdp::h263plus::kCif, sdp::h263plus::kCif4, sdp::h263plus::kCif16},
    sdp::h263plus::kCustom};

struct Annex {
  uint16_t usParam;
  uint16_t usBit;
  std::string_view pattern;  // On the text road.
};

// In the order in which they are written. L has a list of options, each with a bit of its own.
constexpr Annex kAnnexes[] = {
    {sdp::h263::kI, SIP_D_H263_ANNEX_I, " I"}, {sdp::h263::kJ, SIP_D_H263_ANNEX_J, " J"},
    {sdp::h263::kM, SIP_D_H263_ANNEX_M, " M"}, {sdp::h263::kL, SIP_D_H263_ANNEX_L1, {}},
    {sdp::h263::kS, SIP_D_H263_ANNEX_S, " S"}, {sdp::h263::kT, SIP_D_H263_ANNEX_T, " T"},
};

constexpr std::pair<std::string_view, SipcPictureSize> kSizeNames[] = {
    {"CIF", SIPC_FMT_CIF},   {"CIF4", SIPC_FMT_4CIF},   {"CIF16", SIPC_FMT_16CIF},
    {"QCIF", SIPC_FMT_QCIF}, {"SQCIF", SIPC_FMT_SQCIF},
};

constexpr uint16_t AnnexLBit(uint32_t option) { return static_cast<uint16_t>(SIP_D_H263_ANNEX_L1 << (option - 1)); }

// ---- Writing ----

uint32_t WriteSizes(media::MediaOut line, const SipcFmt& format, const Flavour& flavour, const SIPC_CAP_H263_S& h263,
                    FmtpOut& fmtp) {
  SIP_TRY(media::WriteRtpmap(line, format, media::kVideoClock));
  SIP_TRY(fmtp.Open(format.usPayloadType, flavour.usCodec));
  size_t customs = 0;
  for (const SipcPictureSize size : h263.aucFmtTable) {
    uint32_t result = kOk;
    if (size == SIPC_FMT_NONE) break;
    if (size < SIPC_FMT_CUSTOM) {
      result = fmtp.Add(SdpSetAttrFmtpH263NumParam, flavour.usCodec, flavour.ausSizeParams[size - SIPC_FMT_SQCIF],
                        h263.Mpi(size));
    } else if (size == SIPC_FMT_CUSTOM && customs < h263.ucCustomCount) {
      const SIPC_H263_CUSTOM_S& custom = h263.astCustom[customs++];
      const uint8_t mpi = custom.ucMpi.value_or(0);
      result = fmtp.Add(SdpSetAttrFmtpH263Custom, flavour.usCodec, custom.usXmax, custom.usYmax, mpi);
      APP_LOG_DEBUG("SET Custom usMediaDescIndex[%u] usFmtpAttrIndex[%u] X[%u] Y[%u] Mpi[%u]. ERR=%u Index[%zu]",
                    fmtp.usMedia, fmtp.usIndex, custom.usXmax, custom.usYmax, mpi, result, customs - 1);
    } else {
      APP_LOG_WARNING(" fmttable err.");
      break;
    }
    if (result != kOk) APP_LOG_ERROR("sdp API return failed ulret=%u, fmttype=%u", result, size);
  }
  return kOk;
}

void WriteAnnexes(const FmtpOut& fmtp, uint16_t annexes) {
  media::BoundedList<uint32_t, kAnnexLOptions> options;
  for (uint32_t option = 1; option <= kAnnexLOptions; ++option) {
    if (annexes & AnnexLBit(option)) options.Add(option);
  }
  for (const Annex& annex : kAnnexes) {
    const bool isL = annex.usParam == sdp::h263::kL;
    if (isL ? options.empty() : !(annexes & annex.usBit)) continue;
    const std::span<const uint32_t> values(options.begin(), isL ? options.size() : 0);
    fmtp.Add(SdpSetAttrFmtpH263ListParam, sdp::fmtp::kH263, annex.usParam, values);
  }
}

// ---- Reading ----

// Fills the record's lists from their start, for one a=fmtp, and drops what they cannot hold.
class SizeList {
 public:
  explicit SizeList(SIPC_CAP_H263_S& h263) : h263_(h263) {}

  void Add(SipcPictureSize size, uint32_t mpi) {
    if (sizes_ == kSipcMaxH263Sizes) return;
    h263_.Mpi(size) = static_cast<uint8_t>(mpi);
    APP_LOG_DEBUG("aucFmtTable[%d] ucFmtTableIndex[%zu]", size, sizes_);
    h263_.aucFmtTable[sizes_++] = size;
  }

  void Add(const SIPC_H263_CUSTOM_S& custom) {
    if (sizes_ == kSipcMaxH263Sizes || customs_ == kSipcMaxH263Custom) {
      APP_LOG_WARNING(
          "arry is full[ulRet = %u, ucCustom = %u;ucFmtTable = %zu]\r\nnew custom=[X = %u, Y = %u, MPI = %u]", kOk,
          customs_, sizes_, custom.usXmax, custom.usYmax, custom.ucMpi.value_or(0));
      return;
    }
    APP_LOG_DEBUG("x[%u] y[%u] mpi[%u]", custom.usXmax, custom.usYmax, custom.ucMpi.value_or(0));
    h263_.astCustom[customs_++] = custom;
    h263_.ucCustomCount = std::max(h263_.ucCustomCount, customs_);
    h263_.aucFmtTable[sizes_++] = SIPC_FMT_CUSTOM;
    if (customs_ == kSipcMaxH263Custom)
      APP_LOG_DEBUG("fmtp stCustomFormat count is [%d] ,already the largest.", customs_);
  }

 private:
  SIPC_CAP_H263_S& h263_;
  size_t sizes_ = 0;
  uint8_t customs_ = 0;
};

// Takes the picture sizes and hands every other parameter, with its place, to `other`.
void ReadParams(AttrIn fmtp, const Flavour& flavour, SIPC_CAP_H263_S& h263, auto other) {
  SizeList sizes(h263);
  uint16_t count = 0;
  SdpGetAttrFmtpH263ItemCount(fmtp.pdu, fmtp.usMedia, fmtp.usIndex, flavour.usCodec, count);
  APP_LOG_DEBUG(" usFmtpItemCount[%u].", count);
  for (uint16_t nth = 0; nth < count; ++nth) {
    uint16_t type = 0, x = 0, y = 0, mpi = 0;
    const SdpFmtpParam* param = nullptr;
    if (SdpGetAttrFmtpH263Item(fmtp.pdu, fmtp.usMedia, fmtp.usIndex, nth, flavour.usCodec, type, &param) != kSdpOk)
      continue;
    const auto index = std::ranges::find(flavour.ausSizeParams, type) - flavour.ausSizeParams.begin();
    if (index != SIP_E_H263_BUTT) {
      if (const auto value = media::NumberOf(*param))
        sizes.Add(static_cast<SipcPictureSize>(SIPC_FMT_SQCIF + index), *value);
    } else if (type != flavour.usCustomParam) {
      if (!other(*param, nth)) APP_LOG_WARNING(" unsupport opt type of H263");
    } else if (SdpGetAttrFmtpH263Custom(fmtp.pdu, fmtp.usMedia, fmtp.usIndex, nth, flavour.usCodec, x, y, mpi) ==
               kSdpOk) {
      sizes.Add({x, y, static_cast<uint8_t>(mpi)});
    }
  }
}

void sipcSdpAdptGetH263CapOptionL(AttrIn fmtp, uint16_t nth, SIPC_CAP_H263_S& h263) {
  std::span<const uint32_t> options;
  SdpGetAttrFmtpH263Pair(fmtp.pdu, fmtp.usMedia, fmtp.usIndex, nth, sdp::fmtp::kH263, sdp::h263::kL, options);
  for (const uint32_t option : options) {
    if (option >= 1 && option <= kAnnexLOptions) {
      h263.usAnnexes |= AnnexLBit(option);
    } else {
      APP_LOG_WARNING(" unsupport H263 opt L type ");
    }
  }
}

// XMAX=x YMAX=y [MPI=n]
bool ScanPlainCustom(Scanner& in, SIPC_H263_CUSTOM_S& custom) {
  if (!in.ReadParam("XMAX", custom.usXmax)) return false;
  in.ReadParam("YMAX", custom.usYmax);
  if (uint8_t mpi = 0; in.ReadParam("MPI", mpi)) custom.ucMpi = mpi;
  return true;
}

// CUSTOM=x,y,n
bool sipcSdpAdptDecodeH263CustomString(Scanner& in, SIPC_H263_CUSTOM_S& custom) {
  if (!in.ReadParam("custom", custom.usXmax)) return false;
  if (in.Match(",")) in.Read(custom.usYmax);
  if (in.Match(",")) in.Read(custom.ucMpi.emplace());
  return true;
}

void ScanParams(std::string_view text, bool (*scanCustom)(Scanner&, SIPC_H263_CUSTOM_S&), SIPC_CAP_H263_S& h263) {
  Scanner in(text);
  SizeList sizes(h263);
  // An annex is tried last, because its letter also begins names such as SQCIF and MaxBR.
  const char* const function = __func__;
  const auto scanOne = [&] {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_DEBUG, function, "SipcSdpAdptDecodeFmtpH263AttrString Offset[%zu]",
                text.size() - in.Rest().size());
    uint32_t value = 1;
    for (const auto& [name, size] : kSizeNames) {
      if (in.ReadParam(name, value)) return sizes.Add(size, value);
    }
    if (SIPC_H263_CUSTOM_S custom; scanCustom(in, custom)) return sizes.Add(custom);
    if (in.ReadParam("maxbr", value)) {
      h263.ulRate = value / media::kMaxBrPerKilobit;
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_DEBUG, function, "maxbr[%u]", value);
      return;
    }
    for (const Annex& annex : kAnnexes) {
      if (annex.pattern.empty() || !in.Match(annex.pattern)) continue;
      h263.usAnnexes |= annex.usBit;
      return;
    }
  };
  in.Repeat(scanOne);
}

}  // namespace

uint32_t SipcSdpAdptSetVideoDescAttrH263(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_H263_S& h263) {
  FmtpOut fmtp(line);
  SIP_TRY(WriteSizes(line, format, kPlain, h263, fmtp));
  WriteAnnexes(fmtp, h263.usAnnexes);
  return kOk;
}

uint32_t SipcSdpAdptSetVideoDescAttrH263Extend1998(media::MediaOut line, const SipcFmt& format,
                                                   const SIPC_CAP_H263_S& h263) {
  FmtpOut fmtp(line);
  return WriteSizes(line, format, kPlus, h263, fmtp);
}

void SipcSdpAdptGetMediaDescFmtpH263(AttrIn fmtp, SIPC_CAP_VIDEO_S& video) {
  SIPC_CAP_H263_S& h263 = video.stH263;
  const char* const function = __func__;
  ReadParams(fmtp, kPlain, h263, [&](const SdpFmtpParam& param, uint16_t nth) {
    const auto* annex = std::ranges::find(kAnnexes, param.usId, &Annex::usParam);
    if (param.usId == sdp::h263::kMaxBr) {
      h263.ulRate = media::NumberOf(param).value_or(0) / media::kMaxBrPerKilobit;
      video.ulMaxBitRate = std::max(video.ulMaxBitRate, h263.ulRate);
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_WARNING, function, " -sort- ulBandWidth=[%u], ulRate=[%u]",
                  video.ulMaxBitRate, h263.ulRate);
    } else if (param.usId == sdp::h263::kL) {
      sipcSdpAdptGetH263CapOptionL(fmtp, nth, h263);
    } else if (annex != std::end(kAnnexes)) {
      h263.usAnnexes |= annex->usBit;
    } else {
      return false;
    }
    return true;
  });
}

void SipcSdpAdptGetMediaDescFmtpH263Extend1998(AttrIn fmtp, SIPC_CAP_H263_S& h263) {
  ReadParams(fmtp, kPlus, h263, [](const SdpFmtpParam& param, uint16_t) { return param.usId == sdp::h263plus::kK; });
  h263.ulPlusMarker = kSipcH263PlusMarker;
}

void SipcSdpAdptDecodeFmtpH263AttrString(std::string_view text, SIPC_CAP_H263_S& h263) {
  ScanParams(text, ScanPlainCustom, h263);
}

void SipcSdpAdptDecodeFmtpH263PlusAttrString(std::string_view text, SIPC_CAP_H263_S& h263) {
  ScanParams(text, sipcSdpAdptDecodeH263CustomString, h263);
  h263.ulPlusMarker = kSipcH263PlusMarker;
}
