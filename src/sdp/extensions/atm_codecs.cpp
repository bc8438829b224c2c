// The grammars of the ATM attributes (RFC 3108, section 5.6) and the table of their codecs.
#include "sdp/extensions/atm_fields.h"

namespace sdp {
namespace {

constexpr SdpBase kAuto = SdpBase::Automatic;
constexpr SdpBase kDec = SdpBase::Decimal;
constexpr SdpBase kHex = SdpBase::Hex;
// A profile type ends at a space or at a colon, because the organisation follows the type with no
// space between them.
constexpr SdpCharSet kTypeEnds = " :";
constexpr SdpTable kOnOff = SdpTable::AtmOnOff;
constexpr SdpTable kDirection = SdpTable::AtmDirection;
// Passed for a Choice, Word or Text field that ends its attribute. The sized numbers, plain
// numbers and bytes that end other records go without it.
constexpr AtmPlace kLast = AtmPlace::Last;

// Capability, for example, decodes with codes from 0x6100 and encodes with codes from 0x6200, just
// below the 0x6300 of the next attribute. More than 0x100 codes in one direction would run into
// the next range.
constexpr uint32_t kEncodeOffset = 0x100;  // From an attribute's decode codes to its encode codes.
constexpr uint32_t kSilenceDecode = 0x9700;
constexpr uint32_t kProfileDecode = 0x9D00;
// Applied to the lower channel id only; the upper one is bounded through the comparison of the
// two.
constexpr uint32_t kLowestChannelId = 8;
constexpr uint32_t kLoudestNoise = 127;
constexpr uint32_t kFewestElementDigits = 2;
// Counts digits, not octets: 512 digits are 256 octets.
constexpr uint32_t kMostElementDigits = 512;

// Each Describe overload lists the fields of one record in text order, and that one list serves
// reading and writing, hence the reference that is not const. GrammarOf picks the overload by
// record type; qosClass has no struct of its own and uses the bare number. The functions return
// nothing, so every status stays in f.
void Describe(AtmFields& f, SdpSizedNum& qosClass) { f.Sized(qosClass, kDec, UINT8_MAX); }

void Describe(AtmFields& f, SdpAtmCapability& r) {
  f.Word(r.stCategory, SdpTable::AtmServiceCategory).Sized(r.stSubtype, kDec, UINT8_MAX);
}

void Describe(AtmFields& f, SdpAtmBcob& r) {
  f.Plain(r.usBearerClass, kAuto, UINT8_MAX).EncodeStep(1).Choice(r.usEndToEndTiming, kOnOff, kLast).FallBack(3);
}

void Describe(AtmFields& f, SdpAtmQosParms& r) {
  f.Choice(r.usDirection, kDirection).Choice(r.usCdvType, SdpTable::AtmCdvType).FallBack(11);
  // The limits differ inside this record: 32 bits for the variations, 16 for the delays and 8 for
  // the ratio.
  f.Sized(r.stAcceptableCdv, kDec, UINT32_MAX).Sized(r.stCumulativeCdv, kDec, UINT32_MAX);
  f.Sized(r.stEndToEndDelay, kDec, UINT16_MAX).Sized(r.stCumulativeDelay, kDec, UINT16_MAX);
  f.Sized(r.stCellLossRatio, kDec, UINT8_MAX);
}

void Describe(AtmFields& f, SdpAtmTrfcDesc& r) {
  f.Choice(r.usDirection, kDirection).Choice(r.usClpLevel, SdpTable::AtmClpLevel);
  // kMax24Bits limits the rates; the burst size and frame size between them take 16 bits, so the
  // fields cannot be folded into one loop.
  f.Sized(r.stPeakCellRate, kDec, kMax24Bits).Sized(r.stSustainedCellRate, kDec, kMax24Bits);
  f.Sized(r.stMaxBurstSize, kDec, UINT16_MAX).Sized(r.stCdvTolerance, kDec, kMax24Bits);
  f.Sized(r.stMinCellRate, kDec, kMax24Bits).Sized(r.stMaxFrameSize, kDec, UINT16_MAX);
  // This FallBack alone names where its text stops: at a semicolon as well as at the end of the
  // line.
  f.Choice(r.usFrameDiscard, kOnOff).Choice(r.usTagging, kOnOff, kLast).FallBack(16, until::kSemicolonOrLineEnd);
}

void Describe(AtmFields& f, SdpAtmAbrParms& r) {
  f.Choice(r.usDirection, kDirection).FallBack(8);
  f.Sized(r.stNrm, kAuto, UINT8_MAX).Sized(r.stTrm, kAuto, UINT8_MAX).Sized(r.stCdf, kAuto, UINT8_MAX);
  f.Sized(r.stAdtf, kAuto, UINT16_MAX);
}

void Describe(AtmFields& f, SdpAtmAbrSetup& r) {
  // The order of this list is the order in the text. Pointers are used so that the loop fills the
  // record itself and not copies.
  for (auto* number : {&r.stForwardIcr, &r.stBackwardIcr, &r.stForwardTbe, &r.stBackwardTbe, &r.stRoundTripTime}) {
    f.Sized(*number, kDec, kMax24Bits);
  }
  // Four plain bytes follow the five sized numbers, so none of these can be marked absent.
  f.Byte(r.ucForwardRif).Byte(r.ucBackwardRif).Byte(r.ucForwardRdf).DecodeStep(10).Byte(r.ucBackwardRdf);
}

void Describe(AtmFields& f, SdpAtmBearerType& r) {
  f.Word(r.stBearer, SdpTable::AtmBearerType).Choice(r.usLocalInitiation, kOnOff, kLast).FallBack(2);
}

void Describe(AtmFields& f, SdpAtmLij& r) {
  f.Sized(r.stScreening, kAuto, UINT8_MAX).Sized(r.stLeafSequence, kAuto, UINT32_MAX);
}

void Describe(AtmFields& f, SdpAtmAnycast& r) {
  f.Text(r.stGroupAddress, chars::kByteString).Sized(r.stCodingStandard, kAuto, UINT8_MAX);
  f.Sized(r.stScopeType, kAuto, UINT8_MAX).Sized(r.stScopeSelection, kAuto, UINT8_MAX);
}

void Describe(AtmFields& f, SdpAtmCache& r) {
  f.Choice(r.usEnabled, kOnOff).FallBack(2).EncodeStep(kAtmClosingStep).Sized(r.stTimer, kAuto, UINT32_MAX);
}

void Describe(AtmFields& f, SdpAtmBearerSigIE& r) {
  f.Text(r.stType, chars::kHexDigit);
  // Must follow the Text call. The condition is worked out when this line runs, and in decoding
  // the length is known only after the field was read. When writing, the same check covers a
  // record that a caller built.
  f.Require(r.stType.ulLen >= kFewestElementDigits);
  f.Plain(r.usLength, kHex, UINT16_MAX).Text(r.stValue, chars::kHexDigit, kLast);
  // Both ends count: 2 and 512 digits pass, 1 and 513 do not.
  f.Require(r.stValue.ulLen >= kFewestElementDigits && r.stValue.ulLen <= kMostElementDigits);
}

void Describe(AtmFields& f, SdpAtmAalApp& r) {
  f.Word(r.stApplication, SdpTable::AalApplication);
  // Both numbers are hexadecimal, so "10" in the text means 16.
  f.DecodeStep(2).Sized(r.stOrganisation, kHex, kMax24Bits).Sized(r.stApplicationId, kHex, UINT32_MAX);
}

void Describe(AtmFields& f, SdpAtmStructure& r) {
  f.Choice(r.usEnabled, kOnOff).FallBack(2).Sized(r.stBlockSize, kAuto, UINT16_MAX);
}

void Describe(AtmFields& f, SdpAtmCpsSduSize& r) {
  f.Choice(r.usDirection, kDirection).FallBack(2).Plain(r.usSize, kAuto, UINT16_MAX);
}

void Describe(AtmFields& f, SdpAtmAal2Cps& r) {
  // Only the lower id has a minimum. When both are present, the check below gives the upper one
  // the same minimum, since 8 <= lower <= upper.
  f.Sized(r.stLowerCid, kAuto, UINT8_MAX, kLowestChannelId).Sized(r.stUpperCid, kAuto, UINT8_MAX);
  // An absent number may hold 0, so a lower id of 10 with an absent upper one would fail 10 <= 0.
  // The pair is compared only when both widths say a number is there.
  const bool open = r.stLowerCid.enWidth == SdpNumWidth::Absent || r.stUpperCid.enWidth == SdpNumWidth::Absent;
  f.Require(open || r.stLowerCid.ulValue <= r.stUpperCid.ulValue);
  f.Sized(r.stTimer, kDec, UINT32_MAX).Choice(r.usSimplified, kOnOff, kLast).FallBack(8);
}

void Describe(AtmFields& f, SdpAtmAal2CpsSduRate& r) {
  f.Sized(r.stForward, kDec, kMax24Bits).Sized(r.stBackward, kDec, kMax24Bits);
}

void Describe(AtmFields& f, SdpAtmSscs3661Unassured& r) {
  f.Choice(r.usErrorDetection, kOnOff).FallBack(6).Sized(r.stReassemblyTimer, kDec, UINT32_MAX);
  f.Sized(r.stForwardSize, kAuto, kMax24Bits).EncodeStep(kAtmClosingStep).Sized(r.stBackwardSize, kAuto, kMax24Bits);
}

// A template over the record, because the two SSCOP records share member names but no base type.
// All four sizes have the same 16-bit limit.
template <class Record>
void DescribeSscop(AtmFields& f, Record& r) {
  for (auto* size : {&r.stForwardSduSize, &r.stBackwardSduSize, &r.stForwardUuSize, &r.stBackwardUuSize}) {
    f.Sized(*size, kAuto, UINT16_MAX);
  }
}

void Describe(AtmFields& f, SdpAtmAal5Sscop& r) { DescribeSscop(f, r); }

void Describe(AtmFields& f, SdpAtmSscs3661Assured& r) {
  f.Sized(r.stReassemblyTimer, kDec, UINT32_MAX);
  f.Sized(r.stForwardSize, kAuto, kMax24Bits).Sized(r.stBackwardSize, kAuto, kMax24Bits);
  // The shared sizes come last, after the timer and the two 24-bit sizes. Moving this call would
  // change the text.
  DescribeSscop(f, r);
}

void Describe(AtmFields& f, SdpAtmSscs3662& r) {
  f.Word(r.stAccessPoint, SdpTable::AtmServiceAccessPoint);
  // Eight fields of the same kind, told apart by position alone. If two were exchanged here,
  // reading and writing would still agree with each other, so a round trip would not reveal it;
  // only a comparison with known text would.
  for (auto* option : {&r.usCircuitMode, &r.usFrameMode, &r.usFaxDemodulation, &r.usCas, &r.usDtmf, &r.usMfAll,
                       &r.usMfR1, &r.usMfR2}) {
    f.Choice(*option, kOnOff);
  }
  f.Word(r.stPcmEncoding, SdpTable::AtmPcmEncoding).FallBack(13);
  f.Sized(r.stForwardMaxFrame, kAuto, UINT16_MAX).Sized(r.stBackwardMaxFrame, kAuto, UINT16_MAX);
}

void Describe(AtmFields& f, SdpAtmMap& r) {
  // The payload type is limited to 255, while the encoding is a word from the general encoding
  // table and not from one made for ATM.
  f.Plain(r.usPayloadType, kDec, UINT8_MAX).EncodeStep(1).Word(r.stEncoding, SdpTable::Encoding, kLast);
}

void Describe(AtmFields& f, SdpAtmEcan& r) {
  f.Choice(r.usDirection, kDirection).Choice(r.usEnabled, kOnOff).FallBack(3);
  // The canceller type ends the line, so it is marked as the last field.
  f.Word(r.stType, SdpTable::AtmEchoCanceller, kLast);
}

void Describe(AtmFields& f, SdpAtmGc& r) {
  f.Choice(r.usDirection, kDirection).Choice(r.usEnabled, kOnOff).FallBack(3);
  f.EncodeStep(kAtmClosingStep).Sized(r.stLevel, kAuto, UINT16_MAX);
}

// Serves both vsel and fsel, whose value is nothing but the list. The separator differs from that
// of dsel because no field stands before the first element.
void Describe(AtmFields& f, SdpList<SdpAtmSelElem>& elements) { f.Selections(elements, kSpaced); }

void Describe(AtmFields& f, SdpAtmDsel& r) {
  // The fax flag comes before the list, so the first element needs a space in front of it too.
  f.Choice(r.usFaxIncluded, kOnOff).FallBack(2).Selections(r.stElements, kEachAfterSpace);
}

void Describe(AtmFields& f, SdpAtmOnewaySel& r) {
  f.Choice(r.usType, SdpTable::AtmSelectionType).Choice(r.usDirection, kDirection).FallBack(3);
  // An empty list is not accepted here: one selection is the minimum.
  f.Selections(r.stElements, {.separator = " ", .usMinCount = 1});
}

// Gives all grammars one signature, so that the reader and writer can take any of them as a plain
// function. The cast relies on DecodeRecord and EncodeRecord passing a record of the same type.
// New Describe overloads belong above this template, where its lookup finds them.
template <class Record>
void GrammarOf(AtmFields& fields, void* record) {
  Describe(fields, *static_cast<Record*>(record));
}

// The base of the failure codes is a template argument because a codec in the table is a bare
// function with no place to keep data.
template <class Record, uint32_t base>
uint32_t DecodeRecord(SdpCursor& in, SdpAttr& attr) {
  Record* record = nullptr;
  SIP_TRY(SdpPoolNew(in.Pool(), record));
  // The record is attached before its fields are read, so after a failure the attribute can point
  // to a partly filled record. If the allocation fails, the attribute is not touched.
  attr.SetRecord(record);
  return ReadAtmFields(in, base, GrammarOf<Record>, record, &attr);
}

// The record is taken by value because the grammar needs a pointer it may write through. The copy
// keeps the caller's fields out of its reach.
template <class Record, uint32_t base>
uint32_t EncodeRecord(Record record, SdpCursor& out) {
  return WriteAtmFields(out, base, GrammarOf<Record>, &record);
}

// silenceSupp: <enable> <timer> <preference> <SID use> <noise level>

uint32_t ReadSidUse(SdpCursor& in, SdpToken& use) {
  // Three of these phrases contain a space, so reading up to the next space would stop at "No" or
  // "Fixed". They are matched as whole strings, with exact case.
  constexpr Word kUses[] = {{"-", atm_sid_use::kAbsent},
                            {"No SID", atm_sid_use::kNoSid},
                            {"Fixed Noise", atm_sid_use::kFixedNoise},
                            {"Sampled Noise", atm_sid_use::kSampledNoise}};
  for (const Word& known : kUses) {
    // Set before the match, so the id is already right when the loop returns. If nothing matches,
    // the line after the loop replaces the last id tried.
    use.usId = known.usId;
    if (SdpCursorMatchStr(in, SdpCase::Exact, known.text) == kSdpOk) return kSdpOk;
  }
  use.usId = kSdpUnknownToken;
  // Where unknown words are kept, the text up to the next space is stored; otherwise the field
  // fails.
  return in.stCtx.bKeepUnknown ? SdpCursorReadStr(in, chars::kAny, until::kSpaceOrLineEnd, use.stText)
                               : kAtmElementDecode;
}

// Where unknown words are kept, the value may stop after any field.
uint32_t ReadSilenceSettings(SdpCursor& in, SdpAtmSilenceSupp& r) {
  // Both conditions are needed. In strict mode a value that ends early does not stop here but goes
  // on to the next step, which then reports the missing part.
  const auto stops = [&in] { return in.stCtx.bKeepUnknown && in.AtLineEnd(); };
  if (stops()) return kSdpOk;
  SDP_STEP(in, kSilenceDecode + 1, SdpCursorSkipWs(in));
  // Steps are numbered by position, blanks included: the timer is step 2, the preference 4, the
  // SID use 6 and the noise level 8, so a bad timer gives 0x9702.
  SDP_STEP(in, kSilenceDecode + 2, SdpDecodeSizedNum(in, kAuto, 0, UINT16_MAX, r.stTimer));
  if (stops()) return kSdpOk;
  SDP_STEP(in, kSilenceDecode + 3, SdpCursorSkipWs(in));
  // Tested once more after the blanks, since the line may end in spaces behind the timer.
  if (stops()) return kSdpOk;
  SDP_STEP(in, kSilenceDecode + 4,
           SdpDecodeToken(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::AtmSilencePreference,
                          SdpUnknown::Keep, r.stPreference));
  if (stops()) return kSdpOk;
  SDP_STEP(in, kSilenceDecode + 5, SdpCursorSkipWs(in));
  SDP_STEP(in, kSilenceDecode + 6, ReadSidUse(in, r.stSidUse));
  if (stops()) return kSdpOk;
  SDP_STEP(in, kSilenceDecode + 7, SdpCursorSkipWs(in));
  SDP_STEP(in, kSilenceDecode + 8, SdpDecodeSizedNum(in, kAuto, 0, UINT8_MAX, r.stNoiseLevel));
  // The read above lets through up to 255, so a level of 200 gets this far and fails with the base
  // code 0x9700, not with step 8.
  SDP_CHECK(in, kSilenceDecode, r.stNoiseLevel.ulValue <= kLoudestNoise);
  return kSdpOk;
}

uint32_t DecodeSilence(SdpCursor& in, SdpAttr& attr) {
  uint16_t enabled = 0;
  // The status is kept and not returned at once, because an unknown first word is no error where
  // unknown words are kept: the attribute is then stored as text, without a record.
  const uint32_t lookUp = ReadTokenId(in, chars::kAny, until::kSpaceOrLineEnd, kOnOff, enabled);
  if (lookUp == kSdpUnknownWord && in.stCtx.bKeepUnknown) {
    SDP_STEP(in, kSilenceDecode + 9, SdpDecodeAttrText(in, attr));
    return kSdpOk;
  }
  // Reports what is left: an unknown word in strict mode, or any other failure of the lookup.
  SDP_STEP(in, kSilenceDecode, lookUp);
  SdpAtmSilenceSupp* record = nullptr;
  SIP_TRY(SdpPoolNew(in.Pool(), record));
  // Fills the whole record before the settings are read, as ReadSilenceSettings may return kSdpOk
  // after any field. The values go by member order, so the last two are the timer and the noise
  // level.
  constexpr SdpSizedNum kAbsent = {SdpNumWidth::Absent, 0};
  *record = {enabled, SdpToken::Of(atm_silence_preference::kAbsent), SdpToken::Of(atm_sid_use::kAbsent), kAbsent,
             kAbsent};
  attr.SetRecord(record);
  return ReadSilenceSettings(in, *record);
}

uint32_t EncodeSilence(const SdpAtmSilenceSupp& r, SdpCursor& out) {
  // Writes in text order, with the timer straight after the switch, and with codes from 0x9800.
  return WriteSteps(out, kSilenceDecode + kEncodeOffset, Name(kOnOff, r.usEnabled), ' ', r.stTimer, ' ',
                    Name(SdpTable::AtmSilencePreference, r.stPreference), ' ', Name(SdpTable::AtmSidUse, r.stSidUse),
                    ' ', r.stNoiseLevel);
}

// profileDesc: <type>[":" <organisation>] <profile> *(<code range> <selection>)

uint32_t ReadByte(SdpCursor& in, uint8_t& field) {
  uint32_t value = 0;
  // The range is checked on 32 bits before the value is narrowed, so 256 is refused and does not
  // become 0.
  SIP_TRY(SdpCursorReadUlRange(in, kDec, 0, UINT8_MAX, value));
  field = static_cast<uint8_t>(value);
  return kSdpOk;
}

uint32_t DecodeProfileElement(SdpCursor& in, SdpAtmProfileElem& element) {
  // A range starts with a digit, so a leading "-" can only mean that no range is given. From
  // "0-15" come first code 0 and last code 15.
  element.enRange = in.Accept('-') ? SdpAtmRange::Absent : SdpAtmRange::Codes;
  if (element.enRange == SdpAtmRange::Codes) {
    SDP_STEP(in, kAtmElementDecode, ReadByte(in, element.ucFirstCode));
    SDP_STEP(in, kAtmElementDecode + 1, in.Expect('-'));
    SDP_STEP(in, kAtmElementDecode + 2, ReadByte(in, element.ucLastCode));
  }
  SDP_STEP(in, kAtmElementDecode + 3, SdpCursorSkipWs(in));
  SDP_STEP(in, kAtmElementDecode + 4, DecodeAtmSelection(in, element.stSelection));
  return kSdpOk;
}

uint32_t EncodeProfileElement(const SdpAtmProfileElem& element, SdpCursor& out) {
  const bool codes = element.enRange == SdpAtmRange::Codes;
  // Checked before anything is written, so an element with an unset range puts nothing in the
  // output.
  SDP_CHECK(out, kAtmElementEncode + 2, codes || element.enRange == SdpAtmRange::Absent);
  // Both branches end with the space that the selection needs in front of it: "0-15 " or "- ".
  SIP_TRY(codes ? Write(out, element.ucFirstCode, '-', element.ucLastCode, ' ') : Put(out, "- "));
  SDP_STEP(out, kAtmElementEncode + kAtmClosingStep, EncodeAtmSelection(element.stSelection, out));
  return kSdpOk;
}

uint32_t DecodeProfile(SdpCursor& in, SdpAtmProfileDesc& r) {
  SDP_STEP(in, kProfileDecode,
           SdpDecodeToken(in, chars::kByteString, kTypeEnds, SdpTable::AtmProfileType, SdpUnknown::Keep, r.stType));
  // Only this type has an organisation in the text. For the others stOrganisation is not assigned
  // here.
  if (r.stType.usId == atm_profile_type::kIeee) {
    SDP_STEP(in, kProfileDecode + 1, in.Expect(':'));
    SDP_STEP(in, kProfileDecode + 2, SdpDecodeSizedNum(in, kHex, 0, kMax24Bits, r.stOrganisation));
  }
  SDP_STEP(in, kProfileDecode + 3, SdpCursorSkipWs(in));
  SDP_STEP(in, kProfileDecode + 4, ReadByte(in, r.ucProfile));
  SDP_STEP(in, kProfileDecode + 5, SdpCursorSkipWs(in));
  // The elements take the rest of the value, each through DecodeProfileElement, so nothing can
  // follow them.
  SDP_STEP(in, kProfileDecode + 6, DecodeAtmElements(in, r.stElements, DecodeProfileElement));
  return kSdpOk;
}

uint32_t EncodeProfile(const SdpAtmProfileDesc& r, SdpCursor& out) {
  constexpr uint32_t kEncode = kProfileDecode + kEncodeOffset;
  SDP_STEP(out, kEncode, SdpEncodeToken(SdpTable::AtmProfileType, r.stType, out));
  // The same condition as in the decoder; change both together or the written text will not read
  // back.
  if (r.stType.usId == atm_profile_type::kIeee) {
    SDP_STEP(out, kEncode + 1, Put(out, ':'));
    // Hexadecimal, because the decoder reads the organisation in that base: 16 has to be written
    // so that it reads back as 16.
    SDP_STEP(out, kEncode + 2, SdpEncodeSizedNum(out, r.stOrganisation, SdpNumStyle::Hex));
  }
  SDP_STEP(out, kEncode + 3, Write(out, ' ', r.ucProfile, ' '));
  SDP_STEP(out, kEncode + 4, SdpEncodeList(r.stElements, kSpaced, EncodeProfileElement, out));
  return kSdpOk;
}

// The code is a template argument, so two attributes can share the function and still report
// different failures. Values 0 to 3 pass, and 4 fails.
template <uint32_t code>
uint32_t DecodeTwoBits(SdpCursor& in, SdpAttr& attr) {
  uint32_t value = 0;
  SDP_STEP(in, code, SdpCursorReadUlRange(in, kDec, 0, 0b11, value));
  attr.SetNumber(value);
  return kSdpOk;
}

// Both ends are allowed: 1 to 48 for prtfl, 0 to 255 for sbc.
template <uint32_t min, uint32_t max>
uint32_t DecodeInRange(SdpCursor& in, SdpAttr& attr) {
  return SdpDecodeAttrNumRange(in, min, max, attr);
}

// The encode base follows from the decode base unless a row names its own, as the row of kGc does
// with kAtmElementEncode.
template <class Record, uint32_t decodeBase, uint32_t encodeBase = decodeBase + kEncodeOffset>
constexpr CodecRow RecordAttr(uint16_t id) {
  return AttrCodec<DecodeRecord<Record, decodeBase>, EncodeRecord<Record, encodeBase>>(id);
}

constexpr CodecRow HexAttr(uint16_t id) { return AttrCodec<SdpDecodeAttrHex, SdpEncodeAttrHex>(id); }
constexpr CodecRow TextAttr(uint16_t id) { return AttrCodec<SdpDecodeAttrText, SdpEncodeAttrText>(id); }

// An ATM cell carries 48 payload octets behind its 5-octet header, which makes 48 the upper limit
// for a partly filled cell.
constexpr uint32_t kCellPayloadBytes = 48;

// The numbers are the bases of each attribute's failure codes.
constexpr std::initializer_list<CodecRow> kCodecs = {
    HexAttr(attr::kEecid),
    WordAttr<SdpTable::AalType, 0x7F00, 0x8000>(attr::kAalType),
    RecordAttr<SdpAtmCapability, 0x6100>(attr::kCapability),
    RecordAttr<SdpSizedNum, 0x6300>(attr::kQosClass),
    RecordAttr<SdpAtmBcob, 0x6500>(attr::kBcob),
    AttrCodec<DecodeTwoBits<0x6900>, SdpEncodeAttrNum>(attr::kStc),
    AttrCodec<DecodeTwoBits<0x6B00>, SdpEncodeAttrNum>(attr::kUpcc),
    RecordAttr<SdpAtmQosParms, 0x6700>(attr::kAtmQosParms),
    RecordAttr<SdpAtmTrfcDesc, 0x6D00>(attr::kAtmTrfcDesc),
    RecordAttr<SdpAtmAbrParms, 0x6F00>(attr::kAbrParms),
    RecordAttr<SdpAtmAbrSetup, 0x7100>(attr::kAbrSetup),
    RecordAttr<SdpAtmBearerType, 0x7300>(attr::kBearerType),
    RecordAttr<SdpAtmLij, 0x7500>(attr::kLij),
    RecordAttr<SdpAtmAnycast, 0x7700>(attr::kAnycast),
    RecordAttr<SdpAtmCache, 0x7900>(attr::kCache),
    RecordAttr<SdpAtmBearerSigIE, 0x7B00>(attr::kBearerSigIe),
    RecordAttr<SdpAtmAalApp, 0x7D00>(attr::kAalApp),
    HexAttr(attr::kCbrRate),
    AttrCodec<DecodeInRange<0, UINT8_MAX>, SdpEncodeAttrNumU>(attr::kSbc),
    WordAttr<SdpTable::AtmClockRecovery, 0x24, 0x124>(attr::kClkrec),
    WordAttr<SdpTable::AtmFec, 0x25, 0x125>(attr::kFec),
    AttrCodec<DecodeInRange<1, kCellPayloadBytes>, SdpEncodeAttrNumU>(attr::kPrtfl),
    RecordAttr<SdpAtmStructure, 0x8100>(attr::kStructure),
    RecordAttr<SdpAtmCpsSduSize, 0x8300>(attr::kCpsSduSize),
    RecordAttr<SdpAtmAal2Cps, 0x8500>(attr::kAal2Cps),
    RecordAttr<SdpAtmAal2CpsSduRate, 0x8700>(attr::kAal2CpsSduRate),
    RecordAttr<SdpAtmSscs3661Unassured, 0x8D00>(attr::kSscs3661Unassured),
    RecordAttr<SdpAtmSscs3661Assured, 0x8F00>(attr::kSscs3661Assured),
    RecordAttr<SdpAtmSscs3662, 0x9100>(attr::kSscs3662),
    RecordAttr<SdpAtmAal5Sscop, 0x9300>(attr::kAal5Sscop),
    RecordAttr<SdpAtmMap, 0x9500>(attr::kAtmmap),
    AttrCodec<DecodeSilence, EncodeSilence>(attr::kSilenceSupp),
    RecordAttr<SdpAtmEcan, 0x9900>(attr::kEcan),
    RecordAttr<SdpAtmGc, 0x9B00, kAtmElementEncode>(attr::kGc),
    AttrCodec<DecodeProfile, EncodeProfile>(attr::kProfileDesc),
    RecordAttr<SdpList<SdpAtmSelElem>, 0x9F00>(attr::kVsel),
    RecordAttr<SdpAtmDsel, 0xA100>(attr::kDsel),
    RecordAttr<SdpList<SdpAtmSelElem>, 0x9F00>(attr::kFsel),
    RecordAttr<SdpAtmOnewaySel, 0xA300>(attr::kOnewaySel),
    TextAttr(attr::kCodecConfig),
    TextAttr(attr::kIsupUsi),
    HexAttr(attr::kUiLayer1Prot),
    WordAttr<SdpTable::AtmChain, 0xA500, 0xA600>(attr::kChain),
};

}  // namespace

// The table is local to this file and takes effect through this call. The rows of vsel and fsel
// use the same base, 0x9F00, so a failure code alone does not tell which of the two failed.
uint32_t RegisterAtmCodecs() { return RegisterCodecs(SdpLevel::Attr, kCodecs); }

}  // namespace sdp
