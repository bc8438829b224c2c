/*
 * Renders audio and video capability sets as text through a TextWriter. The two Display functions
 * write into a writer that the caller owns: first the order list with priorities and rates, then a
 * line for each codec entry in detail. The Print functions put their text into a local buffer and
 * log it as a single debug record. Only the video one reuses its Display function; audio and H.264
 * EC have log layouts of their own. The sets are only read.
 */
#include "media/capability/display.h"

#include <initializer_list>

#include "host/log.h"
#include "media/capability/order.h"

using media::TextWriter;

namespace {

constexpr size_t kAudioLogSize = 512;
constexpr size_t kVideoLogSize = 1024;

// Values of all widths, flags and enums are widened to uint32_t here, so one %u in AddFields fits
// them all.
struct Field {
  const char* pcName;
  uint32_t ulValue;
};

// One line of blank-separated fields.
void AddFields(TextWriter& out, char sign, std::initializer_list<Field> fields) {
  // Empty for the first field only, so the line neither starts nor ends with a blank: Level 31 and
  // Pt 96 with the sign '=' give "Level=31 Pt=96".
  const char* separator = "";
  for (const Field& field : fields) {
    out.Add("%s%s%c%u", separator, field.pcName, sign, field.ulValue);
    separator = " ";
  }
  out.Add("\r\n");
}

void SipCapDisplayOrder(const SipCapOrder& order, TextWriter& out) {
  out.Add("Overall Information \r\n");
  for (const SipCapOrderEntry& entry : order) {
    // The priority is in hexadecimal, so 17 shows as 11. A codec of fixed rate has no rate value
    // and shows a 0 without the "k", which sets it apart from a stated rate of 0, shown as "0k".
    out.Add("[%-11s %-4x %u%s]\r\n", entry.pcName, entry.usPriority, entry.ulRate.value_or(0), entry.ulRate ? "k" : "");
  }
}

void DisplayH264(const MediaH264Cap& entry, TextWriter& out) {
  out.Add("[H264] ");
  AddFields(out, '=',
            {{"Profile", entry.enProfile},
             {"Level", entry.usLevel},
             {"Pt", entry.PT},
             {"Pt_0", entry.ausPayloadTypeByMode[0]},
             {"Pt_1", entry.ausPayloadTypeByMode[1]},
             {"Fps", entry.FrameRate},
             {"Mbps", entry.MaxMBPS},
             {"Fs", entry.MaxFS},
             {"Rate", entry.MaxBR},
             {"Role", entry.enContent},
             {"Pk", entry.ucPacketMode},
             {"Fir", entry.stRtcpFb.bSupportFir},
             {"Tmmbr", entry.stRtcpFb.bSupportTmmbr}});
}

// The index is the place in astH263, which stands for the picture size.
void DisplayH263(uint32_t index, const MediaH263Cap& entry, TextWriter& out) {
  out.Add("[H263 %u]:", index);
  AddFields(out, '=',
            {{"MPI", entry.ucMpi},
             {"Pt", entry.stPayloadTypes.usCurrent},
             {"Pt_base", entry.stPayloadTypes.usPlain},
             {"Pt_2429", entry.stPayloadTypes.us1998},
             {"Rate", entry.ulMaxBitRate},
             {"Role", entry.enContent},
             {"Fir", entry.stRtcpFb.bSupportFir},
             {"Tmmbr", entry.stRtcpFb.bSupportTmmbr}});
}

void DisplayH263Custom(const MediaH263CustomCap& entry, TextWriter& out) {
  out.Add("[H263 Custom]:");
  AddFields(out, '=',
            {{"Fps", media::FrameRateOfMpi(entry.ulMpi)},
             {"Pt", entry.stPayloadTypes.usCurrent},
             {"Pt_base", entry.stPayloadTypes.usPlain},
             {"Pt_2429", entry.stPayloadTypes.us1998},
             {"Width", entry.usMaxWidth},
             {"Height", entry.usMaxHeight},
             {"Role", entry.enContent},
             {"Fir", entry.stRtcpFb.bSupportFir},
             {"Tmmbr", entry.stRtcpFb.bSupportTmmbr}});
}

}  // namespace

void SipCapAudioDisplay(const MediaAudioCap& set, TextWriter& out) {
  // The list appears in the order of the codec table, as nothing sorts it here; the priority
  // column tells the real rank.
  SipCapDisplayOrder(sipchanBuildAudioOrder(set), out);
  const auto aac = media::AacEntries(set);
  if (!aac.empty()) out.Add("\r\nDetail Information \r\n");
  for (uint32_t i = 0; i < aac.size(); ++i) {
    out.Add("[AAC %u]:", i);
    AddFields(out, ':',
              {{"Rate", aac[i].ulMaxBitRate},
               {"Level", aac[i].ucProfileLevel},
               {"Format", aac[i].enTransport},
               {"Pt", aac[i].usPayloadType},
               {"Obj", aac[i].ucObjectType},
               {"Priority", aac[i].usPriority}});
  }
}

// H.264 EC can appear in the order list but gets no detail line here; sipchanPrintMediaH264ECCap
// writes its details.
void SipCapVideoDisplay(const MediaVideoCap& set, TextWriter& out) {
  SipCapDisplayOrder(sipchanBuildVideoOrder(set), out);
  out.Add("\r\nDetail Information \r\n");
  for (const MediaH264Cap& entry : set.astH264) {
    if (entry.bUsed) DisplayH264(entry, out);
  }
  for (uint32_t i = 0; i < SIP_E_H263_BUTT; ++i) {
    // A standard size counts as present by its option bit, whereas a custom size below is known by
    // a nonzero MPI.
    if (set.astH263[i].usOptions & SIP_D_H263_PRESENT) DisplayH263(i, set.astH263[i], out);
  }
  for (const MediaH263CustomCap& entry : set.astH263Custom) {
    if (entry.ulMpi != 0) DisplayH263Custom(entry, out);
  }
  if (set.ulH263Plus != 0) out.Add("Support H263+ mode:%u\r\n", set.ulH263Plus);
}

void sipchanPrintAudioCap(const char* name, const MediaAudioCap& set) {
  char text[kAudioLogSize];
  TextWriter out(text);
  out.Add("%s\r\n\t%s", name, "CapList:");
  for (const SipCapOrderEntry& entry : sipchanBuildAudioOrder(set)) out.Add("%s=%u, ", entry.pcName, entry.usPriority);
  // Walks the whole array and skips unused slots, so the number printed is the slot's real index
  // and may have gaps.
  for (uint32_t i = 0; i < SIP_D_MAX_AAC; ++i) {
    const MediaAacCap& aac = set.astAac[i];
    if (!aac.bUsed) continue;
    out.Add("\r\n\tAACLD[%u]:MaxBr=%u, ProfileLevel=%u, PT=%u, ulPriority=%u,bFmtType=%u, bObJType=%u, ObjectType=%u;",
            i, aac.ulMaxBitRate, aac.ucProfileLevel, aac.usPayloadType, aac.usPriority, aac.enTransport,
            aac.bHasObjectType, aac.ucObjectType);
  }
  APP_LOG_DEBUG("%s", text);
}

void sipchanPrintMediaCap(const char* name, const MediaVideoCap& set) {
  char text[kVideoLogSize];
  TextWriter out(text);
  out.Add("\r\n%s:", name);
  SipCapVideoDisplay(set, out);
  // The text is passed as an argument, not as the format, so a percent sign in the name is printed
  // as it stands.
  APP_LOG_DEBUG("%s", text);
}

void sipchanPrintMediaH264ECCap(const char* name, const MediaVideoCap& set) {
  char text[kVideoLogSize];
  TextWriter out(text);
  out.Add("%s:", name);
  // Without H.264 EC the record still goes out, holding just the name.
  if (const MediaH264EcCap& ec = set.stH264Ec; ec.bPresent) {
    out.Add("\r\n\tH264EC: PayLoad=%u level=%u Send=%u Recv=%u", ec.ucPayloadType, ec.ucLevel, ec.ucSendSsrcCount,
            ec.ucRecvSsrcCount);
    for (uint32_t i = 0; i < SIP_D_MAX_EC_RANGES; ++i) {
      const MediaEcSsrcRange& range = ec.astRange[i];
      if (!range.bUsed) continue;
      out.Add("\r\n\t  [%u] ssrc[%u-%u] lable=%u,type[%u]", i, range.ulRangeStart, range.ulRangeEnd, range.ulLabel,
              range.enType);
    }
  }
  APP_LOG_DEBUG("%s", text);
}
