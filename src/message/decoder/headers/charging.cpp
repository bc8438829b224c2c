// IMS charging (RFC 3455, 3GPP TS 24.229): P-Charging-Vector and P-Charging-Function-Addresses.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// `name` "="
bool ExpectName(Cursor& in, std::string_view name, Line line = __builtin_LINE()) {
  std::string_view token;
  // As a default argument, __builtin_LINE gives the line of the call, so each of the three
  // possible errors is reported at the caller's place and not at this one.
  return in.Token(token, line) && (SipParseIsNameEqualNoCase(name, token) || in.Fail(line)) && in.Expect('=', line);
}

// "{" 1*DIGIT "," 1*DIGIT "}", with white space around the comma.
size_t MatchFlowPair(std::string_view text) {
  // Counts the bytes matched so far. For "{1, 23}" it goes 1, 2, 3, 4, 6, 7, and 7 is returned.
  // "{1,}" gives 0, because digits() needs at least one digit.
  size_t at = 0;
  // Moves on even when the byte differs, which does no harm: the chain of && stops there and the
  // result is 0.
  const auto mark = [&](char expected) { return ByteAt(text, at++) == expected; };
  const auto skip = [&](size_t length) {
    at += length;
    return length != 0;
  };
  const auto digits = [&] { return skip(kDigit.Span(From(text, at))); };
  // White space is optional, so the result is true even if nothing was skipped.
  const auto space = [&] { return skip(MatchLinearSpace(From(text, at))) || true; };
  return mark('{') && digits() && space() && mark(',') && space() && digits() && mark('}') ? at : 0;
}

// "flow-id" "=" "(" pair *("," pair) ")"
bool ReadFlowIds(Cursor& in, SipPdpInfo& out) {
  // The parentheses keep the commas between pairs apart from those between pdp-infos, which
  // ReadPdpInfoList handles.
  if (!ExpectName(in, "flow-id") || !in.Expect('(')) return false;
  do {
    std::string_view pair;
    if (!in.Value(kValueOf<MatchFlowPair>, pair) || !AppendString(in, out, pair)) return false;
  } while (in.Separator(','));
  return in.Expect(')');
}

// "pdp-item" "=" DIGIT ";" "pdp-sig" "=" ("yes" / "no") ";" "gcid" "=" 1*HEXDIG [";" flow-ids]
bool ReadPdpInfo(Cursor& in, SipPdpInfo& out) {
  std::string_view item;
  if (!ExpectName(in, "pdp-item") || !in.Value(kDigitsValue, item)) return false;
  // kDigitsValue takes a run of digits, but the item is a single one: "7" gives 7 and "12" fails.
  if (item.size() != 1) return in.Fail();
  out.ulPdpItem = static_cast<uint32_t>(item.front() - '0');
  // The three names have to come in this order. A ";" after gcid commits to flow-id; any other
  // name there fails.
  return in.Expect(';') && ExpectName(in, "pdp-sig") && ReadKnownKeyword(in, out.iPdpSig) &&  //
         in.Expect(';') && ExpectName(in, "gcid") && in.Read(kHexValue, out.strGcid) &&       //
         (!in.Separator(';') || ReadFlowIds(in, out));
}

// The parameters of a charging vector. Right after the auth-token of a GPRS group, two of them belong to that group.
struct VectorReader {
  // What the previous parameter was, which decides where the next unknown one is kept.
  enum class Place { TopLevel, AfterAuthToken, AfterPdpInfo };

  Cursor& in;
  SipPChargingVector& out;
  Place enPlace = Place::TopLevel;

  // value ";" "auth-token" "=" 1*HEXDIG
  bool ReadGprsGroup() {
    // A second group is read and checked but not stored.
    const bool first = in.IsFirst(out.pstGprsChargingInfo != nullptr);
    std::string_view ggsn;
    std::string_view token;
    if (!in.Value(kGenericValue, ggsn) || !in.Expect(';') || !ExpectName(in, "auth-token") ||
        !in.Value(kHexValue, token)) {
      return false;
    }
    // Set for a repeated group as well, so the parameters right after it go to the record of the
    // first group.
    enPlace = Place::AfterAuthToken;
    SipGprsChargingInfo*& gprs = out.pstGprsChargingInfo;
    return !first || (in.New(gprs) && in.Store(ggsn, gprs->strGgsn) && in.Store(token, gprs->strAuthToken));
  }

  // DQUOTE pdp-info *("," pdp-info) DQUOTE
  bool ReadPdpInfoList() {
    if (!in.Expect('"')) return false;
    do {
      // The group can't be null here: this runs only in AfterAuthToken, and a failure to create
      // the group has already ended the decoding.
      SipPdpInfo* const item = SipParseAppendListItem(in, *out.pstGprsChargingInfo);
      if (item == nullptr || !ReadPdpInfo(in, *item)) return false;
    } while (in.Separator(','));
    enPlace = Place::AfterPdpInfo;
    return in.Expect('"');
  }

  // The last one stays.
  bool ReadGprsExtension(std::string_view name) {
    SipNameValue*& extension = out.pstGprsChargingInfo->pstExtension;
    if (!in.NewIfAbsent(extension)) return false;
    // The record is reused for each extension, so what an earlier one held is freed before
    // ReadNameValue fills it again.
    SipDsmFreeNameValueContent(in.MemCp(), *extension);
    return ReadNameValue(in, name, *extension, kTokenValue);
  }

  bool ReadOther(std::string_view name, Place place) {
    // Only looks at the "=", so a bare "ggsn" is no match and is kept like any unknown name.
    const auto is = [&](std::string_view keyword) { return SipParseIsNameEqualNoCase(keyword, name) && in.Next('='); };
    // icid-value was already read at the start, so another one is an error, as is a pdp-info once
    // the group has its list.
    if (is("icid-value") || (is("pdp-info") && !SipItems(out.pstGprsChargingInfo).empty())) return in.Fail();
    if (is("ggsn")) return in.Expect('=') && ReadGprsGroup();
    // Elsewhere, with no list read yet, pdp-info is an unknown name and falls through to the next
    // line.
    if (is("pdp-info") && place == Place::AfterAuthToken) return in.Expect('=') && ReadPdpInfoList();
    // After "auth-token=1f;x=1;y=2" the place is AfterAuthToken for x, which becomes the group's
    // extension, and TopLevel for y, which becomes a generic parameter.
    return place == Place::TopLevel ? ReadGenericParam(in, name, out.pParams, {}) : ReadGprsExtension(name);
  }
};

constexpr Param<SipPChargingVector> kVectorParams[] = {
    {"icid-generated-at", TextOnce<&SipPChargingVector::pstrIcidGeneratedAt, kHostValue>},
    {"orig-ioi", TextOnce<&SipPChargingVector::pstrOrigIoi, kGenericValue>},
    {"term-ioi", TextOnce<&SipPChargingVector::pstrTermIoi, kGenericValue>},
};

// Further addresses of a function are kept among the parameters.
bool ReadFunctionAddress(Cursor& in, std::string_view name, SipString*& first, SipGenericParamList*& params) {
  std::string_view address;
  if (!in.Value(kGenericValue, address)) return false;
  // With "ccf=a;ccf=b" the field gets "a", and "b" is added as a generic parameter named "ccf".
  return first == nullptr ? in.Store(address, first) : SipParseAddGenericParamCopy(in, params, name, address);
}

bool ReadCcf(Cursor& in, SipPChargingFuncAddr& out) { return ReadFunctionAddress(in, "ccf", out.pstrCcf, out.pParams); }

bool ReadEcf(Cursor& in, SipPChargingFuncAddr& out) { return ReadFunctionAddress(in, "ecf", out.pstrEcf, out.pParams); }

constexpr Param<SipPChargingFuncAddr> kFunctionParams[] = {{"ccf", ReadCcf}, {"ecf", ReadEcf}};

}  // namespace

// "icid-value" "=" value *(";" param)
bool SipDecodePChargingVector(Cursor& in, SipPChargingVector& out) {
  // icid-value has to be the first parameter; the others may come in any order.
  if (!ExpectName(in, "icid-value") || !in.Read(kGenericValue, out.strIcidValue)) return false;
  VectorReader reader{in, out};
  while (in.Separator(';')) {
    // The place is taken and reset before the read, because a reader may set a new one for the
    // next round. Resetting afterwards would lose it. A known parameter such as orig-ioi uses up
    // the place too.
    const auto place = std::exchange(reader.enPlace, VectorReader::Place::TopLevel);
    if (!ReadParam(in, kVectorParams, out, [&](std::string_view name) { return reader.ReadOther(name, place); })) {
      return false;
    }
  }
  return in.End();
}

// param *(";" param)
bool SipDecodePChargingFunctionAddresses(Cursor& in, SipPChargingFuncAddr& out) {
  const auto readOther = [&](std::string_view name) {
    return ReadGenericParam(in, name, out.pParams, {{&kHostToken, true}});
  };
  do {
    if (!ReadParam(in, kFunctionParams, out, readOther)) return false;
  } while (in.Separator(';'));
  return in.End();
}

}  // namespace decoder
