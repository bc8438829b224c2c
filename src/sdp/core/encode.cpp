// Turns the object model into text, with the lines in the order of RFC 4566 and CRLF after each.
#include "sdp/core/context.h"
#include "sdp/core/fast_paths.h"
#include "sdp/core/line_lists.h"
#include "sdp/core/pdu.h"
#include "sdp/core/staging.h"

using namespace sdp;

namespace {

// An encode runs in an initialised library, whose context knows the codec of each line that has one.
const SdpCodec* LineCodecOf(SdpLine line) { return gContext->stLineCodecs.apstByLine[Number(line)]; }

// The registered encoder of the line, which may be missing.
struct LineEncoder {
  SdpEncodeFn pfnEncode;

  template <class Record>
  uint32_t operator()(const Record& record, SdpCursor& out) const {
    return pfnEncode != nullptr ? pfnEncode(&record, out) : kSdpNoCodec;
  }
};

LineEncoder EncoderOf(const SdpCodec* codec) { return {codec != nullptr ? codec->pfnEncode : nullptr}; }

SdpPutFn PutOf(const SdpCodec* codec) { return codec != nullptr ? codec->pfnPut : nullptr; }

template <class Record>
uint32_t SdpEncodeElement(SdpLine line, const SdpElement<Record>& element, SdpCursor& out) {
  const SdpCodec* codec = LineCodecOf(line);
  return EncodeLine(line, EncoderOf(codec), element, out, PutOf(codec));
}

// Most bodies lack some of these lines.
template <class Record>
uint32_t SdpEncodeElementLine(SdpLine line, const SdpElement<Record>* element, SdpCursor& out) {
  return element != nullptr ? SdpEncodeElement(line, *element, out) : kSdpOk;
}

// The lines of a list of line `kLine` from the first that its put declined, one by one.
template <SdpLine kLine, class Record>
uint32_t EncodeDeclinedLines(const SdpList<SdpElement<Record>>& list, uint16_t declined, SdpCursor& out) {
  const SdpCodec* codec = LineCodecOf(kLine);
  return EncodeLinesFrom(kLine, EncoderOf(codec), list, declined, out, PutOf(codec));
}

// The lines of a list whose codec has no writer of lists, as EncodeLines writes them.
template <SdpLine kLine, class Record>
uint32_t EncodeEachLine(SdpPutFn put, const SdpList<SdpElement<Record>>& list, SdpCursor& out) {
  const uint16_t declined = PutLinesInWindow(out, LinePuts<Record>(put), list, 0);
  return declined < list.usCount ? EncodeDeclinedLines<kLine>(list, declined, out) : kSdpOk;
}

template <SdpLine kLine, class Record>
uint32_t SdpEncodeElementList(const SdpList<SdpElement<Record>>& list, SdpCursor& out) {
  if (list.usCount == 0) return kSdpOk;
  const SdpCodec* codec = LineCodecOf(kLine);
  if (codec != nullptr && codec->pfnEncodeLines != nullptr) return codec->pfnEncodeLines(kLine, list, out);
  if (list.usCount == 1 && PutLine(PutOf(codec), list[0], out)) return kSdpOk;
  return EncodeEachLine<kLine>(PutOf(codec), list, out);
}

// Most bodies lack most text lines.
uint32_t EncodeTextLine(std::string_view prefix, const SdpStr* text, SdpCursor& out) {
  return text != nullptr ? SdpEncodePrefixedText(prefix, text, out) : kSdpOk;
}

uint32_t EncodeSomeTextLines(std::string_view prefix, const SdpList<SdpStr>& lines, SdpCursor& out) {
  return SdpEncodeList(lines, {.separator = prefix, .bBeforeFirst = true, .bLineEnds = true}, SdpEncodeStr, out);
}

// Most bodies have none.
uint32_t EncodeTextLines(std::string_view prefix, const SdpList<SdpStr>& lines, SdpCursor& out) {
  return lines.usCount != 0 ? EncodeSomeTextLines(prefix, lines, out) : kSdpOk;
}

// What the decoder leaves of a t= or m= that has no codec.
template <class Record>
bool IsBlankLine(const SdpElement<Record>& element) {
  return element.enKind == SdpElementKind::Unparsed && element.stText.ulLen == 0;
}

uint32_t SdpEncodeTimeDesc(const SdpTimeDesc& time, SdpCursor& out) {
  if (IsBlankLine(time)) return kSdpOk;
  SIP_TRY(SdpEncodeElementLine(SdpLine::Time, &time, out));
  return SdpEncodeElementList<SdpLine::Repeat>(time.stRepeats, out);
}

uint32_t SdpEncodeMediaDesc(const SdpMediaDesc& media, SdpCursor& out) {
  if (IsBlankLine(media)) return kSdpOk;
  out.stCtx.bInMedia = true;
  SIP_TRY(SdpEncodeElementLine(SdpLine::Media, &media, out));
  SIP_TRY(EncodeTextLine("i=", media.pstInfo, out));
  SIP_TRY(SdpEncodeElementList<SdpLine::MediaConnection>(media.stConnections, out));
  SIP_TRY(SdpEncodeElementList<SdpLine::MediaBandwidth>(media.stBandwidths, out));
  SIP_TRY(SdpEncodeElementLine(SdpLine::MediaKey, media.pstKey, out));
  return SdpEncodeElementList<SdpLine::MediaAttr>(media.stAttrs, out);
}

uint32_t SdpEncodePdu(const SdpPdu& pdu, SdpCursor& out) {
  SIP_TRY(SdpEncodeVersion(pdu.ulVersion, out));
  SIP_TRY(SdpEncodeElementLine(SdpLine::Origin, pdu.pstOrigin, out));
  SIP_TRY(EncodeTextLine("s=", pdu.pstName, out));
  SIP_TRY(EncodeTextLine("i=", pdu.pstInfo, out));
  SIP_TRY(EncodeTextLine("u=", pdu.pstUri, out));
  SIP_TRY(EncodeTextLines("e=", pdu.stEmails, out));
  SIP_TRY(EncodeTextLines("p=", pdu.stPhones, out));
  SIP_TRY(SdpEncodeElementLine(SdpLine::Connection, pdu.pstConnection, out));
  SIP_TRY(SdpEncodeElementList<SdpLine::Bandwidth>(pdu.stBandwidths, out));
  SIP_TRY(SdpEncodeList(pdu.stTimes, {}, SdpEncodeTimeDesc, out));
  SIP_TRY(SdpEncodeElementLine(SdpLine::Zone, pdu.pstZone, out));
  SIP_TRY(SdpEncodeElementLine(SdpLine::Key, pdu.pstKey, out));
  SIP_TRY(SdpEncodeElementList<SdpLine::Attr>(pdu.stAttrs, out));
  return SdpEncodeList(pdu.stMedia, {}, SdpEncodeMediaDesc, out);
}

// Without the fast paths, straight into the output through the checked writers, which no put or move of a word takes.
uint32_t InitCursor(SdpCursor& out, SdpBuffer output, SdpStage& stage) {
  if (!gFastPaths) return SdpCursorInit(out, output);
  SIP_TRY(SdpCursorInitStaged(out, output, stage));
  out.stCtx.pstKeptAttrs = gContext->astKeptAttrs;
  out.stCtx.pstFmtpCodecs = &gContext->stFmtpCodecs;
  out.stCtx.pstWords = &gContext->stWordIndex;
  return kSdpOk;
}

uint32_t HandOver(SdpCursor& out, uint16_t& written) {
  if (out.pstStage != nullptr) return SdpCursorHandOver(out, written);
  written = out.usOffset;
  return kSdpOk;
}

uint32_t Encode(SdpPduSet& set, SdpBuffer output, uint16_t& length) {
  SdpCursor out;
  SdpStage stage;  // Left unset: only what the encoders write is read.
  SIP_TRY(InitCursor(out, output, stage));
  out.usInstance = set.Instance();
  out.stCtx.pstSet = &set;
  const SdpCfg* owner = FindInstance(set.Instance());
  out.stCtx.bKeepUnknown = owner != nullptr && owner->bKeepUnknown;
  const uint32_t result = SdpEncodeList(set.stPdus, {}, SdpEncodePdu, out);
  uint16_t written = 0;
  const uint32_t handedOver = HandOver(out, written);  // Also after a failure, as the text was written so far.
  SIP_TRY(result);
  SIP_TRY(handedOver);
  length = written;
  if (length < output.ulLen) output.pcData[length] = '\0';
  return kSdpOk;
}

}  // namespace

uint32_t SdpEncodePduSet(uint16_t instance, SdpPduSet& set, char*& buffer, uint16_t& length) {
  const SdpCfg* cfg = FindInstance(instance);
  if (cfg == nullptr) return kSdpBadArgument;
  SdpBuffer output = {buffer, length};
  length = 0;
  if (buffer == nullptr) {
    output = {static_cast<char*>(cfg->stCallbacks.pfnAlloc(cfg->usEncodeBufferSize)), cfg->usEncodeBufferSize};
    if (output.pcData == nullptr) return kSdpNoMemory;
  }
  const uint32_t result = Encode(set, output, length);
  if (result == kSdpOk) {
    buffer = output.pcData;
  } else if (buffer == nullptr) {
    cfg->stCallbacks.Release(output.pcData);
  }
  return result;
}
