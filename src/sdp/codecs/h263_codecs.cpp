/*
 * Reads and writes the a=fmtp parameters of H.263 through two tables, one for the plain form and
 * one shared by H263-1998 and H263-2000, whose rows pair an id and a name with a value form and
 * error codes. Both decoders put a head item at index 0 of the record's list before they add
 * parameters, and both encoders count on finding it there. In the plain form the head also
 * remembers how the groups were separated, or gives way to a lone update command. SdpRegH263
 * registers the names, then ties the decode and encode pairs to their codec ids.
 */
#include "sdp/codecs/h263_codecs.h"

namespace sdp {
namespace {

// Bases of the error codes. A row or check adds its step, so the picture size rows of the plain
// form carry 0x2D00 + 2 = 0x2D02. The bases lie 0x100 apart, which leaves steps up to 255 before
// one range runs into the next.
constexpr uint32_t kDecode = 0x2D00;
constexpr uint32_t kEncode = 0x2E00;
constexpr uint32_t kPlusDecode = 0x2F00;
constexpr uint32_t kPlusEncode = 0x3000;

constexpr uint16_t kStaticPayloadType = 34;
constexpr size_t kMostListValues = 32;
// The two forms differ here: a plain MPI may be 0 to 99, one of the later form 1 to 32.
constexpr uint32_t kLargestMpi = 99;
constexpr uint32_t kLargestPlusMpi = 32;
constexpr uint32_t kLargestSide = 9999;
constexpr uint32_t kSideMultiple = 4;
constexpr uint32_t kLargestBpp = 65536;
constexpr uint32_t kLargestDivisor = 127;
constexpr uint32_t kLargestClockMpi = 2048;
constexpr uint32_t kWholeClockFactor = 1000;
constexpr uint32_t kNtscClockFactor = 1001;

uint32_t ReadInRange(SdpCursor& in, uint32_t min, uint32_t max, uint32_t& value) {
  return SdpCursorReadUlRange(in, SdpBase::Decimal, min, max, value);
}

// Copies the numbers by way of the cursor's pool, because the readers that call this pass arrays
// on their own stack, which are gone once they return.
uint32_t Store(SdpCursor& in, std::span<const uint32_t> values, SdpFmtpParam& param) {
  param.enKind = SdpValueKind::Record;
  return CopyRecord(in.Pool(), param.stNumbers, SdpNumbers::Of(values));
}

// The fixed-size writers ask this before they index pulValues, since a shorter record would be
// read past its end.
bool Holds(const SdpFmtpParam& param, size_t count) {
  return param.enKind == SdpValueKind::Record && param.stNumbers.usCount == count;
}

uint32_t ReadNothing(SdpCursor&, const ParamCodec&, const Param&, SdpFmtpParam&) { return kSdpOk; }
uint32_t WriteNothing(const Param&, const SdpFmtpParam&, SdpCursor&) { return kSdpOk; }

// The row's limits bound each number, so K with Modes(4) takes 1 to 4 and refuses 0 and 5. A
// missing "=" and a bad number report the same code.
uint32_t ReadList(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  const auto read = [&](size_t, uint32_t& value) { return ReadInRange(in, row.stForm.ulMin, row.stForm.ulMax, value); };
  SDP_STEP(in, row.ulDecodeCode, in.Expect('='));
  SDP_STEP(in, row.ulDecodeCode, ReadNumberList<kMostListValues>(in, param.stNumbers, read));
  return kSdpOk;
}

// "=" <width> ":" <height>
uint32_t ReadAspectRatio(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  // Each step counts its own code from the row's: the plain PAR starts at kDecode + 9, so a
  // missing colon gives + 10 and a bad height + 11. The codes of neighbouring rows must leave room
  // for such runs.
  uint32_t ratio[kAspectRatioValues] = {};
  SDP_STEP(in, row.ulDecodeCode, SdpH26xReadEqNum(in, 0, UINT8_MAX, ratio[0]));
  SDP_STEP(in, row.ulDecodeCode + 1, in.Expect(':'));
  SDP_STEP(in, row.ulDecodeCode + 2, ReadInRange(in, 0, UINT8_MAX, ratio[1]));
  return Store(in, ratio, param);
}

uint32_t WriteAspectRatio(const Param&, const SdpFmtpParam& param, SdpCursor& out) {
  if (!Holds(param, kAspectRatioValues)) return kSdpBadSyntax;
  return Write(out, '=', param.stNumbers.pulValues[0], ':', param.stNumbers.pulValues[1]);
}

constexpr ValueForm kAspectRatio = form::Numbers(ReadAspectRatio, 0, UINT8_MAX, WriteAspectRatio);
constexpr ValueForm kNameOnly = form::Numeric(0, 0, ReadNothing, WriteNothing);
constexpr ValueForm kBareAnnex = form::Numbers(ReadNothing, 0, 0, WriteNothing);
constexpr ValueForm Modes(uint32_t last) { return form::Numbers(ReadList, 1, last); }

// Has to run before a parameter is added, so that the head takes index 0; the loops over
// parameters start at 1 for this reason.
uint32_t AddHead(SdpCursor& in, SdpFmtp& record, SdpList<SdpFmtpParam>*& list) {
  SIP_TRY(GetOrCreateValue(in.Pool(), record, list));
  return SdpListSetCopy(in.Pool(), *list, H263Head());
}

// The plain form.

uint32_t MatchKeyword(SdpCursor& in, std::string_view keyword) {
  // YMAX and MPI belong to the value of XMAX, although what stands before them also separates list
  // items. Taking that separator here keeps the three numbers in one parameter; left to the list
  // decoder, YMAX would be looked up as a parameter name.
  if (!in.Accept(';')) in.SkipBlanks();
  return SdpCursorMatchStr(in, SdpCase::Ignore, keyword);
}

// "=" <x> " YMAX=" <y> " MPI=" <mpi>
uint32_t ReadXmax(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  // "XMAX=320 YMAX=240 MPI=2" is stored as {320, 240, 2}, the order in which WriteXmax takes the
  // numbers. Unlike in ReadCustom, the sides need not be multiples of four.
  uint32_t size[kCustomSizeValues] = {};
  SDP_STEP(in, row.ulDecodeCode, SdpH26xReadEqNum(in, 0, kLargestSide, size[0]));
  SDP_STEP(in, row.ulDecodeCode + 1, MatchKeyword(in, "YMAX"));
  SDP_STEP(in, row.ulDecodeCode + 2, SdpH26xReadEqNum(in, 0, kLargestSide, size[1]));
  SDP_STEP(in, row.ulDecodeCode + 3, MatchKeyword(in, "MPI"));
  SDP_STEP(in, row.ulDecodeCode + 4, SdpH26xReadEqNum(in, 0, kLargestMpi, size[2]));
  return Store(in, size, param);
}

// The parts are joined by blanks even when they were read with semicolons between them.
uint32_t WriteXmax(const Param&, const SdpFmtpParam& param, SdpCursor& out) {
  if (!Holds(param, kCustomSizeValues)) return kSdpBadSyntax;
  const uint32_t* size = param.stNumbers.pulValues;
  return SdpCursorPrintf(out, "=%u YMAX=%u MPI=%u", size[0], size[1], size[2]);
}

// HRD may stand without a value: if no "=" follows the name, nothing is consumed and the text
// stays as it was.
uint32_t ReadHrd(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  return in.Peek() == '=' ? ReadTextInTwoSteps(in, codec, row, param) : kSdpOk;
}

// Empty text stands for a bare HRD, so the value writer is not called and the name is left alone.
uint32_t WriteHrd(const Param& row, const SdpFmtpParam& param, SdpCursor& out) {
  return param.stText.ulLen != 0 ? WriteValue(row, param, out) : kSdpOk;
}

constexpr ValueForm kMpi = form::H26xNumber(0, kLargestMpi);

// An annex is by default a bare name with decode step 21; those with modes pass their own form and
// step. All share one encode code.
constexpr Param Annex(uint16_t id, std::string_view name, ValueForm valueForm = kBareAnnex, uint32_t step = 21) {
  return {id, name, valueForm, kDecode + step, kEncode + 14};
}

// Output order comes from the ids, not from the order of these rows: GroupOf and ClassOf compare
// id ranges, so a new id must fit those ranges as well as get a row here.
constexpr Param kParams[] = {
    {h263::kSqcif, "SQCIF", kMpi, kDecode + 2, kEncode + 4},
    {h263::kQcif, "QCIF", kMpi, kDecode + 2, kEncode + 4},
    {h263::kCif, "CIF", kMpi, kDecode + 2, kEncode + 4},
    {h263::kCif4, "CIF4", kMpi, kDecode + 2, kEncode + 4},
    {h263::kCif16, "CIF16", kMpi, kDecode + 2, kEncode + 4},
    {h263::kXmax, "XMAX", form::Numbers(ReadXmax, 0, kLargestSide, WriteXmax), kDecode + 3, kEncode + 5},
    {h263::kPar, "PAR", kAspectRatio, kDecode + 9, kEncode + 8},
    {h263::kCpcf, "CPCF", form::Text(chars::kByteString, ReadTextInTwoSteps), kDecode + 12, kEncode + 10},
    {h263::kMaxBr, "MaxBR", form::H26xNumber(0, UINT32_MAX), kDecode + 14, kEncode + 11},
    {h263::kBpp, "BPP", form::H26xNumber(0, kLargestBpp), kDecode + 15, kEncode + 11},
    {h263::kHrd, "HRD", {SdpValueKind::Text, ReadHrd, WriteHrd}, kDecode + 12, kEncode + 10},
    Annex(h263::kD, "D", Modes(2), 17),
    Annex(h263::kE, "E"),
    Annex(h263::kF, "F"),
    Annex(h263::kG, "G"),
    Annex(h263::kI, "I"),
    Annex(h263::kJ, "J"),
    Annex(h263::kK, "K", Modes(4), 18),
    Annex(h263::kL, "L", Modes(7), 19),
    Annex(h263::kM, "M"),
    Annex(h263::kN, "N", Modes(4), 18),
    Annex(h263::kO, "O", Modes(3), 20),
    Annex(h263::kP, "P"),
    Annex(h263::kQ, "Q"),
    Annex(h263::kR, "R"),
    Annex(h263::kS, "S"),
    Annex(h263::kT, "T"),
    {h263::kIUpdate, "I-UPDATE", form::kLooseText, kDecode + 27, kEncode + 17},
    {h263::kGobUpdate, "GOB-UPDATE", form::kLooseText, kDecode + 27, kEncode + 19},
    {h263::kPlus, "Plus", form::kLooseText, kDecode + 27, kEncode + 2},
    {h263::kInterlaced, "Interlaced", kNameOnly, kDecode + 16, kEncode + 7},
};

// The order in which the groups are written.
enum class Group { Pictures, General, Annexes, None };

// Pictures is also the fallback for ids that no other test claims, such as kPlus. The head (33)
// lands there too, which is how Encode tells an ordinary list from a lone command, the only case
// that yields None.
Group GroupOf(uint16_t type) {
  if (type == h263::kIUpdate || type == h263::kGobUpdate) return Group::None;
  if (IsH263Annex(type)) return Group::Annexes;
  return (type >= h263::kPar && type <= h263::kHrd) || type == h263::kInterlaced ? Group::General : Group::Pictures;
}

// The decoder tells the groups apart by their ids alone.
Group ClassOf(uint16_t type) {
  // Not interchangeable with GroupOf: kInterlaced (31) lies above kD and so counts as an annex
  // here, but as a general parameter when written.
  return type < h263::kPar ? Group::Pictures : type < h263::kD ? Group::General : Group::Annexes;
}

uint32_t DecodeItem(SdpCursor& in, SdpFmtpParam& param) {
  SIP_TRY(DecodeParam(in, kH263Codec, param));
  const bool typed = (param.usId >= h263::kSqcif && param.usId <= h263::kT) || param.usId == h263::kInterlaced;
  // Must follow DecodeParam, which moves the cursor to the character after the parameter. Whatever
  // follows other than "/" sets the flag, the end of the line included; that does no harm, as
  // HasSpacedGroups never looks at the flag of the last item.
  param.bEndsGroup = typed && in.Peek() != '/';
  return kSdpOk;
}

// Only a change of class between neighbours counts. "CIF=1 PAR=12:11" gives true, since CIF ends
// without "/" and a general parameter follows. "CIF=1 QCIF=2/F" gives false: the blank stands
// between two pictures, and the change to an annex is marked by "/".
bool HasSpacedGroups(const SdpList<SdpFmtpParam>& list) {
  for (uint16_t i = 1; i + 1 < list.usCount; ++i) {
    if (list[i].bEndsGroup && ClassOf(list[i].usId) != ClassOf(list[i + 1].usId)) return true;
  }
  return false;
}

// "=" <first> "," <second>
uint32_t ReadGobUpdate(SdpCursor& in, SdpFmtpParam& command) {
  // "GOB-UPDATE=3,5" becomes the record {3, 5}. The id was already set by Decode, so only the kind
  // and the numbers are filled in here.
  uint32_t numbers[2] = {};
  SDP_STEP(in, kDecode + 22, SdpH26xReadEqNum(in, 0, UINT16_MAX, numbers[0]));
  SDP_STEP(in, kDecode + 23, in.Expect(','));
  SDP_STEP(in, kDecode + 24, ReadInRange(in, 0, UINT16_MAX, numbers[1]));
  return Store(in, numbers, command);
}

uint32_t Decode(SdpCursor& in, SdpFmtp& record) {
  SdpList<SdpFmtpParam>* list = nullptr;
  SIP_TRY(AddHead(in, record, list));
  SdpFmtpParam& head = (*list)[0];
  // Kept so that the first name can be looked at and then read again as an ordinary item.
  const uint16_t start = in.usOffset;
  SdpToken first{};
  SDP_STEP(in, kDecode + 28,
           SdpDecodeToken(in, kH263Codec.ulNameClass, kH263Codec.stNameEnds, kH263Codec.enNames, SdpUnknown::ByOption,
                          first));
  if (GroupOf(first.usId) == Group::None) {
    // The command takes the head's place and the list stays at one item, the shape that Encode
    // demands of a command.
    head = SdpFmtpParam::Bare(first.usId);
    return first.usId == h263::kGobUpdate ? ReadGobUpdate(in, head) : kSdpOk;
  }
  // Without this step back the first parameter would lose its name, as the list decoder would
  // start behind it.
  in.usOffset = start;
  SIP_TRY(SdpDecodeList(in, *list, {" ", ";", "/"}, DecodeItem));
  // Set only now, because the separator of the groups shows itself only between neighbours of the
  // finished list.
  head = H263Head(HasSpacedGroups(*list));
  return kSdpOk;
}

// Goes over the list once per group, so parameters come out sorted by group but keep their order
// within it. With a head of 0, the items F, CIF=1, QCIF=2 are written as "CIF=1 QCIF=2/F".
uint32_t EncodeGroups(const SdpList<SdpFmtpParam>& list, SdpCursor& out) {
  const char betweenGroups = list[0].ulNumber != 0 ? ' ' : '/';
  uint16_t written = 0;
  for (const Group group : {Group::Pictures, Group::General, Group::Annexes}) {
    // The first item of a group gets the group separator, later ones a blank, so this is reset for
    // each group.
    char separator = betweenGroups;
    for (uint16_t i = 1; i < list.usCount; ++i) {
      if (GroupOf(list[i].usId) != group) continue;
      // The count runs across groups, so the very first item has no separator before it even if
      // the earlier groups are empty.
      if (written++ > 0) SIP_TRY(Put(out, separator));
      SIP_TRY(EncodeParam(kH263Codec, list[i], out));
      separator = ' ';
    }
  }
  // An update command behind the head belongs to no group and is skipped by all three passes. A
  // head, CIF and I-UPDATE give written = 1, and 1 + 1 is not 3, so encoding fails instead of
  // dropping the command silently.
  SDP_CHECK(out, kEncode + 26, written + 1 == list.usCount);
  return kSdpOk;
}

uint32_t Encode(const SdpFmtp& record, SdpCursor& out) {
  const SdpList<SdpFmtpParam>& list = ItemsOf<SdpFmtpParam>(record);
  // An empty list writes nothing and succeeds; the lines below may then read list[0].
  if (list.usCount == 0) return kSdpOk;
  if (GroupOf(list[0].usId) != Group::None) return EncodeGroups(list, out);
  SDP_CHECK(out, list[0].usId == h263::kIUpdate ? kEncode + 16 : kEncode + 18, list.usCount == 1);
  return EncodeParam(kH263Codec, list[0], out);
}

// H263-1998 and H263-2000.

uint32_t WritePlusMpi(const Param& row, const SdpFmtpParam& param, SdpCursor& out) {
  return SdpH26xPrintEqNum(row.stForm.ulMin, row.stForm.ulMax, param.ulNumber, out);
}

// "=" <x> "," <y> "," <mpi>
uint32_t ReadCustom(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  uint32_t size[kCustomSizeValues] = {};
  SDP_STEP(in, row.ulDecodeCode, SdpH26xReadEqNum(in, 0, UINT16_MAX, size[0]));
  // A width of 352 passes; 354 leaves a remainder of 2 and fails with the row's code + 1. The
  // height is held to the same rule.
  SDP_CHECK(in, row.ulDecodeCode + 1, size[0] % kSideMultiple == 0);
  SDP_STEP(in, row.ulDecodeCode + 2, in.Expect(','));
  SDP_STEP(in, row.ulDecodeCode + 3, ReadInRange(in, 0, UINT16_MAX, size[1]));
  SDP_CHECK(in, row.ulDecodeCode + 4, size[1] % kSideMultiple == 0);
  SDP_STEP(in, row.ulDecodeCode + 5, in.Expect(','));
  SDP_STEP(in, row.ulDecodeCode + 6, ReadInRange(in, 1, kLargestPlusMpi, size[2]));
  return Store(in, size, param);
}

// A value with a comma is the list of RFC 4629; any other is kept as text.
uint32_t ReadClock(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  // Looks ahead without consuming, and only as far as this value goes. In
  // "CPCF=30;CUSTOM=352,288,2" the commas belong to CUSTOM, so CPCF is still read as text.
  const std::string_view value = in.Rest().substr(0, in.Rest().find_first_of(" \t;\r\n"));
  if (value.find(',') == value.npos) return ReadTextInTwoSteps(in, codec, row, param);
  const auto read = [&in](size_t place, uint32_t& number) {
    SIP_TRY(ReadNumber(in, number));
    return IsClockValue(place, number) ? kSdpOk : kSdpOutOfRange;
  };
  // The row declares text, so the list branch has to change the kind itself.
  param.enKind = SdpValueKind::Record;
  SDP_STEP(in, kPlusDecode + 16, in.Expect('='));
  SDP_STEP(in, kPlusDecode + 16, ReadNumberList<kMostListValues>(in, param.stNumbers, read));
  return kSdpOk;
}

constexpr ValueForm kPlusMpi = form::Numeric(1, kLargestPlusMpi, ReadH26xNumber, WritePlusMpi);

// The ids are those of h263plus and overlap with the plain ones: 6 is F here but XMAX in kParams.
// An id means something only together with its codec.
constexpr Param kPlusParams[] = {
    {h263plus::kSqcif, "SQCIF", kPlusMpi, kPlusDecode + 2, kPlusEncode + 2},
    {h263plus::kQcif, "QCIF", kPlusMpi, kPlusDecode + 2, kPlusEncode + 2},
    {h263plus::kCif, "CIF", kPlusMpi, kPlusDecode + 2, kPlusEncode + 2},
    {h263plus::kCif4, "CIF4", kPlusMpi, kPlusDecode + 2, kPlusEncode + 2},
    {h263plus::kCif16, "CIF16", kPlusMpi, kPlusDecode + 2, kPlusEncode + 2},
    {h263plus::kCustom, "CUSTOM", form::Numbers(ReadCustom, 0, UINT16_MAX), kPlusDecode + 3, kPlusEncode + 3},
    {h263plus::kF, "F", form::kH26xFlag, kPlusDecode + 11, kPlusEncode + 4},
    {h263plus::kI, "I", form::kH26xFlag, kPlusDecode + 11, kPlusEncode + 4},
    {h263plus::kJ, "J", form::kH26xFlag, kPlusDecode + 11, kPlusEncode + 4},
    {h263plus::kT, "T", form::kH26xFlag, kPlusDecode + 11, kPlusEncode + 4},
    {h263plus::kHrd, "HRD", form::kH26xFlag, kPlusDecode + 11, kPlusEncode + 4},
    {h263plus::kInterlace, "INTERLACE", form::kH26xFlag, kPlusDecode + 11, kPlusEncode + 4},
    {h263plus::kK, "K", Modes(4), kPlusDecode + 12, kPlusEncode + 5},
    {h263plus::kN, "N", Modes(4), kPlusDecode + 12, kPlusEncode + 5},
    {h263plus::kP, "P", Modes(4), kPlusDecode + 12, kPlusEncode + 5},
    {h263plus::kPar, "PAR", kAspectRatio, kPlusDecode + 13, kPlusEncode + 6},
    {h263plus::kCpcf, "CPCF", form::Text(chars::kByteString, ReadClock), kPlusDecode + 17, kPlusEncode + 7},
    {h263plus::kBpp, "BPP", form::H26xNumber(0, kLargestBpp), kPlusDecode + 19, kPlusEncode + 10},
    {h263plus::kInterlaced, "Interlaced", kNameOnly, kPlusDecode, kPlusEncode},
    {h263plus::kProfile, "PROFILE", form::H26xNumber(0, 10), kPlusDecode + 20, kPlusEncode + 11},
    {h263plus::kLevel, "LEVEL", form::H26xNumber(0, 100), kPlusDecode + 21, kPlusEncode + 11},
};

uint32_t DecodePlus(SdpCursor& in, SdpFmtp& record) {
  SdpList<SdpFmtpParam>* list = nullptr;
  SIP_TRY(AddHead(in, record, list));
  return DecodeParams(in, kH263PlusCodec, record);
}

uint32_t EncodePlus(const SdpFmtp& record, SdpCursor& out) {
  // A record without a value is an error here, whereas the plain Encode accepts an empty list.
  SDP_CHECK(out, kPlusEncode + 20, record.pvValue != nullptr);
  const SdpList<SdpFmtpParam>& list = ItemsOf<SdpFmtpParam>(record);
  for (uint16_t i = 1; i < list.usCount; ++i) {
    const SdpFmtpParam& param = list[i];
    // kCif16 (21) is the highest id of this form, so an id added above it would count as untyped
    // until this bound moves.
    const bool untyped = param.usId == kSdpUnknownToken || param.usId > h263plus::kCif16;
    SDP_CHECK(out, kPlusEncode + 1, !(untyped && out.stCtx.bKeepUnknown && param.stText.ulLen == 0));
    if (i > 1) SIP_TRY(Put(out, ';'));
    SIP_TRY(EncodeParam(kH263PlusCodec, param, out));
  }
  return kSdpOk;
}

// Rows are told apart by id, so a repeated one stops the build.
static_assert(HasUniqueIds(kParams) && HasUniqueIds(kPlusParams));

// Both versions are coded with the names of the later one, which adds INTERLACE.
uint32_t RegisterNames() {
  SIP_TRY(RegisterParamNames(kH263Codec));
  for (const Param& row : kPlusParams) {
    if (row.usId != h263plus::kInterlace) SIP_TRY(RegisterWord(SdpTable::H263v1998Param, {row.name, row.usId}));
  }
  SIP_TRY(RegisterParamNames(kH263PlusCodec));
  return RegisterWords(
      SdpTable::Encoding,
      {{"H263", encoding::kH263}, {"H263-1998", encoding::kH263v1998}, {"H263-2000", encoding::kH263v2000}});
}

}  // namespace

// "/" and ";" end a name as well as a value, because an annex may have no "=" at all: in "F/G" the
// name is just F.
constinit const ParamCodec kH263Codec = {
    .usCodec = fmtp::kH263,
    .enNames = SdpTable::H263Param,
    .params = kParams,
    .stOther = OtherParam(kDecode + 27, kEncode + 29, form::kLooseText),
    .stNameEnds = "= ;/\r\n",
    .stValueEnds = " ;/\r\n",
    .ulBadName = kDecode + 26,
    .ulUnknownName = kDecode + 26,
    .ulBadWhole = kDecode + 27,
    .ulNameNotWritten = kEncode,
    .ulWholeNotWritten = kEncode + 30,
    .ulUnknownNotWritten = kEncode + 27,
};

// Here "/" ends neither names nor values, as this form has no groups.
constinit const ParamCodec kH263PlusCodec = {
    .usCodec = fmtp::kH263v2000,
    .enNames = SdpTable::H263v2000Param,
    .params = kPlusParams,
    .stOther = OtherParam(kPlusDecode + 24, kPlusEncode + 12, form::kLooseText),
    .ulNameClass = chars::kAlphanumeric,
    .stNameEnds = "= ;\r\n",
    .stValueEnds = until::kSpaceSemicolonOrLineEnd,
    .ulBadName = kPlusDecode,
    .ulUnknownName = kPlusDecode + 22,
    .ulBadWhole = kPlusDecode + 24,
    .ulNameNotWritten = kPlusEncode,
    .ulWholeNotWritten = kPlusEncode + 13,
    .ulUnknownNotWritten = kPlusEncode + 10,
};

// Places count from 0: a divisor of 1 to 127, then exactly 1000 or 1001, then MPIs of 0 to 2048.
// So 128 fails in place 0, and 1002 in place 1.
bool IsClockValue(size_t place, uint32_t value) {
  if (place == 0) return value >= 1 && value <= kLargestDivisor;
  if (place == 1) return value == kWholeClockFactor || value == kNtscClockFactor;
  return value <= kLargestClockMpi;
}

}  // namespace sdp

uint32_t SdpRegH263() {
  using namespace sdp;
  SIP_TRY(RegisterNames());
  // Only the static payload type has the plain form: a dynamic one named "H263" keeps its parameters as text.
  SIP_TRY(SdpAddPtCodecMap(kStaticPayloadType, fmtp::kH263));
  SIP_TRY(RegisterFmtpCodec(Codec<Decode, Encode>(fmtp::kH263), {}));
  SIP_TRY(RegisterFmtpCodec(Codec<DecodePlus, EncodePlus>(fmtp::kH263v1998), {encoding::kH263v1998}));
  return RegisterFmtpCodec(Codec<DecodePlus, EncodePlus>(fmtp::kH263v2000), {encoding::kH263v2000});
}
