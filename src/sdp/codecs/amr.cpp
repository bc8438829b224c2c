// AMR and AMR-WB (RFC 4867). They differ in their highest mode and in their failure codes.
#include <algorithm>

#include "sdp/codecs/audio.h"
#include "sdp/codecs/parameters.h"
#include "sdp/core/pdu.h"

using namespace sdp;

namespace {

constexpr uint32_t kBadMode = 0xA900;
constexpr uint32_t kBadWideMode = 0xA90A;
constexpr uint32_t kNarrowDecode = 0xA914;
constexpr uint32_t kWideDecode = 0xA928;
constexpr uint32_t kNotAmr = 0xA93C;
constexpr uint32_t kNotAmrCause = 0x2700;
constexpr uint32_t kWideUnknownNotSet = 0xAA00;
constexpr uint32_t kNarrowUnknownNotSet = 0xAA01;
// The tables add small offsets to this base for both codecs, so unlike failures can share a code:
// kEncode + 3 is 0xAA0D and stands for several of the plain numbers.
constexpr uint32_t kEncode = 0xAA0A;
constexpr uint32_t kNoList = 0xAA1E;
constexpr uint32_t kLastNarrowMode = 7;
constexpr uint32_t kLastWideMode = 8;

// An instance that keeps unknown words takes any byte.
uint32_t ReadSmallNumber(SdpCursor& in, const Param& row, uint32_t& number) {
  // Elsewhere the row's own maximum holds: 1 for a flag, 7 or 8 for a mode. So "crc=2" fails in a
  // strict instance and is read as 2 in one that keeps unknown words.
  return SdpCursorReadUlRange(in, SdpBase::Decimal, 0, in.stCtx.bKeepUnknown ? UINT8_MAX : row.stForm.ulMax, number);
}

// A flag without a value is set.
uint32_t ReadFlag(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  // The default is stored before "=" is looked for: "octet-align" alone gives 1, and
  // "octet-align=0" overwrites it with 0.
  param.ulNumber = 1;
  if (in.Accept('=')) SDP_STEP(in, row.ulDecodeCode, ReadSmallNumber(in, row, param.ulNumber));
  return kSdpOk;
}

// Collects at most kSdpMaxListItems modes in param.stNumbers. The bound on a mode comes from the
// row, so one reader serves both codecs and codec.usCodec matters just for the code of a failure.
uint32_t ReadModeSet(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  const auto readMode = [&](size_t, uint32_t& mode) { return ReadSmallNumber(in, row, mode); };
  SDP_STEP(in, row.ulDecodeCode, in.Expect('='));
  SDP_STEP(in, codec.usCodec == fmtp::kAmr ? kBadMode : kBadWideMode,
           ReadNumberList<kSdpMaxListItems>(in, param.stNumbers, readMode));
  return kSdpOk;
}

// Builds the rows of one codec at compile time. Decode codes count from the codec's own base,
// encode codes from kEncode. The caller passes the decode code of int-delay because the codecs
// place it differently: 0xA914 + 2 = 0xA916 for AMR, shared with the other plain numbers, but
// 0xA928 + 4 = 0xA92C for AMR-WB.
constexpr auto ParamsOf(uint32_t decode, uint32_t intDelayDecode, uint32_t lastMode) {
  constexpr ValueForm kFlag = form::Numeric(0, 1, ReadFlag);
  constexpr ValueForm kNumber = form::Numeric();
  return std::to_array<Param>({
      {amr::kOctetAlign, "octet-align", kFlag, decode + 1, kEncode + 2},
      {amr::kModeSet, "mode-set", form::Numbers(ReadModeSet, 0, lastMode), decode + 3, kEncode + 4},
      {amr::kModeChangePeriod, "mode-change-period", kNumber, decode + 2, kEncode + 3},
      {amr::kModeChangeNeighbor, "mode-change-neighbor", kFlag, decode + 1, kEncode + 2},
      {amr::kCrc, "crc", kFlag, decode + 1, kEncode + 2},
      {amr::kRobustSorting, "robust-sorting", kFlag, decode + 1, kEncode + 2},
      {amr::kInterleaving, "interleaving", kNumber, decode + 2, kEncode + 3},
      {amr::kChannels, "channels", kNumber, decode + 2, kEncode + 3},
      {amr::kIntDelay, "int-delay", kNumber, intDelayDecode, kEncode + 5},
      {amr::kModeChangeCapability, "mode-change-capability", kNumber, decode + 2, kEncode + 3},
      {amr::kMaxRed, "max-red", kNumber, decode + 2, kEncode + 3},
  });
}

// What the codecs have in common is fixed here, and what differs is an argument. The result only
// views params, so that array must outlive it, as the two constants below do.
constexpr ParamCodec CodecOf(uint16_t codec, std::span<const Param> params, uint32_t badName, uint32_t badText,
                             uint32_t unknownNotSet) {
  return {
      .usCodec = codec,
      .enNames = SdpTable::AmrParam,
      .params = params,
      .stOther = OtherParam(badText, kEncode + 6, form::kLooseText),
      .ulNameClass = chars::kByteString,
      .stNameEnds = "=;\r\n",
      .ulBadName = badName,
      .ulNameNotWritten = kEncode,
      .ulUnknownNotSet = unknownNotSet,
      .ulEmptyTextNotSet = kSdpBadArgument,
  };
}

constexpr auto kNarrowParams = ParamsOf(kNarrowDecode, kNarrowDecode + 2, kLastNarrowMode);
constexpr auto kWideParams = ParamsOf(kWideDecode, kWideDecode + 4, kLastWideMode);
constexpr ParamCodec kNarrow =
    CodecOf(fmtp::kAmr, kNarrowParams, kNarrowDecode, kNarrowDecode + 4, kNarrowUnknownNotSet);
// Bad text takes offset 5 here and 4 in kNarrow, since 4 already belongs to int-delay in the wide
// table.
constexpr ParamCodec kWide = CodecOf(fmtp::kAmrWb, kWideParams, kWideDecode, kWideDecode + 5, kWideUnknownNotSet);

// The list may be folded with a backslash and, where unknown words are kept, may end in ";".
uint32_t DecodeItem(SdpCursor& in, const ParamCodec& codec, SdpFmtpParam& param) {
  in.SkipBlanks();
  SdpCursorSkipContinuation(in);
  SIP_TRY(DecodeParam(in, codec, param));
  // Something must follow a parameter, at least a line end, so text that stops right behind it is
  // refused.
  if (in.AtEnd()) return Fail(in, codec.ulBadWhole + 1, kSdpEndOfText);
  // A ";" with more behind it separates two parameters and is put back for the caller, which
  // splits the list. One at the line's end, as in "crc=1;", stays consumed, and control goes on to
  // the backslash test, because the parameter is then the last on its line.
  if (in.stCtx.bKeepUnknown && in.Accept(';') && !in.AtLineEnd()) return SdpCursorBack(in, 1);
  // Written back last on its line, a lone backslash would fold the next line into this one.
  const bool folds =
      param.usId == kSdpUnknownToken && param.enKind == SdpValueKind::Text && std::string_view(param.stText) == "\\";
  return folds && in.AtLineEnd() ? Fail(in, codec.ulBadWhole, kSdpBadSyntax) : kSdpOk;
}

uint32_t DecodeAmr(SdpCursor& in, SdpFmtp& record) {
  // The record already names its codec, which picks the table, so one decoder is registered for
  // both. AMR-WB+ has no table of its own and is tied to the wide one in SdpRegAmr.
  if (record.usCodec != fmtp::kAmr && record.usCodec != fmtp::kAmrWb) return Fail(in, kNotAmr, kNotAmrCause);
  const ParamCodec& codec = record.usCodec == fmtp::kAmr ? kNarrow : kWide;
  const auto decode = [&codec](SdpCursor& from, SdpFmtpParam& param) { return DecodeItem(from, codec, param); };
  return DecodeFmtpItems<SdpFmtpParam>(in, record, {" ;", " "}, decode);
}

uint32_t EncodeAmr(const SdpFmtp& record, SdpCursor& out) {
  // EncodeParams is reached only with a list present. It gets kNarrow for AMR-WB too, as both
  // tables have the same names and encode codes.
  SDP_CHECK(out, kNoList, record.pvValue != nullptr);
  return EncodeParams(kNarrow, record, out);
}

uint32_t AddAmrParam(SdpPdu& pdu, uint16_t media, uint16_t index, const ParamCodec& codec, const SdpFmtpParam& param,
                     uint16_t* position) {
  if (param.usId == amr::kModeSet && param.enKind == SdpValueKind::Record) {
    const std::span<const uint32_t> modes = param.stNumbers.View();
    // The empty row must be refused first: max_element would return its end, which cannot be
    // dereferenced.
    if (modes.empty() || modes.size() > kSdpMaxListItems) return kSdpBadArgument;
    if (*std::max_element(modes.begin(), modes.end()) > (KeepsUnknown(pdu) ? UINT8_MAX : kLastWideMode))
      return kBadMode;
  }
  return AddParam(pdu, media, index, codec, param, position);
}

}  // namespace

uint32_t SdpRegAmr(SdpCase letterCase) {
  // The first failure ends the registration, so if the words cannot be registered, neither codec
  // is.
  SIP_TRY(RegisterWords(SdpTable::Encoding,
                        {{"AMR", encoding::kAmr}, {"AMR-WB", encoding::kAmrWb}, {"AMR-WB+", encoding::kAmrWbPlus}},
                        letterCase));
  SIP_TRY(RegisterParamCodec<kNarrow, DecodeAmr, EncodeAmr>(letterCase, {encoding::kAmr}));
  return RegisterParamCodec<kWide, DecodeAmr, EncodeAmr>(letterCase, {encoding::kAmrWb, encoding::kAmrWbPlus});
}

uint32_t SdpSetMediaAttrFmtpAmrParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position) {
  return AddAmrParam(pdu, media, index, kNarrow, param, position);
}

uint32_t SdpSetMediaAttrFmtpAmrWbParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                       uint16_t* position) {
  return AddAmrParam(pdu, media, index, kWide, param, position);
}
