/*
 * Checks extension attributes from two sides: as text that is decoded and encoded again, and as
 * records built or changed through typed setters. A table row pairs a line with the text or the
 * error code expected for it, and a bare row is expected back unchanged. Where a getter follows a
 * table with no decode in between, it reads what the table's last row left in the PDU, so that row
 * has to be one that decodes. The setter parts edit one PDU call after call, so the position of an
 * attribute depends on the calls before it.
 */
#include "fixture.h"
#include "sdp/extensions/bfcp.h"
#include "sdp/extensions/capability_declaration.h"
#include "sdp/extensions/content.h"
#include "sdp/extensions/crypto.h"
#include "sdp/extensions/msrp.h"
#include "sdp/extensions/ncs.h"
#include "sdp/extensions/pint.h"
#include "sdp/extensions/rtcp_feedback.h"

namespace {

using namespace sdp;
using SdpExtensions = SdpTest;

// Forty base64 characters, ten whole groups of four, which stand for the thirty characters that
// the first test expects as the decoded key.
const std::string kKey = "MDEyMzQ1Njc4OWFiY2RlZmdoaWprbG1ub3BxcnN0";
const std::string kInline = "crypto:1 AES_CM_128_HMAC_SHA1_80 inline:";

// A key's info is taken apart only if all of it parses. Otherwise the line still decodes, but the
// info stays one text, with an empty lifetime and no MKI. In "|2^20|1:0" the MKI length of 0 is
// enough to lose the lifetime too, although "2^20" alone is accepted in the second row. One
// character beyond the forty, or a byte outside the base64 alphabet, has the same effect.
TEST_F(SdpExtensions, AKeyIsDecodedOrKeptWhole) {
  const struct {
    std::string info;
    SdpSrtpKeyForm form;
    std::string_view lifetime;
    SdpSrtpMki mki;
  } cases[] = {
      {kKey + "|2^31|1:4", SdpSrtpKeyForm::Decoded, "2^31", {1, 4}},
      {kKey + "|2^20", SdpSrtpKeyForm::Decoded, "2^20", {kSdpNoMki, kSdpNoMki}},
      {kKey + "|7:4", SdpSrtpKeyForm::Decoded, "", {7, 4}},
      {kKey + "|2^20|1:0", SdpSrtpKeyForm::Text, "", {kSdpNoMki, kSdpNoMki}},
      {kKey + "|1:4x", SdpSrtpKeyForm::Text, "", {kSdpNoMki, kSdpNoMki}},
      {kKey + "A", SdpSrtpKeyForm::Text, "", {kSdpNoMki, kSdpNoMki}},
      {"\xff" + kKey.substr(1), SdpSrtpKeyForm::Text, "", {kSdpNoMki, kSdpNoMki}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.info);
    CheckAttrs({kInline + row.info});
    const SdpSrtpCrypto* crypto = nullptr;
    ASSERT_OK(SdpGetMediaAttrSrtpCrypto(Pdu(), 0, 0, crypto));
    const SdpSrtpKeyParam& key = crypto->stKeys[0];
    // The suite is recognised in the rows with a text key as well: a key that does not parse
    // leaves the rest of the record intact.
    EXPECT_EQ(crypto->stSuite.usId, srtp_suite::kAesCm128HmacSha1Tag80);
    EXPECT_EQ(std::tuple(key.enForm, key.stLifetime.View(), key.stMki.ulValue, key.stMki.ulLength),
              std::tuple(row.form, row.lifetime, row.mki.ulValue, row.mki.ulLength));
    // In the text form the key holds the whole info, bars included, so that the encoder can write
    // it back as it was read.
    EXPECT_EQ(key.stKey.View(), row.form == SdpSrtpKeyForm::Text ? row.info : "0123456789abcdefghijklmnopqrst");
  }
}

TEST_F(SdpExtensions, CryptoSessionParameters) {
  // The first four rows fail one step further along each time: the tag, the missing key, the key
  // method without its colon, the space after the last key. SUITE itself is no failure, since an
  // unknown suite is kept as text. The lower-case suite comes back in lower case, unlike the hash
  // name of a fingerprint, which is rewritten in its registered spelling.
  CheckAttrs({{"crypto:x", 60672},
              {"crypto:1 SUITE", 60675},
              {"crypto:1 SUITE inline", 60676},
              {kInline + kKey + " ", 60678},
              "crypto:1 aes_cm_128_hmac_sha1_80 other:a;inline:AAAA",
              kInline + kKey +
                  " FEC_ORDER=FEC_SRTP FEC_ORDER=xyz UNENCRYPTED_SRTP UNENCRYPTED_SRTCP=1 kdr=4 WSH=64 "
                  "FEC_KEY=inline:AAAA;inline:BBBB"});
  const SdpSrtpCrypto* crypto = nullptr;
  ASSERT_OK(SdpGetMediaAttrSrtpCrypto(Pdu(), 0, 0, crypto));
  std::vector<uint16_t> types;
  for (const SdpSrtpSessionParam& param : crypto->stSessionParams) types.push_back(param.usType);
  // Types follow the order in the line. FEC_ORDER=FEC_SRTP gives 2, while FEC_ORDER=xyz gives 10,
  // the type of a parameter that is kept as text. UNENCRYPTED_SRTCP=1, which has a value where
  // none belongs, and the lower-case kdr=4 end up as 10 too.
  EXPECT_THAT(types, testing::ElementsAre(2, 10, 6, 10, 10, 9, 5));
  const SdpSrtpSessionParam* param = nullptr;
  const SdpSrtpKeyParam* key = nullptr;
  // Parameter 6, counted from zero, is FEC_KEY with its two keys, so key 1 is found and key 2 is
  // one past the end.
  EXPECT_OK(SdpGetSrtpSessionParam(crypto->stSessionParams, 1, 6, param, key));
  EXPECT_EQ(SdpGetSrtpSessionParam(crypto->stSessionParams, 2, 6, param, key), kSdpNoSuchItem);
}

TEST_F(SdpExtensions, CryptoSettersCopyDeeply) {
  SdpPduSetPtr source;
  ASSERT_OK(library->Decode(Crlf(std::string(kHead) + "a=crypto:1 S inline:AAAA|9 FEC_KEY=inline:BBBB x\n"), source));
  // Points into the source set, so it must not be used once that set is reset below.
  const auto* from = source->stPdus[0].stMedia[0].stAttrs[0].stValue.RecordOf<SdpSrtpCrypto>(attr::kCrypto);
  const SdpSrtpSessionParam params[] = {from->stSessionParams[0], from->stSessionParams[1]};
  ASSERT_OK(DecodeMedia("a=crypto\n"));
  uint16_t first = 0;
  // The attribute has a name but no value yet, so there is no record whose tag could be changed. A
  // crypto record cannot be made without a key either, which is why the next call fails.
  EXPECT_EQ(SdpSetMediaAttrSrtpTag(Pdu(), 0, 0, 2), kSdpNotParsed);
  EXPECT_EQ(SdpSetMediaAttrSrtpCrypto(Pdu(), 0, 1, from->stSuite, {}), kSdpFailed);
  ASSERT_OK(SdpSetMediaAttrSrtpCrypto(Pdu(), 0, 1, from->stSuite, {&from->stKeys[0], 1}, params, &first));
  // Parameter 0 is already a FEC_KEY, so its key is added to the one there instead of replacing
  // it: the result reads FEC_KEY=inline:BBBB;inline:BBBB.
  ASSERT_OK(SdpSetMediaAttrSrtpSessionParam(Pdu(), 0, 0, params[0], &first));
  // The source goes before the encode, so the expected text can only come from copies that the
  // setters made, down to the keys inside FEC_KEY.
  source.reset();
  // The setter takes the raw key and the encoder writes it as base64, "f" as "Zg==". The empty
  // lifetime leaves no field behind, so the MKI 1:2 follows directly.
  ASSERT_OK(SdpSetMediaAttrSrtpKeyParam(Pdu(), 0, 0, SdpToken::Of(srtp_key_method::kInline), "f", {}, {1, 2}));
  ASSERT_OK(SdpSetMediaAttrSrtpTag(Pdu(), 0, 0, 2));
  EXPECT_EQ(EncodedMedia(), "a=crypto:2 S inline:AAAA|9;inline:Zg==|1:2 FEC_KEY=inline:BBBB;inline:BBBB x\n");
}

TEST_F(SdpExtensions, Bfcp) {
  // Two rows carry a second line on purpose. "floorid:1 mstrm" lacks its colon and
  // "fingerprint:sha-1" its space, and the next line has just that character, so a search that ran
  // past the line end would accept them.
  CheckAttrs({{"confid:43 ", "confid:43"},
              {"userid:a,b", 0xF300},
              "floorid:1",
              {"floorid:1 M-STREAM:10  11 ", "floorid:1 m-stream:10 11"},
              {"floorid:1 streams:10", kSdpFailed},
              {"floorid:1 mstrm\na=b:c", 0xF501},
              {"floorctrl:C-S other ", "floorctrl:c-s other"},
              {"fingerprint:SHA-256 4A:AD", "fingerprint:sha-256 4A:AD"},
              {"fingerprint:sha-1\na=b c", 0xF900}});

  ASSERT_OK(DecodeMedia(""));
  const std::string_view streams[] = {"10"};
  const SdpToken roles[] = {SdpToken::Of(floor_role::kServerOnly)};
  uint16_t position = kSdpAppend;
  EXPECT_EQ(SdpSetMediaAttrConfId(Pdu(), 0, ""), kSdpBadArgument);
  // Streams need a keyword in front of them, so kNone together with a stream is refused.
  EXPECT_EQ(SdpSetMediaAttrFloorIdAttrib(Pdu(), 0, "2", floor_keyword::kNone, streams), kSdpBadArgument);
  ASSERT_OK(SdpSetMediaAttrConfId(Pdu(), 0, "7"));
  // The position goes in as kSdpAppend and comes back as the index of the new attribute, 1 behind
  // confid. The next call needs it to add a stream to that same attribute.
  ASSERT_OK(SdpSetMediaAttrFloorIdAttrib(Pdu(), 0, "2", floor_keyword::kMstrm, streams, &position));
  ASSERT_OK(SdpAddMediaAttrFloorIdStream(Pdu(), 0, position, "11"));
  ASSERT_OK(SdpSetMediaAttrFloorCtrlAttrib(Pdu(), 0, roles));
  const SdpFingerprint print = {SdpToken::Of(hash::kSha1), SdpStr::Of("AB")};
  // The position still names the floorid attribute, which a fingerprint may not overwrite. Without
  // a position the call below appends.
  EXPECT_EQ(SdpSetMediaAttrFingerPrintParam(Pdu(), 0, print, &position), kSdpNotParsed);
  ASSERT_OK(SdpSetMediaAttrFingerPrintParam(Pdu(), 0, print));
  EXPECT_EQ(EncodedMedia(), "a=confid:7\na=floorid:2 mstrm:10 11\na=floorctrl:s-only\na=fingerprint:sha-1 AB\n");
  std::string_view text;
  EXPECT_EQ(SdpGetMediaAttrUserId(Pdu(), 0, 0, text), kSdpWrongKind);
  EXPECT_OK(SdpGetMediaAttrFloorIdAttrib(Pdu(), 0, 1, 1, nullptr, &text));
  EXPECT_EQ(text, "11");
}

TEST_F(SdpExtensions, RtcpFeedback) {
  // Payload types run up to 65535 and lose leading zeros, so "0096" comes back as "96". Unknown
  // types such as goog-remb are kept, but a known parameter such as pli takes no further value. A
  // trailing space is an error here, while confid and floorid drop it.
  Check(std::string(kHead) + "a=rtcp-fb:", {
                                               "96 nack",
                                               "* ccm fir",
                                               "96 trr-int 100",
                                               "96 ccm vbcm 1 2",
                                               "96 ccm other a b",
                                               "* x-message app send:dsh recv:dsh",
                                               "96 goog-remb",
                                               "65535 nack",
                                               {"0096 nack", "96 nack"},
                                               {"65536 nack", 50432},
                                               {"96x nack", 50434},
                                               {"96\tnack", 50433},
                                               {"x nack", 50432},
                                               {"96", 50433},
                                               {"96 trr-int", 50439},
                                               {"96 nack pli 5", 50432},
                                               {"96 ack rpsi 5", 50432},
                                               {"96 nack pli ", 50438},
                                               {"96 ccm tmmbr smaxpr=1234567890123456", 50432},
                                               {"96 ccm tmmbr rate=1", 50432},
                                               {"96 ccm vbcm 100000000", 50437},
                                           });
  ASSERT_OK(DecodeMedia("a=rtcp-fb\n"));
  const SdpRtcpFb* record = nullptr;
  EXPECT_EQ(SdpGetMediaAttrRtcpFb(Pdu(), 0, 0, record), kSdpNoSuchItem);

  uint16_t first = 0;
  // Replaces attribute 0 on each call, so a call starts from what the last successful one left. A
  // failure is turned into text too, so that both outcomes compare as strings.
  const auto replace = [&](uint16_t type, std::optional<SdpRtcpFbParam> param) {
    const uint32_t result = SdpSetMediaAttrRtcpFb(Pdu(), 0, SdpNumOrToken::Token(format::kAny), SdpToken::Of(type),
                                                  param ? &*param : nullptr, 50, &first);
    return result == kSdpOk ? EncodedMedia() : Failure(result);
  };
  EXPECT_EQ(replace(feedback::kNack, SdpRtcpFbParam::Of(feedback_param::kRpsi)), "a=rtcp-fb:* nack rpsi\n");
  // Without a parameter the setter keeps the present one if it suits the new type: rpsi stays when
  // nack becomes ack. Further down tmmbr does not suit nack and is dropped.
  EXPECT_EQ(replace(feedback::kAck, {}), "a=rtcp-fb:* ack rpsi\n");
  EXPECT_EQ(replace(feedback::kNack, SdpRtcpFbParam::Of(feedback_param::kPli, "1")), Failure(kSdpWrongKind));
  EXPECT_EQ(replace(feedback::kCcm, SdpRtcpFbParam::Of(feedback_param::kTmmbr, "x")), Failure(50432));
  EXPECT_EQ(replace(feedback::kCcm, SdpRtcpFbParam::Of(feedback_param::kTmmbr, "9")),
            "a=rtcp-fb:* ccm tmmbr smaxpr=9\n");
  EXPECT_EQ(replace(feedback::kNack, {}), "a=rtcp-fb:* nack\n");
  // The interval of 50 is passed on each call, but only trr-int writes it.
  EXPECT_EQ(replace(feedback::kTrrInt, {}), "a=rtcp-fb:* trr-int 50\n");
}

TEST_F(SdpExtensions, ContentLabelAndMsrp) {
  CheckAttrs({{"content:SLIDES,other ", "content:slides,other"},
              {"content:main,", 0x1F04},
              "label:11",
              {"label:a/b", 50433},
              "accept-wrapped-types:text/plain image/* *",
              {"accept-types:text", 18692},
              "path:msrp://a/1;tcp msrp://b/2;tcp",
              "max-size:4096"});
  ASSERT_OK(DecodeMedia(""));
  uint16_t position = kSdpAppend;
  const SdpToken subtype = SdpToken::Unknown("xml");
  EXPECT_EQ(SdpSetMediaAttrContent(Pdu(), 0, SdpToken::Unknown("")), 54785u);
  ASSERT_OK(SdpSetMediaAttrContent(Pdu(), 0, SdpToken::Of(content::kSlides), &position));
  // The position now names the attribute made by the call above, so this value joins it and the
  // line reads content:slides,alt. With kSdpAppend it would become a second attribute.
  ASSERT_OK(SdpSetMediaAttrContent(Pdu(), 0, SdpToken::Of(content::kAlt), &position));
  ASSERT_OK(SdpSetMediaAttrLabel(Pdu(), 0, "3"));
  // A type other than * needs its subtype, as the row "accept-types:text" shows for the decoder.
  EXPECT_EQ(SdpSetMediaAttrMsrpAcceptType(Pdu(), 0, SdpToken::Of(msrp_type::kText), nullptr, attr::kAcceptTypes),
            kSdpBadArgument);
  ASSERT_OK(SdpSetMediaAttrMsrpAcceptType(Pdu(), 0, SdpToken::Of(msrp_type::kText), &subtype, attr::kAcceptTypes));
  ASSERT_OK(SdpSetMediaAttrMsrpPath(Pdu(), 0, "msrp://a"));
  EXPECT_EQ(EncodedMedia(), "a=content:slides,alt\na=label:3\na=accept-types:text/xml\na=path:msrp://a\n");
  const SdpToken* value = nullptr;
  ASSERT_OK(SdpGetMediaAttrContent(Pdu(), 0, 0, 1, value));
  EXPECT_EQ(value->usId, content::kAlt);
}

TEST_F(SdpExtensions, PintAttributes) {
  CheckAttrs({{"clir:TRUE", "clir:true"},
              {"clir:yes", 0x5900},
              "Q763-INN:1",
              {"Q763-INN:2", 0x5902},
              "phone-context:+1",
              {"require:rtpmap,,foo", 0x5901},
              "uri:sip:1234",
              {"fmtp:plain uri:x", 0x2703},
              "require:rtpmap,foo"});
  // Reads the last row of the table. The first name is registered and has an id, while foo is
  // unknown and is kept as text.
  const SdpList<SdpToken>& names = *Attr(0).RecordOf<SdpList<SdpToken>>(attr::kRequire);
  EXPECT_EQ(std::tuple(names[0].usId, names[1].stText.View()), std::tuple(2, "foo"));
}

TEST_F(SdpWithAllModules, PintParameters) {
  // A semicolon directly behind a value separates parameters and is written back as a space. One
  // with a space before it opens the attributes, so the last row has two parameters, uri and opr,
  // and two attributes, phone-context and flag.
  CheckAttrs({{"fmtp:plain uri: x", kSdpBadSyntax},
              {"fmtp:mixed opr:;spr:1", "fmtp:mixed opr: spr:1"},
              {"fmtp:plain uri:x ;a:", 0x5908},
              "fmtp:jpeg uri:sip:x opr:dial ;phone-context:+1 flag"});
  uint16_t params = 0, attrs = 0;
  ASSERT_OK(SdpGetAttrFmtpPintItemCount(Pdu(), 0, 0, params, attrs));
  EXPECT_EQ(std::tuple(params, attrs), std::tuple(2, 2));

  ASSERT_OK(DecodeMedia("a=fmtp:plain\n"));
  // An attribute can be set before there is any parameter, but the encode fails until one exists.
  // Setting uri afterwards is enough to make the same record writable.
  ASSERT_OK(SdpSetAttrFmtpPintAttr(Pdu(), 0, 0, SdpToken::Of(attr::kClir), "true"));
  EXPECT_EQ(Encoded(), Failure(0x2806));
  ASSERT_OK(SdpSetAttrFmtpPintParam(Pdu(), 0, 0, {pint::kUri, SdpStr::Of("x")}));
  EXPECT_EQ(EncodedMedia(), "a=fmtp:plain uri:x ;clir:true\n");
}

TEST_F(SdpExtensions, NcsAttributesStayTextUntilRegistered) {
  const std::string lines = "a=cdsc: 1 audio RTP/AVP 0 18\na=mptime:20 - 30\n";
  ASSERT_OK(DecodeMedia(lines));
  EXPECT_EQ(std::pair(Attr(0).enKind, Attr(1).enKind), std::pair(SdpValueKind::Text, SdpValueKind::Text));
  ASSERT_OK(SdpRegNcs());
  // The same lines are decoded again, because registration takes effect on decoding: the values
  // read before it were text.
  ASSERT_OK(DecodeMedia(lines));
  const SdpCapdecCdsc* capability = nullptr;
  ASSERT_OK(SdpGetMediaAttrCdsc(Pdu(), 0, 0, capability));
  EXPECT_EQ(capability->stTransport.stFormats.usCount, 2);
  // The dash counts as an item of its own, so "20 - 30" gives three.
  EXPECT_EQ(Attr(1).RecordOf<SdpList<SdpSizedNum>>(attr::kMptime)->usCount, 3);
  EXPECT_EQ(EncodedMedia(), lines);
}

TEST_F(SdpWithAllModules, NcsAndCapabilityDeclaration) {
  // A sequence number fits one byte, so 0 passes and 256 fails. Capability numbers start at 1, and
  // cdsc needs at least one format. The cpar lines accept only a b= or an a= line inside them.
  CheckAttrs({{"X-pc-codecs:pcmu  G729 foo", "X-pc-codecs:PCMU G729 foo"},
              "X-pc-csuites-rtp:X_1/Y-2 Z/W",
              {"X-pc-csuites-rtcp:X", 0x1F04},
              {"X-pc-secret:clear:k ", "X-pc-secret:clear:k"},
              "X-pc-secret:other:k and more",
              "X-pc-nrekey:a=b",
              {"X-pc-nrekey:a-=b", 0x5D07},
              {"sqn:0", "sqn: 0"},
              {"sqn:256", 0x5701},
              {"cdsc: 0 audio RTP/AVP 0", 0x5700},
              {"cdsc: 1 audio RTP/AVP", 0x5703},
              "cpar: b=AS:64",
              "cparmin: a=recvonly",
              "cparmax: a=fmtp:96 mode=30",
              {"cpar: x=1", 0x5707},
              {"cpar: b:AS:64", 0x5704}});

  ASSERT_OK(DecodeMedia(""));
  {
    const std::string text = "a rather long rest";
    SdpStr rest = SdpStr::Of(text);
    // The text ends with this block, before the encode, so the expected line depends on the setter
    // having taken its own copy.
    ASSERT_OK(SdpSetMediaAttrPcSecret(Pdu(), 0, {SdpToken::Of(key_method::kBase64), SdpStr::Of("AAAA"), &rest}));
  }
  // Attribute 0 is the X-pc-secret line, not a cdsc, so no format can be added to it.
  EXPECT_EQ(SdpAddMediaAttrCdscFmt(Pdu(), 0, 0, SdpFormat::Number(0)), 0x5700u);
  ASSERT_OK(SdpSetMediaAttrCdsc(Pdu(), 0, 4, SdpToken::Of(media_type::kImage), SdpTransport::Of(protocol::kUdptl)));
  ASSERT_OK(SdpAddMediaAttrCdscFmt(Pdu(), 0, 1, SdpFormat::Token(format::kT38)));
  EXPECT_EQ(SdpSetMediaAttrCpar(Pdu(), 0, {}), 0x1F00u);
  ASSERT_OK(SdpSetMediaAttrCparMax(Pdu(), 0, {SdpCparKind::Bandwidth, SdpToken::Of(bandwidth::kAs), 9}));
  EXPECT_EQ(EncodedMedia(),
            "a=X-pc-secret:base64:AAAA a rather long rest\na=cdsc: 4 image udptl t38\na=cparmax: b=AS:9\n");
}

}  // namespace
