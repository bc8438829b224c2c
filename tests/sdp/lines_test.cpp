/*
 * Decodes, builds, edits and checks the structured lines of a body, mostly comparing the text the
 * encoder gives back. The table tests send single lines through decoding and encoding; the others
 * change a decoded or newly built set through setters, manual texts and deletions, and encode it
 * to see the effect. Lines are addressed by index, outermost first, so a deletion shifts the
 * indexes that later calls in the same test use. An optional position pointer picks the line to
 * replace; without it a setter appends to lines that can repeat.
 */
#include "fixture.h"
#include "rich_body.h"
#include "sdp/codecs/parameters.h"
#include "sdp/lines/checks.h"
#include "sdp/lines/editing.h"
#include "sdp/lines/media.h"
#include "sdp/lines/session.h"

namespace {

using namespace sdp;
using SdpLines = SdpTest;

// Rows that differ from their input show what the encoder normalises: blanks become one space,
// "ip4" takes its registered spelling, and bare repeat times gain an "s". Others sit just past a
// bound, such as a TTL of 256 or a bandwidth of 4294967296, one more than 32 bits hold. In "o=- 1
// 1 IN" followed by an s= line, the missing fields must not be taken from the next line.
TEST_F(SdpLines, SessionLines) {
  Check("v=0\n", {
                     "o=- 20518 0 X-NET X-ADDR a b",
                     {"o=-  1\t2 in ip4 h", "o=- 1 2 IN IP4 h"},
                     {"o=- 1 1a IN IP4 h", 0x702},
                     {"o=- 1 1 IN\ns=a b c", 0x703},
                     "s= ",
                     {"s=", kSdpBadSyntax},
                     "c=IN IP4 224.2.36.42/127",
                     "c=IN IP6 FF15::101/3",
                     {"c=IN IP6 FF15::101/3/4", kSdpBadSyntax},
                     {"c=IN IP4 224.2.1.1/256", 0x130B},
                     {"c=IN IP4 224.2.1.1/1/x", 0x130C},
                     "b=X-YZ:128",
                     {"b=AS::64", "b=AS:64"},
                     {"b=AS 64", 0x1500},
                     {"b=AS:4294967296", 0x1501},
                     {"t=0", 0x1701},
                     {"t=0 0\nr=7d 1h 0 -25h\nr=1 2m", "t=0 0\nr=7d 1h 0s -25h\nr=1s 2m"},
                     {"t=0 0\nr=-7d 1h", 0x1901},
                     {"t=0 0\nr=7d 1h ", kSdpMismatch},
                     {"z=3600", 0x1B01},
                     "k=uri:http://localhost/key",
                     {"k=clear", 0x1D02},
                     {"k=clear:", 0x1D03},
                     {"k=other:x", 0x1D04},
                 });
}

TEST_F(SdpLines, MediaLines) {
  // Each format brings its leading blank, so the list can follow the protocol directly: a count of
  // 2 gives " 0 1".
  const auto formats = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + std::to_string(i);
    return text;
  };
  // Numbers past 16 bits, format 65536 and port 70000, still come back as written. The list is
  // tried at exactly kSdpMaxListItems and at one more. Rows with an a= line behind a short m= line
  // check that the reader stops at the line's end instead of taking "a=b" as the missing field.
  Check("v=0\nm=", {
                       "audio 9 RTP/AVP 0 wb 96 x-text 65535 65536 $",
                       "audio 9 RTP/AVP" + formats(kSdpMaxListItems),
                       {"audio 9 RTP/AVP" + formats(kSdpMaxListItems + 1), 768},
                       "audio 70000 RTP/AVP 0",
                       "x-kind $ X-PROTO abc 3gpp 70000 wb",
                       "audio 9 AAL5/IEEE:2A 1",
                       "audio 9 AAL2/ITU 1",
                       {" audio  9 \tRTP/AVP 0\t8 ", "audio 9 RTP/AVP 0 8"},
                       {"image 9 TCP t38", "image 9 tcp t38"},
                       {"audio\na=b c", 0x2100},
                       {"audio 9/x RTP/AVP 0", 0x2101},
                       {"audio 9x RTP/AVP 0", 0x2102},
                       {"audio 9 RTP/AVP", 0x2104},
                       {"audio 9 AAL5/IEEE 1", 0x2104},
                       {"audio 9 X-PROTO\na=b c", 0x2104},
                   });
}

// The decoded formats share one allocation with their array, which has no spare slot: an append must move the array
// rather than write over the first format.
TEST_F(SdpLines, DecodedFormatsTakeAppendsAndReplacements) {
  ASSERT_OK(Decode("v=0\nm=audio 9 RTP/AVP 0 x-text\n"));
  ASSERT_OK(SdpSetMediaFmt(Pdu(), 0, 0, SdpFormat::Number(18)));
  EXPECT_EQ(Encoded(), "v=0\nm=audio 9 RTP/AVP 0 x-text 18\n");
  uint16_t second = 1;
  // With a position the second format is replaced: x-text becomes 96, and the 18 appended before
  // stays last.
  ASSERT_OK(SdpSetMediaFmt(Pdu(), 0, 0, SdpFormat::Number(96), &second));
  EXPECT_EQ(Encoded(), "v=0\nm=audio 9 RTP/AVP 0 96 18\n");
}

// The expected values are those of kRichBody, so a change to that body has to be followed here.
TEST_F(SdpLines, GettersGiveTypedRecords) {
  ASSERT_OK(Decode(kRichBody));
  const SdpConnection* connection = nullptr;
  ASSERT_OK(SdpGetSessionConnection(Pdu(), connection));
  EXPECT_EQ(std::tuple(connection->stAddress.View(), connection->ucTtl, connection->ulAddressCount),
            std::tuple("224.2.1.1", 127, 3u));
  const SdpTypedTime* offset = nullptr;
  // Time 0, its repeat 0, and the second offset of that.
  ASSERT_OK(SdpGetSessionRepeatOffset(Pdu(), 0, 0, 1, offset));
  EXPECT_EQ(std::pair(offset->ulValue, offset->enUnit), std::pair(25u, SdpTimeUnit::Hours));
  const SdpBandwidth* limit = nullptr;
  ASSERT_OK(SdpGetMediaDescBandwidth(Pdu(), 0, 0, limit));
  EXPECT_EQ(std::tuple(limit->stType.usId, limit->ulValue), std::tuple(bandwidth::kTias, 64000u));

  const SdpToken* type = nullptr;
  const SdpPort* port = nullptr;
  const SdpTransport* transport = nullptr;
  const SdpFormat* format = nullptr;
  uint16_t transports = 0;
  ASSERT_OK(SdpGetMedia(Pdu(), 1, type, port, transports));
  ASSERT_OK(SdpGetMediaTransport(Pdu(), 1, 0, transport));
  ASSERT_OK(SdpGetMediaFmt(Pdu(), 1, 0, 1, format));
  EXPECT_EQ(std::tuple(type->usId, port->stNumber.usPort, transports, transport->stProtocol.usId, format->usValue),
            std::tuple(2, 41002, 1, 31, 34));
  // The m= line has two formats, so index 2 is the first one past the end.
  EXPECT_EQ(SdpGetMediaFmt(Pdu(), 1, 0, 2, format), kSdpNoSuchItem);
  EXPECT_EQ(SdpGetMediaDescConnection(Pdu(), 4, 0, connection), kSdpNoSuchItem);
}

TEST_F(SdpLines, BuildsABodyFromSetters) {
  SdpPduSet* created = nullptr;
  SdpPdu* pdu = nullptr;
  ASSERT_OK(SdpCreatePduSet(library->Instance(), created));
  // The set takes ownership at once, so a failed assertion further down still frees it.
  set.reset(created);
  ASSERT_OK(SdpAddPdu(*set, pdu));
  // A part needs its parent first: there is no m= line yet for a transport or a connection to
  // belong to. In an IPv4 connection the address count is written after the TTL, so a count of 2
  // without a TTL is refused.
  EXPECT_EQ(SdpSetMediaTransport(*pdu, 0, SdpTransport::Of(protocol::kUdp)), kSdpBadArgument);
  EXPECT_EQ(SdpSetMediaDescConnection(*pdu, 0, net_type::kIn, addr_type::kIp4, "h"), kSdpNotFound);
  EXPECT_EQ(SdpSetSessionConnection(*pdu, net_type::kIn, addr_type::kIp4, "h", {}, 2), kSdpBadArgument);
  uint16_t first = 0;
  // The temporary string is gone at the end of this statement, yet the name is encoded much later,
  // so the setter has to keep a copy. The long format below checks the same.
  ASSERT_OK(SdpSetMedia(*pdu, SdpToken::Unknown(std::string("a-rather-long-media-name")), SdpPort::Number(5000)));
  ASSERT_OK(SdpSetMediaTransport(*pdu, 0, SdpTransport::Of(protocol::kUdp)));
  ASSERT_OK(SdpSetMediaFmt(*pdu, 0, 0, SdpFormat::Number(8)));
  ASSERT_OK(SdpSetMediaFmt(*pdu, 0, 0, SdpFormat::Text(std::string("a-rather-long-format"))));
  // Replaces the protocol of the first transport, and the formats already added to it stay.
  ASSERT_OK(SdpSetMediaTransport(*pdu, 0, SdpTransport::Of(protocol::kRtpAvp), &first));
  // IPv6 connections are written without a TTL, so of 9 and 3 only the address count appears:
  // ff15::1/3.
  ASSERT_OK(SdpSetMediaDescConnection(*pdu, 0, net_type::kIn, addr_type::kIp6, "ff15::1", 9, 3));
  ASSERT_OK(SdpSetMediaDescBandwidthToken(*pdu, 0, SdpToken::Unknown("RR"), 0));
  ASSERT_OK(SdpSetMediaDescKey(*pdu, 0, key_method::kPrompt));
  // Session lines set after the media still come out before the m= line: the encoder follows the
  // order of the format, not that of the calls.
  ASSERT_OK(SdpSetSessionOrigin(*pdu, "-", "1", "2", net_type::kIn, addr_type::kIp4, "127.0.0.1"));
  ASSERT_OK(SdpSetSessionName(*pdu, "-"));
  ASSERT_OK(SdpSetSessionConnection(*pdu, net_type::kIn, addr_type::kIp4, "224.0.0.1", 5));
  ASSERT_OK(SdpSetSessionBandwidth(*pdu, bandwidth::kCt, 64));
  ASSERT_OK(SdpSetSessionTime(*pdu, 1, 2));
  // A time without a unit is written bare, as 60 here, while the zone's {true, 1, Hours} comes out
  // as -1h.
  ASSERT_OK(SdpSetSessionRepeat(*pdu, 0, 7, SdpTimeUnit::Days, 60, SdpTimeUnit::None));
  ASSERT_OK(SdpSetSessionRepeatOffset(*pdu, 0, 0, 5, SdpTimeUnit::Minutes));
  ASSERT_OK(SdpSetSessionZone(*pdu, 10, {true, 1, SdpTimeUnit::Hours}));
  EXPECT_EQ(Encoded(),
            "v=0\no=- 1 2 IN IP4 127.0.0.1\ns=-\nc=IN IP4 224.0.0.1/5\nb=CT:64\nt=1 2\nr=7d 60 5m\nz=10 -1h\n"
            "m=a-rather-long-media-name 5000 RTP/AVP 8 a-rather-long-format\nc=IN IP6 ff15::1/3\nb=RR:0\nk=prompt\n");

  // The setter accepts this method without its key text; the encoder then refuses the body as a
  // whole.
  ASSERT_OK(SdpSetSessionKey(*pdu, key_method::kClear));
  EXPECT_EQ(Encoded(), Failure(0x1E03));
}

TEST_F(SdpLines, ALineGoesFromRecordToTextAndBackKeepingItsOtherLines) {
  ASSERT_OK(Decode("v=0\nt=1 2\nr=1d 1h\nz=1 1h\nm=audio 9 udp 0\na=x\n"));
  uint16_t first = 0;
  // Replaces the t= line by free text while its r= line stays attached. The m= line below keeps
  // its a= line in the same way, and the manual attribute is appended behind that.
  ASSERT_OK(SdpSetSessionTimeManual(Pdu(), "soon", &first));
  ASSERT_OK(SdpSetSessionZoneManual(Pdu(), "somewhere"));
  ASSERT_OK(SdpSetMediaDescManual(Pdu(), "anything", &first));
  ASSERT_OK(SdpSetMediaDescAttrManual(Pdu(), 0, "y:1"));
  EXPECT_EQ(SdpSetSessionKeyManual(Pdu(), ""), kSdpBadArgument);
  EXPECT_EQ(SdpSetSessionRepeatManual(Pdu(), 1, "x"), kSdpNotFound);
  EXPECT_EQ(Encoded(), "v=0\nt=soon\nr=1d 1h\nz=somewhere\nm=anything\na=x\na=y:1\n");

  // Typed values take the place of the texts again. Only type and port are set for the m= line and
  // the old transport does not return, so it is written as "m=video 0".
  ASSERT_OK(SdpSetSessionTime(Pdu(), 3, 4, &first));
  ASSERT_OK(SdpSetSessionZone(Pdu(), 5, {false, 6}));
  ASSERT_OK(SdpSetMedia(Pdu(), SdpToken::Of(media_type::kVideo), SdpPort::Number(0), &first));
  EXPECT_EQ(Encoded(), "v=0\nt=3 4\nr=1d 1h\nz=5 6\nm=video 0\na=x\na=y:1\n");
}

TEST_F(SdpLines, DeletesLines) {
  ASSERT_OK(Decode("v=0\ns=-\ne=a\ne=b\nt=1 2\nr=1d 1h\nm=audio 9 udp 0\nm=video 9 udp 0\ni=x\na=x\na=y\n"));
  EXPECT_OK(SdpDelSessionLine(Pdu(), SdpLine::Name, 0));
  EXPECT_EQ(SdpDelSessionLine(Pdu(), SdpLine::Name, 0), kSdpNoSuchItem);
  // t= lines are not deleted through this call: the body has one, and it is still there at the
  // end.
  EXPECT_EQ(SdpDelSessionLine(Pdu(), SdpLine::Time, 0), kSdpNoSuchItem);
  EXPECT_OK(SdpDelSessionLine(Pdu(), SdpLine::Email, 0));
  EXPECT_OK(SdpDelSessionTimeLine(Pdu(), 0, SdpLine::Repeat, 0));
  // Removes the audio section, so index 0 means the video section from here on, and the i= and a=
  // lines deleted next are the video's.
  EXPECT_OK(SdpDelMediaDescLine(Pdu(), 0, SdpLine::Media, 0));
  EXPECT_OK(SdpDelMediaDescLine(Pdu(), 0, SdpLine::MediaInfo, 0));
  EXPECT_OK(SdpDelMediaDescLine(Pdu(), 0, SdpLine::MediaAttr, 1));
  EXPECT_EQ(Encoded(), "v=0\ne=b\nt=1 2\nm=video 9 udp 0\na=x\n");
}

// Each field is a text of its own, ended where the field ends, however many blanks part it from the next, and a line
// longer than a pool block decodes as its fields do.
TEST_F(SdpLines, OriginFieldsEndAtTheirOwnLength) {
  struct Row {
    std::string line;
    std::vector<std::string> fields;
  };
  const std::string user(9000, 'u');
  const Row rows[] = {
      {"o=ada 3970381204 3970381205 IN IP4 h", {"ada", "3970381204", "3970381205", "h"}},
      {"o=-  1\t\t2 IN IP4 h", {"-", "1", "2", "h"}},
      {"o=a b 7  IN IP4 10.0.0.1", {"a", "b", "7", "10.0.0.1"}},
      {"o=" + user + " 1" + std::string(9000, ' ') + "2 IN IP4 h", {user, "1", "2", "h"}},
  };
  for (const Row& row : rows) {
    // Cut short, to keep the 9000 character rows out of a failure's message.
    SCOPED_TRACE(row.line.substr(0, 40));
    ASSERT_OK(Decode(std::string("v=0\n").append(row.line).append("\n")));
    const SdpOrigin& origin = Pdu().pstOrigin->stValue;
    std::vector<std::string> terminated;
    std::vector<std::string> sized;
    // Reads each field twice, up to its terminating zero and by its stored length. A missing
    // terminator would let the first run on into the next field, and a wrong length would show in
    // the second.
    for (const SdpStr& field : {origin.stUser, origin.stSessionId, origin.stVersion, origin.stAddress}) {
      terminated.emplace_back(field.pcData);
      sized.emplace_back(field.View());
    }
    EXPECT_EQ(terminated, row.fields);
    EXPECT_EQ(sized, row.fields);
  }
}

TEST_F(SdpLines, ChecksOriginsAndConnections) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"o=- 1 1 IN IP4 a.example\nc=IN IP4 224.2.1.1/5\nm=audio 9 udp 0\nc=IN IP4 host.example", kSdpOk},
      {"s=no origin", kSdpNoSuchItem},
      {"o=- 12a 1 IN IP4 10.0.0.1", kSdpBadOriginSessionId},
      {"o=- 1 1 I,N IP4 10.0.0.1", kSdpBadOriginNetType},
      {"o=- 1 1 IN IP4 224.0.0.1", kSdpBadOriginAddress},
      {"o=- 1 1 IN IP6 a b", kSdpBadOriginAddress},
      {"o=- 1 1 IN IP6 ::1\nc=IN IP4 224.2.1.1", kSdpBadConnectionAddress},
      {"o=- 1 1 IN IP6 ::1\nc=IN IP4 10.0.0.1/64", kSdpBadConnectionAddress},
      {"o=- 1 1 IN IP6 ::1\nc=IN IP4 240.0.0.1/5", kSdpBadConnectionAddress},
      {"o=- 1 1 IN IP6 ::1\nc=IN IP4 host.example/5", kSdpMismatch},
      {"o=- 1 1 IN IP6 ::1\nm=audio 9 udp 0\nc=IN IP4 10.0.0.256", kSdpOctetTooLarge},
  };
  for (const auto& [lines, result] : cases) {
    // Every row must decode, even "I,N" as a network type or "a b" as an address: the decoder
    // takes the text as it comes, and refusing it is left to SdpCheckPduSet.
    ASSERT_OK(Decode("v=0\n" + std::string(lines) + "\n"));
    EXPECT_EQ(SdpCheckPduSet(*set, SdpCheck::Both), result) << lines;
  }
}

}  // namespace
