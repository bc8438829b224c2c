/*
 * Turns capability records into debug log text. The printers for a whole set and for a format list
 * collect their text in a fixed stack buffer through a TextWriter, then log it in one call; the
 * single-record printers at the end log their fields directly. SipcCapConvPrintCap leads through a
 * set in the order audio, main video, app and aux, and the Add helpers each append one part to the
 * buffer they are given.
 */
#include "media/capability/sipc_print.h"

#include "host/log.h"
#include "media/capability/text_writer.h"

using media::TextWriter;

namespace {

// One byte goes to the terminator, so 511 characters fit. Longer text loses its end, which means
// the parts added last.
constexpr size_t kShortText = 512;
constexpr size_t kLongText = 1024;

// Indexed by a SipcPictureSize less SIPC_FMT_SQCIF, so the order must match that enum:
// SIPC_FMT_4CIF is 4 and gives index 3.
constexpr const char* kSizeNames[SIP_E_H263_BUTT] = {"SQCIF", "QCIF", "CIF", "4CIF", "16CIF"};

void AddIfPresent(TextWriter& out, const char* label, std::optional<uint32_t> value) {
  // A stated 0 is printed, so the log tells it apart from a value that was not given.
  if (value) out.Add("%s%u,", label, *value);
}

void AddIfSet(TextWriter& out, const char* label, uint32_t value) {
  // For plain fields, in which 0 and absent can't be told apart; both are left out.
  if (value != 0) AddIfPresent(out, label, value);
}

void AddAac(const SIPC_CAP_AAC_S& aac, TextWriter& out) {
  out.Add("\r\n\tAAC CAP->PT: %u,", aac.usPayloadType);
  AddIfPresent(out, "MaxBitRate: ", aac.ulBitRate);
  AddIfPresent(out, "ProfileLevel: ", aac.ulProfileLevel);
  AddIfPresent(out, "Mpeg4Mode: ", aac.ulMode);
  AddIfPresent(out, "AudioObjectType: ", aac.ulObject);
  // The field starts at 1, so this is missing from the log only when it was set to 0.
  AddIfSet(out, "CPresent: ", aac.ulCPresent);
  if (aac.aucConfig) {
    out.Add("config: ");
    // Bytes are run together as in the SDP form: 0x40 and 0x0A print as 400A. A config that is
    // present but empty still shows its label.
    for (const uint8_t byte : *aac.aucConfig) out.Add("%.2X", byte);
    out.Add(",");
  }
  AddIfPresent(out, "StreamType: ", aac.ulStreamType);
  AddIfPresent(out, "SizeLength: ", aac.ulSizeLength);
  AddIfPresent(out, "IndexLength: ", aac.ulIndexLength);
  AddIfPresent(out, "IndexDeltaLength: ", aac.ulIndexDeltaLength);
  AddIfPresent(out, "ConstantDuration: ", aac.ulConstantDuration);
}

void PrintAudio(const SIPC_CAP_AUDIO_S& audio) {
  char text[kShortText];
  TextWriter out(text);
  out.Add("\r\n\tCapList->");
  for (const SipcFmt& format : audio.astFormat) out.Add("%s, ", SipcCapGetName(format.enCapId));
  for (const SIPC_CAP_AAC_S& aac : audio.astAac) AddAac(aac, out);
  APP_LOG_DEBUG("%s", text);
}

void AddH261(const SIPC_CAP_H261_S& h261, TextWriter& out) {
  out.Add("\r\n\tH261-->");
  for (uint32_t i = 0; i < h261.aucFmtTable.size(); ++i) {
    // The index is printed because the place in the table is the order of the sizes; an unused
    // slot matches neither test.
    if (h261.aucFmtTable[i] == SIPC_FMT_CIF) out.Add("CIF = %u ,index = %u; ", h261.ucCifMpi, i);
    if (h261.aucFmtTable[i] == SIPC_FMT_QCIF) out.Add("QCIF = %u ,index = %u; ", h261.ucQcifMpi, i);
  }
  out.Add("MaxBR = %u, bSupportFir = %u, bSupportTmmbr = %u", h261.ulRate, h261.stRtcpFb.bSupportFir,
          h261.stRtcpFb.bSupportTmmbr);
}

void AddH263(const SIPC_CAP_H263_S& h263, TextWriter& out) {
  out.Add("\r\n\tH263-->");
  // Counts the custom sizes used so far. For the table {CIF, CUSTOM, 4CIF, CUSTOM} with two
  // customs, index 1 shows astCustom[0] and index 3 shows astCustom[1]. A CUSTOM entry beyond
  // ucCustomCount prints nothing.
  size_t customs = 0;
  for (uint32_t i = 0; i < h263.aucFmtTable.size(); ++i) {
    const SipcPictureSize size = h263.aucFmtTable[i];
    if (size == SIPC_FMT_CUSTOM && customs < h263.ucCustomCount) {
      const SIPC_H263_CUSTOM_S& custom = h263.astCustom[customs++];
      out.Add("CUSTOM = %u; tab index=%u; maxX=%d; maxY=%d; ", custom.ucMpi.value_or(0), i, custom.usXmax,
              custom.usYmax);
    } else if (size != SIPC_FMT_NONE && size < SIPC_FMT_CUSTOM) {
      // The test above keeps the name index within 0 to 4; a 720P entry has neither a name nor an
      // interval of its own and is skipped.
      out.Add("%s=%u; tab index=%u; ", kSizeNames[size - SIPC_FMT_SQCIF], h263.Mpi(size), i);
    }
  }
  out.Add("MaxBR = %u, bSupportFir=%u, bSupportTmmbr=%u", h263.ulRate, h263.stRtcpFb.bSupportFir,
          h263.stRtcpFb.bSupportTmmbr);
  const auto has = [&](uint16_t annex) { return (h263.usAnnexes & annex) != 0; };
  out.Add("opt[I]: %d opt[J]: %d opt[M]: %d opt[S]: %d opt[T]: %d ", has(SIP_D_H263_ANNEX_I), has(SIP_D_H263_ANNEX_J),
          has(SIP_D_H263_ANNEX_M), has(SIP_D_H263_ANNEX_S), has(SIP_D_H263_ANNEX_T));
}

void SipcCapGetH264Str(const char* name, const SIPC_CAP_H264_S& h264, TextWriter& out) {
  // Profile and level are in hexadecimal, so constraint flags e0 with level_idc 31 read as e01f.
  out.Add("\r\n\t%s-->Prof=%.2x, Level=%.4x, PT=%d, Rate=%u ", name, h264.ucProfile, h264.usLevel, h264.usPayloadType,
          h264.ulMaxBr);
  AddIfPresent(out, "CustomMaxBR_CPB=", h264.ulMaxCpb);
  AddIfPresent(out, "CustomMaxMBPS=", h264.ulMaxMbps);
  AddIfPresent(out, "CustomMaxFS=", h264.ulMaxFs);
  // Mode 0 is not printed, so a line without bPktMode means mode 0.
  AddIfSet(out, "bPktMode=", h264.ucPacketMode);
  AddIfSet(out, "bSupportFir=", h264.stRtcpFb.bSupportFir);
  AddIfSet(out, "bSupportTmmbr=", h264.stRtcpFb.bSupportTmmbr);
}

void SipcCapConvGetMsRtvCapPrintStr(const SIPC_CAP_MSRTV_S& rtv, TextWriter& out) {
  out.Add("\r\n\tRtvCap-->---- Rtv payload:%u, clock rate:%u,num:%zu ----", rtv.ulPayloadType, rtv.ulClockRate,
          rtv.astFormat.size());
  for (const SipcRtvFormat& format : rtv.astFormat) {
    out.Add("MSRtv cap:width:%u,height:%u,frame :%u,maxbits:%u", format.ulWidth, format.ulHeight, format.ulFrameRate,
            format.ulBitRate);
  }
}

void PrintVideo(const SIPC_CAP_VIDEO_S& video) {
  // Serves the main and the aux video alike, and a set without formats leaves no line at all.
  if (video.aucCapTable.empty()) return;
  char text[kLongText];
  TextWriter out(text);
  out.Add("\r\tcontent=%u, label=%u, enDir=%u\r\n\tCAPlist->", video.ucContent, video.ucLabel, video.enDir);
  for (const SipcCapId id : video.aucCapTable) out.Add("%s,", SipcCapGetName(id));
  // SIPC_FMT_NONE ends a size table, so an empty first slot means that there are no sizes. Each
  // record below is shown by its own sign of presence, not by whether its id is in aucCapTable.
  if (video.stH261.aucFmtTable[0] != SIPC_FMT_NONE) AddH261(video.stH261, out);
  if (video.stH263.aucFmtTable[0] != SIPC_FMT_NONE) AddH263(video.stH263, out);
  if (video.stH264Base.bPresent) SipcCapGetH264Str("H264BP", video.stH264Base, out);
  if (video.stH264Svc.bPresent) SipcCapGetH264Str("H264SVC", video.stH264Svc, out);
  if (video.stH264High.bPresent) SipcCapGetH264Str("H264HP", video.stH264High, out);
  if (video.stRtv.ulPayloadType != 0) SipcCapConvGetMsRtvCapPrintStr(video.stRtv, out);
  if (const SIPC_CAP_MSH264UC_S& uc = video.stH264Uc; uc.bPresent) {
    out.Add("\r\n\tH264UC Cap-->payload:[%u],MaxBitsPerSecond:[%u]\r\npackageMode:[%u],clockrate:[%u]",
            uc.ulPayloadType, uc.ulBandWidth, uc.ucPacketMode, uc.ulClockRate);
  }
  if (const SIPC_CAP_H264EC_S& ec = video.stH264Ec; ec.bPresent) {
    out.Add("\r\n\tH264EC Cap-->payload:[%u],usLevel:[%u]\r\npackageMode:[%u]", ec.ucPayloadType, ec.usLevelId,
            ec.ucPackMode);
  }
  APP_LOG_DEBUG("%s", text);
}

}  // namespace

void SipcCapConvPrintCap(const SipcCapSet& set, const char* title) {
  // Leaves before any text is built, which spares the formatting work when nobody reads the log.
  if (!HostLogEnabled()) return;
  APP_LOG_DEBUG("%s", title);
  PrintAudio(set.stAudio);
  PrintVideo(set.stVideo);
  if (set.stApp.bH224_HDLC) APP_LOG_INFO("aucAppCapTable[0]=%u,bH224_HDLC[%u].\r\n", SIPC_CAP_H224, true);
  PrintVideo(set.stAux);
}

void SipcCapConvPrintFmtList(std::span<const SipcFmt> formats) {
  if (!HostLogEnabled()) return;
  char text[kShortText];
  TextWriter out(text);
  // For a token format the number shown is its token id, not a payload type.
  for (const SipcFmt& format : formats) out.Add("%s=%d, ", SipcCapGetName(format.enCapId), format.usPayloadType);
  APP_LOG_DEBUG("PT list:%s", text);
}

void SipcCapConvPrintH264UC(const SIPC_CAP_MSH264UC_S& uc) {
  // Logged even when the record is absent; the first value then tells that the rest carries no
  // meaning.
  APP_LOG_INFO("Eixist[%u],payload:[%u],MaxBitsPerSecond:[%u]\r\npackageMode:[%u],clockrate:[%u]", uc.bPresent,
               uc.ulPayloadType, uc.ulBandWidth, uc.ucPacketMode, uc.ulClockRate);
}

void SdpPrintSipcH264(const SIPC_CAP_H264_S& h264) {
  APP_LOG_DEBUG("SIPCH264 cap:Profile=%u Level=%u Rate=%u PT=%u HasMaxFS=%u MaxFS =%u HasMaxStaticMBPS=%u MaxMBPS=%u ",
                h264.ucProfile, h264.usLevel, h264.ulMaxBr, h264.usPayloadType, h264.ulMaxFs.has_value(),
                h264.ulMaxFs.value_or(0), h264.ulMaxMbps.has_value(), h264.ulMaxMbps.value_or(0));
}

void SdpPrintMediaH264(const MediaH264Cap& h264) {
  APP_LOG_DEBUG(
      "Media h264cap: profile=%u level=%u FrameRate=%u PT=%u HasMaxFS=%u MaxFS=%u HasMaxMBPS=%u MaxMBPS=%u "
      "HasMaxBR_CPB=%u MaxBR_CPB=%u EntryNumber=%u MaxBR=%u",
      h264.enProfile, h264.usLevel, h264.FrameRate, h264.PT, h264.HasMaxFS, h264.MaxFS, h264.HasMaxMBPS, h264.MaxMBPS,
      h264.HasMaxBR_CPB, h264.MaxBR_CPB, h264.EntryNumber, h264.MaxBR);
}
