/*
 * Reads and writes the values of the X-pc attributes. SdpRegNcs first enters the attribute names
 * into the name table and then ties decoder and encoder pairs to their ids, through which the
 * generic attribute code reaches the functions here. Each decoder takes its text from a cursor
 * into a record, and the matching encoder writes the same syntax back. Codecs and cipher suites
 * are lists with a space between items, while a secret or a rekey value is a single record.
 */
#include "sdp/extensions/ncs.h"

#include "sdp/core/values.h"
#include "sdp/extensions/capability_declaration.h"

using namespace sdp;

namespace {

// Bases of the error codes. A step adds its own offset, so the code tells which step failed.
// WriteSteps takes one code per piece: the three pieces of EncodeSecret use 1 to 3, which is why
// the optional rest starts at 4.
constexpr uint32_t kDecode = 0x5D00;
constexpr uint32_t kEncode = 0x5E00;
constexpr SdpCharSet kSlash = "/";

uint32_t DecodeCodecs(SdpCursor& in, SdpList<SdpToken>& encodings) {
  const auto decodeName = [](SdpCursor& from, SdpToken& name) {
    // Keep lets a codec name outside the Encoding table through instead of failing the whole line.
    return SdpDecodeToken(from, chars::kAny, until::kSpaceOrLineEnd, SdpTable::Encoding, SdpUnknown::Keep, name);
  };
  SDP_STEP(in, kDecode, SdpDecodeAttrList(in, encodings, " ", decodeName));
  return kSdpOk;
}

uint32_t EncodeCodecs(const SdpList<SdpToken>& encodings, SdpCursor& out) {
  SDP_STEP(out, kEncode, SdpEncodeList(encodings, kSpaced, PutName<SdpTable::Encoding>, out));
  return kSdpOk;
}

// <method> ":" <key> [SP <anything>]
uint32_t DecodeSecret(SdpCursor& in, SdpNcsSecret& secret) {
  // The colon is skipped with the method, so the key starts right behind it. "m:abc x y" gives
  // method m, key abc and rest "x y".
  SDP_STEP(in, kDecode + 1,
           SdpDecodeToken(in, chars::kByteString, until::kColon, SdpTable::KeyMethod, SdpUnknown::Keep, secret.stMethod,
                          SdpDelimiters::Skip));
  SDP_STEP(in, kDecode + 2, SdpCursorReadStr(in, chars::kAny, until::kSpaceOrLineEnd, secret.stKey));
  in.SkipBlanks();
  // The rest is allocated only if text remains after the blanks, so trailing blanks alone do not
  // create one.
  if (!in.AtLineEnd()) SDP_STEP(in, kDecode + 3, SdpCursorReadNewStr(in, chars::kAny, until::kLineEnd, secret.pstRest));
  return kSdpOk;
}

uint32_t EncodeSecret(const SdpNcsSecret& secret, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kEncode + 1, Name(SdpTable::KeyMethod, secret.stMethod), ':', secret.stKey));
  return secret.pstRest != nullptr ? WriteSteps(out, kEncode + 4, ' ', *secret.pstRest) : kSdpOk;
}

// <authentication algorithm> "/" <encryption transform>
uint32_t DecodeSuite(SdpCursor& in, SdpNcsSuite& suite) {
  constexpr uint32_t kName = chars::kAlphanumeric | chars::kDash;
  SDP_STEP(in, kDecode + 5, SdpCursorReadStr(in, kName, kSlash, suite.stAuthentication, SdpDelimiters::Skip));
  SDP_STEP(in, kDecode + 6, SdpCursorReadStr(in, kName, until::kSpaceOrLineEnd, suite.stEncryption));
  return kSdpOk;
}

uint32_t EncodeSuite(const SdpNcsSuite& suite, SdpCursor& out) {
  return WriteSteps(out, kEncode + 6, suite.stAuthentication, '/', suite.stEncryption);
}

uint32_t DecodeSuites(SdpCursor& in, SdpList<SdpNcsSuite>& suites) {
  return SdpDecodeAttrList(in, suites, " ", DecodeSuite);
}

uint32_t EncodeSuites(const SdpList<SdpNcsSuite>& suites, SdpCursor& out) {
  SDP_STEP(out, kEncode + 9, SdpEncodeList(suites, kSpaced, EncodeSuite, out));
  return kSdpOk;
}

// <name> "=" <value>
uint32_t DecodeNrekey(SdpCursor& in, SdpNcsNrekey& rekey) {
  SDP_STEP(in, kDecode + 7,
           SdpCursorReadStr(in, chars::kAlphanumeric, until::kEquals, rekey.stName, SdpDelimiters::Skip));
  // The value runs to the end of the line and may itself hold "=": "a=b=c" gives name a and value
  // "b=c".
  SDP_STEP(in, kDecode + 8, ReadToLineEnd(in, rekey.stValue));
  return kSdpOk;
}

uint32_t EncodeNrekey(const SdpNcsNrekey& rekey, SdpCursor& out) {
  return WriteSteps(out, kEncode + 10, rekey.stName, '=', rekey.stValue);
}

}  // namespace

uint32_t SdpNcsSecret::OwnTexts(SdpPool& pool) {
  SIP_TRY(Own(pool, stMethod, stKey));
  // The old pointer is saved first, because CloneRecord gets pstRest as its destination.
  const SdpStr* rest = pstRest;
  return rest != nullptr ? CloneRecord(pool, *rest, pstRest) : kSdpOk;
}

uint32_t SdpRegNcs() {
  // Ids follow the order of this list, counting from kFaxScheme123. Keep it in step with the attr
  // constants.
  SIP_TRY(RegisterSeries(SdpTable::AttrName,
                         {"X-FaxScheme123", "X-pc-codecs", "X-pc-secret", "X-pc-csuites-rtp", "X-pc-csuites-rtcp",
                          "X-pc-nrekey", "mptime"},
                         SdpCase::Ignore, attr::kFaxScheme123));
  SIP_TRY(RegisterCodecs(SdpLevel::Attr, {
                                             AttrCodec<DecodeCodecs, EncodeCodecs>(attr::kPcCodecs),
                                             AttrCodec<DecodeSecret, EncodeSecret>(attr::kPcSecret),
                                             AttrCodec<DecodeSuites, EncodeSuites>(attr::kPcCsuitesRtp),
                                             AttrCodec<DecodeSuites, EncodeSuites>(attr::kPcCsuitesRtcp),
                                             AttrCodec<DecodeNrekey, EncodeNrekey>(attr::kPcNrekey),
                                             AttrCodec<DecodeMptime, EncodeMptime>(attr::kMptime),
                                         }));
  return RegisterSqnAndCdsc(SdpCase::Ignore);
}
