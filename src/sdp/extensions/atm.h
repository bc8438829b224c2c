// SDP for ATM bearer connections (RFC 3108): the records of its attributes, and their accessors. Fields are in the
// order of the text. A record without a setter of its own is stored with SdpSetMediaDescAttrValue.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

// clang-format off
namespace sdp::atm_switch {
// Counting starts at 1, so a field left at 0 holds none of the three values. kAbsent is 3, a value
// of its own and not the same as off.
enum : uint16_t { kOff = 1, kOn, kAbsent };
}
namespace sdp::atm_direction {
// Numbered from 1 like the switch values, so 0 is no direction. kBoth is 3, which is also what the
// bits of forward and backward give together.
enum : uint16_t { kForward = 1, kBackward, kBoth };
}
namespace sdp::atm_silence_preference {
// DecodeSilence sets kAbsent before it reads the settings, so a value that stops early still has a
// defined preference.
enum : uint16_t { kStandard = 1, kCustom, kAbsent };
}
namespace sdp::atm_sid_use {
// ReadSidUse sets these from whole phrases and from "-", which becomes kAbsent (4).
enum : uint16_t { kNoSid = 1, kFixedNoise, kSampledNoise, kAbsent };
}
namespace sdp::atm_profile_type {
// kIeee decides the shape of the text: with it, DecodeProfile and EncodeProfile handle a colon and
// an organisation after the type.
enum : uint16_t { kAtmf = 1, kItu, kCustom, kIeee };
}
// clang-format on

struct SdpAtmCapability {
  SdpToken stCategory;
  // A sized number holds a width beside its value, and the width Absent marks a field that was not
  // given. Test enWidth before using ulValue, since an absent number can hold 0.
  SdpSizedNum stSubtype;

  // The call must name each member that holds text. A text member added to the record has to be
  // added here too.
  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stCategory); }
};

// The bearer class is a bare number that the grammar limits to 255, although the field has 16
// bits. The timing takes a value of atm_switch.
struct SdpAtmBcob {
  uint16_t usBearerClass;
  uint16_t usEndToEndTiming;
};

// The grammar limits the two CDV numbers to 32 bits, the two delays to 16 bits and the loss ratio
// to 8 bits. A setter that stores more than that builds a record outside the grammar.
struct SdpAtmQosParms {
  uint16_t usDirection;
  uint16_t usCdvType;
  SdpSizedNum stAcceptableCdv;
  SdpSizedNum stCumulativeCdv;
  SdpSizedNum stEndToEndDelay;
  SdpSizedNum stCumulativeDelay;
  SdpSizedNum stCellLossRatio;
};

// Rates and the CDV tolerance go up to 24 bits (16777215), while the burst size and the frame size
// stop at 65535.
struct SdpAtmTrfcDesc {
  uint16_t usDirection;
  uint16_t usClpLevel;
  SdpSizedNum stPeakCellRate;
  SdpSizedNum stSustainedCellRate;
  SdpSizedNum stMaxBurstSize;
  SdpSizedNum stCdvTolerance;
  SdpSizedNum stMinCellRate;
  SdpSizedNum stMaxFrameSize;
  uint16_t usFrameDiscard;
  uint16_t usTagging;
};

// The first three numbers are limited to 255 and stAdtf to 65535.
struct SdpAtmAbrParms {
  uint16_t usDirection;
  SdpSizedNum stNrm;
  SdpSizedNum stTrm;
  SdpSizedNum stCdf;
  SdpSizedNum stAdtf;
};

struct SdpAtmAbrSetup {
  SdpSizedNum stForwardIcr;
  SdpSizedNum stBackwardIcr;
  SdpSizedNum stForwardTbe;
  SdpSizedNum stBackwardTbe;
  SdpSizedNum stRoundTripTime;
  // These four are plain bytes with no width beside them, so the record cannot say that one was
  // absent: 0 is a value like any other.
  uint8_t ucForwardRif;
  uint8_t ucBackwardRif;
  uint8_t ucForwardRdf;
  uint8_t ucBackwardRdf;
};

// The bearer is a token, so it can hold a known id or the text of a word. The local initiation is
// an atm_switch value.
struct SdpAtmBearerType {
  SdpToken stBearer;
  uint16_t usLocalInitiation;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stBearer); }
};

struct SdpAtmLij {
  // Limited to 8 bits by the grammar, whereas the leaf sequence may use all 32.
  SdpSizedNum stScreening;
  SdpSizedNum stLeafSequence;
};

struct SdpAtmAnycast {
  // Free text from the byte-string character set, not a token: there is no id to compare, only the
  // characters.
  SdpStr stGroupAddress;
  SdpSizedNum stCodingStandard;
  SdpSizedNum stScopeType;
  SdpSizedNum stScopeSelection;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stGroupAddress); }
};

struct SdpAtmCache {
  uint16_t usEnabled;
  SdpSizedNum stTimer;
};

struct SdpAtmBearerSigIE {
  // Hexadecimal digits kept as text, at least two of them.
  SdpStr stType;
  // A number of its own in the text, written in hexadecimal. The grammar checks stValue by
  // counting its digits.
  uint16_t usLength;
  // From 2 to 512 hexadecimal digits. Two digits make an octet, so 512 digits stand for 256
  // octets.
  SdpStr stValue;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stType, stValue); }
};

struct SdpAtmAalApp {
  SdpToken stApplication;
  // Read in hexadecimal up to 24 bits, so FFFFFF is the largest. The application id is hexadecimal
  // too, up to 32 bits.
  SdpSizedNum stOrganisation;
  SdpSizedNum stApplicationId;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stApplication); }
};

struct SdpAtmStructure {
  uint16_t usEnabled;
  SdpSizedNum stBlockSize;
};

struct SdpAtmCpsSduSize {
  // A plain number from 0 to 65535, with no way to mark it absent.
  uint16_t usDirection;
  uint16_t usSize;
};

// The lower channel id starts at 8 and may not exceed the upper one when both are present: 8 and
// 255 pass, 20 and 10 do not. If either is absent, the pair is not compared.
struct SdpAtmAal2Cps {
  SdpSizedNum stLowerCid;
  SdpSizedNum stUpperCid;
  SdpSizedNum stTimer;
  uint16_t usSimplified;
};

struct SdpAtmAal2CpsSduRate {
  SdpSizedNum stForward;
  SdpSizedNum stBackward;
};

struct SdpAtmSscs3661Unassured {
  uint16_t usErrorDetection;
  SdpSizedNum stReassemblyTimer;
  SdpSizedNum stForwardSize;
  SdpSizedNum stBackwardSize;
};

// The last four members have the same names as those of SdpAtmAal5Sscop because DescribeSscop
// handles both records by name. Rename a member in both or in neither.
struct SdpAtmSscs3661Assured {
  SdpSizedNum stReassemblyTimer;
  SdpSizedNum stForwardSize;
  SdpSizedNum stBackwardSize;
  SdpSizedNum stForwardSduSize;
  SdpSizedNum stBackwardSduSize;
  SdpSizedNum stForwardUuSize;
  SdpSizedNum stBackwardUuSize;
};

// The eight switches are separate fields between the two tokens. Their order in the text is set by
// the list in the grammar, so a new switch needs a place there as well.
struct SdpAtmSscs3662 {
  SdpToken stAccessPoint;
  uint16_t usCircuitMode;
  uint16_t usFrameMode;
  uint16_t usFaxDemodulation;
  uint16_t usCas;
  uint16_t usDtmf;
  uint16_t usMfAll;
  uint16_t usMfR1;
  uint16_t usMfR2;
  SdpToken stPcmEncoding;
  SdpSizedNum stForwardMaxFrame;
  SdpSizedNum stBackwardMaxFrame;

  // Both tokens can hold text, and they stand at opposite ends of the switches, so the second is
  // easy to overlook.
  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stAccessPoint, stPcmEncoding); }
};

struct SdpAtmAal5Sscop {
  SdpSizedNum stForwardSduSize;
  SdpSizedNum stBackwardSduSize;
  SdpSizedNum stForwardUuSize;
  SdpSizedNum stBackwardUuSize;
};

struct SdpAtmMap {
  // A plain number that the grammar limits to 255, although the field has 16 bits.
  uint16_t usPayloadType;
  SdpToken stEncoding;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stEncoding); }
};

// Here the members do not follow the text: the timer is written second, right after the enable
// flag, but stands fourth in the record. Code that fills the record by position, as DecodeSilence
// does, must use the member order.
struct SdpAtmSilenceSupp {
  uint16_t usEnabled;
  SdpToken stPreference;
  SdpToken stSidUse;
  SdpSizedNum stTimer;
  // The decoder accepts 0 to 127 and refuses anything above.
  SdpSizedNum stNoiseLevel;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stPreference, stSidUse); }
};

struct SdpAtmEcan {
  uint16_t usDirection;
  uint16_t usEnabled;
  SdpToken stType;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stType); }
};

struct SdpAtmGc {
  // Direction and switch are both small numbers that start at 1, so the compiler does not notice
  // if they are exchanged.
  uint16_t usDirection;
  uint16_t usEnabled;
  SdpSizedNum stLevel;
};

// One selection, shared by vsel, fsel, dsel, onewaySel and the elements of a profile. A change
// here alters the grammar of all five.
struct SdpAtmSelElem {
  SdpToken stEncoding;
  SdpSizedNum stPacketLength;
  SdpSizedNum stPacketTime;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stEncoding); }
};

// Codes stands for a range such as 0-15, Absent for a lone "-" in its place. Neither is 0, and the
// encoder refuses an element whose range was never set.
enum class SdpAtmRange : uint16_t { Codes = 1, Absent };

struct SdpAtmProfileElem {
  SdpAtmRange enRange;
  // The two codes count only when enRange is Codes. For Absent the decoder does not fill them and
  // the encoder does not write them.
  uint8_t ucFirstCode;
  uint8_t ucLastCode;
  SdpAtmSelElem stSelection;

  // The element has no text of its own, so it passes the call on to the selection it contains.
  uint32_t OwnTexts(SdpPool& pool) { return stSelection.OwnTexts(pool); }
};

// The header fields are set first with SetProfileDesc, and the elements are added one at a time
// with AddAtmElement, which needs the list to be named stElements.
struct SdpAtmProfileDesc {
  SdpToken stType;
  SdpSizedNum stOrganisation;  // Of AAL2/IEEE only.
  uint8_t ucProfile;
  SdpList<SdpAtmProfileElem> stElements;
};

// As with a profile, the flag is set first and the elements are added afterwards to the attribute
// at a given index.
struct SdpAtmDsel {
  uint16_t usFaxIncluded;
  SdpList<SdpAtmSelElem> stElements;
};

struct SdpAtmOnewaySel {
  uint16_t usType;
  uint16_t usDirection;
  // The grammar asks for at least one element here, so a record that has only been set is not yet
  // complete: add an element before encoding.
  SdpList<SdpAtmSelElem> stElements;
};

// Also installs the PINT attributes.
uint32_t SdpRegAtm(SdpCase letterCase);

namespace sdp {

// These keep the elements of an attribute that they reuse.
uint32_t SetProfileDesc(Scope scope, const SdpToken& type, SdpSizedNum organisation, uint8_t profile,
                        uint16_t* position);
// The public wrappers pass nullptr for position unless told otherwise, so it must be optional here
// and in the functions beside it.
uint32_t SetDsel(Scope scope, uint16_t faxIncluded, uint16_t* position);
uint32_t SetOnewaySel(Scope scope, uint16_t type, uint16_t direction, uint16_t* position);

// kSdpNotFound when the attribute has no record.
template <class Record, class Element>
uint32_t AddAtmElement(Scope scope, uint16_t index, uint16_t id, const Element& element, uint16_t* position) {
  // A scope can come without an attribute list. It is tested first, so that such a scope ends as
  // not found before anything is looked up in it.
  if (scope.pstAttrs == nullptr) return kSdpNotFound;
  Record* record = nullptr;
  // Index and id go in together, so the index of an attribute with another id does not pass for
  // this record.
  SIP_TRY(GetAttrRecord(scope.pstAttrs, index, id, record, kSdpNotFound));
  // Record has to be named by the caller, because it appears in no argument. All it needs is a
  // list named stElements that takes this element type.
  return SdpListSetCopy(scope.Pool(), record->stElements, element, position);
}

// kSdpWrongKind for a value that is no record, kSdpNotFound for a record that is missing.
template <class Record>
uint32_t GetAtmRecord(const SdpAttrList* attrs, uint16_t index, uint16_t id, const Record*& record) {
  const void* value = nullptr;
  SIP_TRY(GetAttrTyped(attrs, index, id, SdpValueKind::Record, value));
  // The lookup proves that the value is a record, not which one. The cast is right only if the
  // caller pairs the id with its own type, such as kDsel with SdpAtmDsel.
  record = static_cast<const Record*>(value);
  // The lookup can succeed and still give no record, so the pointer is tested apart from the
  // status. The caller's pointer is null in that case.
  return record != nullptr ? kSdpOk : kSdpNotFound;
}

// kSdpNotFound for every failure.
uint32_t GetOnewaySel(const SdpAttrList* attrs, uint16_t index, const SdpAtmOnewaySel*& selection);

}  // namespace sdp

// The session and media forms of each setter differ only in the scope they build. Attribute id and
// record type must match, since the id selects the codec that later reads the record.
inline uint32_t SdpSetSessionAttrAtmCapability(SdpPdu& pdu, const SdpAtmCapability& value,
                                               uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kCapability, value, position);
}
inline uint32_t SdpSetMediaAttrAtmCapability(SdpPdu& pdu, uint16_t media, const SdpAtmCapability& value,
                                             uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kCapability, value, position);
}

inline uint32_t SdpSetSessionAttrBearerType(SdpPdu& pdu, const SdpAtmBearerType& value, uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kBearerType, value, position);
}
inline uint32_t SdpSetMediaAttrBearerType(SdpPdu& pdu, uint16_t media, const SdpAtmBearerType& value,
                                          uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kBearerType, value, position);
}

inline uint32_t SdpSetSessionAttrAnycast(SdpPdu& pdu, const SdpAtmAnycast& value, uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kAnycast, value, position);
}
inline uint32_t SdpSetMediaAttrAnycast(SdpPdu& pdu, uint16_t media, const SdpAtmAnycast& value,
                                       uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kAnycast, value, position);
}

inline uint32_t SdpSetSessionAttrBearerSigIE(SdpPdu& pdu, const SdpAtmBearerSigIE& value,
                                             uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kBearerSigIe, value, position);
}
inline uint32_t SdpSetMediaAttrBearerSigIE(SdpPdu& pdu, uint16_t media, const SdpAtmBearerSigIE& value,
                                           uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kBearerSigIe, value, position);
}

inline uint32_t SdpSetSessionAttrAalApp(SdpPdu& pdu, const SdpAtmAalApp& value, uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kAalApp, value, position);
}
inline uint32_t SdpSetMediaAttrAalApp(SdpPdu& pdu, uint16_t media, const SdpAtmAalApp& value,
                                      uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kAalApp, value, position);
}

inline uint32_t SdpSetSessionAttrSscs3662(SdpPdu& pdu, const SdpAtmSscs3662& value, uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kSscs3662, value, position);
}
inline uint32_t SdpSetMediaAttrSscs3662(SdpPdu& pdu, uint16_t media, const SdpAtmSscs3662& value,
                                        uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kSscs3662, value, position);
}

inline uint32_t SdpSetSessionAttrAtmmap(SdpPdu& pdu, const SdpAtmMap& value, uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kAtmmap, value, position);
}
inline uint32_t SdpSetMediaAttrAtmmap(SdpPdu& pdu, uint16_t media, const SdpAtmMap& value,
                                      uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kAtmmap, value, position);
}

// Fill the record by member name: its member order is not that of the text.
inline uint32_t SdpSetSessionAttrSilenceSupp(SdpPdu& pdu, const SdpAtmSilenceSupp& value,
                                             uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kSilenceSupp, value, position);
}
inline uint32_t SdpSetMediaAttrSilenceSupp(SdpPdu& pdu, uint16_t media, const SdpAtmSilenceSupp& value,
                                           uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kSilenceSupp, value, position);
}

inline uint32_t SdpSetSessionAttrEcan(SdpPdu& pdu, const SdpAtmEcan& value, uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu), sdp::attr::kEcan, value, position);
}
inline uint32_t SdpSetMediaAttrEcan(SdpPdu& pdu, uint16_t media, const SdpAtmEcan& value,
                                    uint16_t* position = nullptr) {
  return sdp::SetAttrValue(sdp::Scope(pdu, media), sdp::attr::kEcan, value, position);
}

// The value of vsel is a bare list with no fields before it, so there is no setter to call first
// and no index to pass. Contrast dsel, where the attribute is set and then extended by index.
inline uint32_t SdpAddSessionAttrVselElem(SdpPdu& pdu, const SdpAtmSelElem& element, uint16_t* position = nullptr,
                                          uint16_t* elementPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu), sdp::attr::kVsel, element, position, elementPosition);
}
inline uint32_t SdpAddMediaAttrVselElem(SdpPdu& pdu, uint16_t media, const SdpAtmSelElem& element,
                                        uint16_t* position = nullptr, uint16_t* elementPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kVsel, element, position, elementPosition);
}

// Element type and codec are those of vsel, so the attribute id alone tells the two apart.
inline uint32_t SdpAddSessionAttrFselElem(SdpPdu& pdu, const SdpAtmSelElem& element, uint16_t* position = nullptr,
                                          uint16_t* elementPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu), sdp::attr::kFsel, element, position, elementPosition);
}
inline uint32_t SdpAddMediaAttrFselElem(SdpPdu& pdu, uint16_t media, const SdpAtmSelElem& element,
                                        uint16_t* position = nullptr, uint16_t* elementPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kFsel, element, position, elementPosition);
}

// Gives a pointer to the stored record, not a copy, so it must not be used after the PDU's
// attributes are gone.
inline uint32_t SdpGetSessionAttrProfileDesc(const SdpPdu& pdu, uint16_t index, const SdpAtmProfileDesc*& profile) {
  return sdp::GetAtmRecord(sdp::Attrs(pdu), index, sdp::attr::kProfileDesc, profile);
}
inline uint32_t SdpGetMediaAttrProfileDesc(const SdpPdu& pdu, uint16_t media, uint16_t index,
                                           const SdpAtmProfileDesc*& profile) {
  return sdp::GetAtmRecord(sdp::Attrs(pdu, media), index, sdp::attr::kProfileDesc, profile);
}
// The organisation is written only when the type is kIeee; for other types the encoder passes over
// it.
inline uint32_t SdpSetSessionAttrProfileDesc(SdpPdu& pdu, const SdpToken& type, SdpSizedNum organisation,
                                             uint8_t profile, uint16_t* position = nullptr) {
  return sdp::SetProfileDesc(sdp::Scope(pdu), type, organisation, profile, position);
}
inline uint32_t SdpSetMediaAttrProfileDesc(SdpPdu& pdu, uint16_t media, const SdpToken& type, SdpSizedNum organisation,
                                           uint8_t profile, uint16_t* position = nullptr) {
  return sdp::SetProfileDesc(sdp::Scope(pdu, media), type, organisation, profile, position);
}
// Needs a profileDesc at this index already, so set the attribute first; otherwise the result is
// kSdpNotFound.
inline uint32_t SdpAddSessionAttrProfileDescElem(SdpPdu& pdu, uint16_t index, const SdpAtmProfileElem& element,
                                                 uint16_t* position = nullptr) {
  return sdp::AddAtmElement<SdpAtmProfileDesc>(sdp::Scope(pdu), index, sdp::attr::kProfileDesc, element, position);
}
inline uint32_t SdpAddMediaAttrProfileDescElem(SdpPdu& pdu, uint16_t media, uint16_t index,
                                               const SdpAtmProfileElem& element, uint16_t* position = nullptr) {
  return sdp::AddAtmElement<SdpAtmProfileDesc>(sdp::Scope(pdu, media), index, sdp::attr::kProfileDesc, element,
                                               position);
}

inline uint32_t SdpGetSessionAttrDsel(const SdpPdu& pdu, uint16_t index, const SdpAtmDsel*& selection) {
  return sdp::GetAtmRecord(sdp::Attrs(pdu), index, sdp::attr::kDsel, selection);
}
inline uint32_t SdpGetMediaAttrDsel(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpAtmDsel*& selection) {
  return sdp::GetAtmRecord(sdp::Attrs(pdu, media), index, sdp::attr::kDsel, selection);
}
inline uint32_t SdpSetSessionAttrDsel(SdpPdu& pdu, uint16_t faxIncluded, uint16_t* position = nullptr) {
  return sdp::SetDsel(sdp::Scope(pdu), faxIncluded, position);
}
inline uint32_t SdpSetMediaAttrDsel(SdpPdu& pdu, uint16_t media, uint16_t faxIncluded, uint16_t* position = nullptr) {
  return sdp::SetDsel(sdp::Scope(pdu, media), faxIncluded, position);
}
inline uint32_t SdpAddSessionAttrDselElem(SdpPdu& pdu, uint16_t index, const SdpAtmSelElem& element,
                                          uint16_t* position = nullptr) {
  return sdp::AddAtmElement<SdpAtmDsel>(sdp::Scope(pdu), index, sdp::attr::kDsel, element, position);
}
inline uint32_t SdpAddMediaAttrDselElem(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpAtmSelElem& element,
                                        uint16_t* position = nullptr) {
  return sdp::AddAtmElement<SdpAtmDsel>(sdp::Scope(pdu, media), index, sdp::attr::kDsel, element, position);
}

// Unlike the dsel getter, this one does not tell a value of the wrong kind from a missing one:
// both give kSdpNotFound.
inline uint32_t SdpGetSessionAttrOnewaySel(const SdpPdu& pdu, uint16_t index, const SdpAtmOnewaySel*& selection) {
  return sdp::GetOnewaySel(sdp::Attrs(pdu), index, selection);
}
inline uint32_t SdpGetMediaAttrOnewaySel(const SdpPdu& pdu, uint16_t media, uint16_t index,
                                         const SdpAtmOnewaySel*& selection) {
  return sdp::GetOnewaySel(sdp::Attrs(pdu, media), index, selection);
}
// Type and direction are both uint16_t, so exchanged arguments still compile.
inline uint32_t SdpSetSessionAttrOnewaySel(SdpPdu& pdu, uint16_t type, uint16_t direction,
                                           uint16_t* position = nullptr) {
  return sdp::SetOnewaySel(sdp::Scope(pdu), type, direction, position);
}
inline uint32_t SdpSetMediaAttrOnewaySel(SdpPdu& pdu, uint16_t media, uint16_t type, uint16_t direction,
                                         uint16_t* position = nullptr) {
  return sdp::SetOnewaySel(sdp::Scope(pdu, media), type, direction, position);
}
inline uint32_t SdpAddSessionAttrOnewaySelElem(SdpPdu& pdu, uint16_t index, const SdpAtmSelElem& element,
                                               uint16_t* position = nullptr) {
  return sdp::AddAtmElement<SdpAtmOnewaySel>(sdp::Scope(pdu), index, sdp::attr::kOnewaySel, element, position);
}
// Not inline like its session form. The default argument belongs to this declaration, and the
// definition must not repeat it.
uint32_t SdpAddMediaAttrOnewaySelElem(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpAtmSelElem& element,
                                      uint16_t* position = nullptr);
