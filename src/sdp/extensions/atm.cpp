/*
 * Registers the words that ATM descriptions use and provides setters and getters for some ATM
 * attributes. The vocabulary is a table of word runs, each tied to a token table and a first id,
 * which SdpRegAtm walks before it registers the PINT attributes and the ATM codecs. The setters
 * share one pattern: they get or add the attribute's record in a scope, then fill in its fields,
 * and pass `position` through. Selection elements are added to a record that must already exist.
 */
#include "sdp/extensions/atm.h"

#include "sdp/extensions/atm_fields.h"
#include "sdp/extensions/pint.h"

using namespace sdp;

namespace {

// Words with consecutive ids.
struct Series {
  SdpTable enTable;
  // The word at index i gets the id usFirstId + i.
  uint16_t usFirstId;
  // The list only refers to its array. Aggregate initialisation makes that array live as long as
  // kVocabulary; a constructor that took the list would leave it dangling.
  std::initializer_list<std::string_view> words;
};

// Ids follow from position, so the order of the words must match the enums in vocabulary.h. The
// first AttrName run has 27 words from 69 and ends at 95, and the next goes on at
// kSscs3661Assured, 96. Inserting or removing a word shifts all that follow it in its run, and a
// run that grows may reach ids in use: a seventh word after "DVI4" would get 74, which is kAmrWb.
const Series kVocabulary[] = {
    {SdpTable::NetType, net_type::kDash, {"-"}},
    {SdpTable::NetType, net_type::kAtm, {"ATM", "$"}},
    {SdpTable::AddrType, addr_type::kNsap, {"NSAP", "E164", "GWID", "ALIAS", "$", "-"}},
    {SdpTable::Protocol, protocol::kH323c, {"H323c", "/", "-"}},
    {SdpTable::AalProfile,
     1,
     {"AAL1/ATMF", "AAL1/ITU", "AAL1/CUSTOM", "AAL1/IEEE", "AAL2/ATMF", "AAL2/ITU", "AAL2/CUSTOM", "AAL2/IEEE",
      "AAL5/ATMF", "AAL5/ITU", "AAL5/CUSTOM", "AAL5/IEEE"}},
    {SdpTable::Format, format::kDash, {"-"}},
    {SdpTable::Encoding,
     encoding::kChoose,
     {"$",        "-",         "PCMG",      "X-G727-16",  "X-G727-24",  "X-G727-32", "X-G729a",   "X-G729b",
      "X-G729ab", "X-G7231-H", "X-G7231-L", "X-G7231a-H", "X-G7231a-L", "X-CCD",     "X-CCD-CAS", "GSM-HR",
      "GSM-EHR",  "MP1S",      "MP2P",      "MP2T",       "H263",       "FR-AMR",    "HR-AMR",    "UMTS-AMR"}},
    {SdpTable::Encoding, encoding::kXFxdmod3, {"X-FXDMOD-3", "1016", "SIDG", "SID729", "BT656", "DVI4"}},
    {SdpTable::AttrName, attr::kEecid, {"eecid",       "aalType",        "capability",
                                        "qosclass",    "bcob",           "stc",
                                        "upcc",        "atmQOSparms",    "atmTrfcDesc",
                                        "abrParms",    "abrSetup",       "bearerType",
                                        "lij",         "anycast",        "cache",
                                        "bearerSigIE", "aalApp",         "cbrRate",
                                        "sbc",         "clkrec",         "fec",
                                        "prtfl",       "structure",      "cpsSDUsize",
                                        "aal2CPS",     "aal2CPSSDUrate", "aal2sscs3661unassured"}},
    {SdpTable::AttrName,
     attr::kSscs3661Assured,
     {"aal2sscs3661assured", "aal2sscs3662", "aal5sscop", "atmmap", "silenceSupp", "ecan", "gc", "profileDesc", "vsel",
      "dsel", "fsel", "onewaySel", "codecconfig", "isup_usi", "uiLayer1_Prot", "chain"}},
    {SdpTable::AalType, 1, {"AAL1", "AAL1_SDT", "AAL1_UDT", "AAL2", "AAL3/4", "AAL5", "USER_DEFINED_AAL"}},
    {SdpTable::AtmServiceCategory,
     1,
     {"CBR", "nrt-VBR", "rt-VBR", "UBR", "ABR", "GFR", "DBR", "SBR", "ABT/IT", "ABT/DT"}},
    {SdpTable::AtmOnOff, 1, {"off", "on", "-"}},
    {SdpTable::AtmDirection, 1, {"f", "b", "fb"}},
    {SdpTable::AtmCdvType, 1, {"PP", "2P", "-"}},
    {SdpTable::AtmClpLevel, 1, {"0", "0+1", "-"}},
    {SdpTable::AtmBearerType, 1, {"PVC", "SVC", "CID"}},
    {SdpTable::AalApplication,
     1,
     {"-", "itu_h323c", "af83", "AAL5_SSCOP", "itu_i3661_unassured", "itu_i3661_assured", "itu_i3662", "itu_i3651",
      "itu_i3652", "itu_i3653", "itu_i3654", "FRF11", "FRF5", "FRF8", "itu_h2221"}},
    {SdpTable::AtmClockRecovery, 1, {"NULL", "SRTS", "ADAPTIVE"}},
    {SdpTable::AtmFec, 1, {"NULL", "LOSS_SENSITIVE", "DELAY_SENSITIVE"}},
    {SdpTable::AtmServiceAccessPoint, 1, {"AUDIO", "MULTIRATE", "-"}},
    {SdpTable::AtmPcmEncoding, 1, {"PCMA", "PCMU", "-"}},
    {SdpTable::AtmSilencePreference, 1, {"standard", "custom", "-"}},
    {SdpTable::AtmSidUse, 1, {"No SID", "Fixed Noise", "Sampled Noise", "-"}},
    {SdpTable::AtmEchoCanceller, 1, {"G165", "G168", "-"}},
    {SdpTable::AtmProfileType, 1, {"AAL2/ATMF", "AAL2/ITU", "AAL2/custom", "AAL2/IEEE"}},
    {SdpTable::AtmSelectionType, 1, {"v", "d", "f", "df", "all"}},
    {SdpTable::AtmChain, 1, {"NEXT", "PREVIOUS", "NULL"}},
    {SdpTable::AtmPintParam, 1, {"uri", "opr", "spr"}},
};

}  // namespace

uint32_t SdpRegAtm(SdpCase letterCase) {
  // First, so that it ignores case as the H.263 module's own entry does.
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"H263", encoding::kH263}));
  // The long Encoding run comes to "H263" again, with the same id 62. That is no failure, and the
  // entry made above stays, with its own case rule. A real failure ends the loop at once and
  // leaves the words registered so far in their tables.
  for (const Series& series : kVocabulary)
    SIP_TRY(RegisterSeries(series.enTable, series.words, letterCase, series.usFirstId));
  // These follow the caller's case rule too, unlike the H263 entry above.
  SIP_TRY(RegisterPintAttributes(letterCase));
  return RegisterAtmCodecs();
}

namespace sdp {

// Calling this again for the same scope may meet an existing record, so every field is assigned.
uint32_t SetProfileDesc(Scope scope, const SdpToken& type, SdpSizedNum organisation, uint8_t profile,
                        uint16_t* position) {
  SdpAtmProfileDesc* record = nullptr;
  SIP_TRY(GetOrAddAttrRecord(scope, attr::kProfileDesc, record, position));
  record->stOrganisation = organisation;
  record->ucProfile = profile;
  // Copied last and through the scope's pool, since a type that is not registered carries text,
  // while the other two fields are plain values. If the copy fails, the error is returned but the
  // record stays, with the new organisation and profile already in it.
  return SdpCopyToken(scope.Pool(), record->stType, type);
}

uint32_t SetDsel(Scope scope, uint16_t faxIncluded, uint16_t* position) {
  SdpAtmDsel* record = nullptr;
  // The record must be obtained before the field is set, as the pointer is null until this
  // succeeds.
  SIP_TRY(GetOrAddAttrRecord(scope, attr::kDsel, record, position));
  record->usFaxIncluded = faxIncluded;
  return kSdpOk;
}

// Type and direction are stored as the plain ids given, without a check that they name registered
// words.
uint32_t SetOnewaySel(Scope scope, uint16_t type, uint16_t direction, uint16_t* position) {
  SdpAtmOnewaySel* record = nullptr;
  SIP_TRY(GetOrAddAttrRecord(scope, attr::kOnewaySel, record, position));
  record->usType = type;
  record->usDirection = direction;
  return kSdpOk;
}

uint32_t GetOnewaySel(const SdpAttrList* attrs, uint16_t index, const SdpAtmOnewaySel*& selection) {
  // Folds every failure into kSdpNotFound, so callers cannot tell a missing attribute from another
  // cause.
  return GetAtmRecord(attrs, index, attr::kOnewaySel, selection) == kSdpOk ? kSdpOk : kSdpNotFound;
}

}  // namespace sdp

uint32_t SdpAddMediaAttrOnewaySelElem(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpAtmSelElem& element,
                                      uint16_t* position) {
  const SdpAtmOnewaySel* selection = nullptr;
  // Looked up only to make sure that the attribute exists. A failed lookup returns its error
  // before anything is added, and the record itself is not used further.
  SIP_TRY(SdpGetMediaAttrOnewaySel(pdu, media, index, selection));
  // Names the attribute by the same media and index as the lookup, so the element goes to the
  // record just found.
  return AddAtmElement<SdpAtmOnewaySel>(Scope(pdu, media), index, attr::kOnewaySel, element, position);
}
