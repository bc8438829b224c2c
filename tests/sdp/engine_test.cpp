#include <cstdarg>
#include <cstring>

#include "fixture.h"
#include "rich_body.h"
#include "sdp/codecs/audio.h"
#include "sdp/core/codec.h"
#include "sdp/core/context.h"
#include "sdp/core/staging.h"
#include "sdp/extensions/rtcp_feedback.h"
#include "sdp/lines/attributes.h"
#include "sdp/lines/editing.h"
#include "sdp/lines/media.h"
#include "sdp/lines/registration.h"

namespace {

std::string Repeated(std::string_view line, int count) {
  std::string lines;
  while (count-- > 0) lines += line;
  return lines;
}

class SdpEngine : public SdpTest {
 protected:
  // The body fails for want of room at every smaller capacity and comes back whole at its own size.
  void ExpectWrittenBackOnlyWhole(const std::string& body) {
    ASSERT_OK(library->Decode(body, set));
    std::string text;
    for (uint16_t capacity = 1; capacity < body.size(); ++capacity) {
      ASSERT_EQ(library->Encode(*set, text, capacity), kSdpOutputFull) << capacity;
    }
    EXPECT_OK(library->Encode(*set, text, static_cast<uint16_t>(body.size())));
    EXPECT_EQ(text, body);
  }

  // Copies of `line` behind a pad of each length up to its own, so that each of its bytes falls on the stage's end
  // once.
  void ExpectWrittenBackAtEveryPlaceAcrossTheStagesEnd(const std::string& line) {
    const std::string lines = Repeated(line, static_cast<int>(SdpStage::kSize / line.size() + 2));
    for (size_t shift = 1; shift <= line.size(); ++shift) {
      SCOPED_TRACE(shift);
      const std::string body = Crlf(std::string(kHead) + "a=x-pad:" + std::string(shift, 'z') + "\n") + lines;
      ASSERT_OK(library->Decode(body, set));
      std::string text;
      ASSERT_OK(library->Encode(*set, text));
      EXPECT_EQ(text, body);
    }
  }
};

// The library is not lenient here, so success means that every line was parsed.
TEST_F(SdpEngine, WritesARichBodyBackWithCrlfWhateverItsLineEnds) {
  std::string carriageReturns(kRichBody);
  std::replace(carriageReturns.begin(), carriageReturns.end(), '\n', '\r');
  for (const std::string& body : {Crlf(kRichBody), std::string(kRichBody), carriageReturns}) {
    uint16_t consumed = 0;
    std::string text;
    ASSERT_OK(library->Decode(body, set, &consumed));
    EXPECT_EQ(consumed, body.size());
    ASSERT_OK(library->Encode(*set, text));
    EXPECT_EQ(text, Crlf(kRichBody));
  }
}

// A list decoded with one item keeps its slot behind that item; appending moves the list to slots of its own, while
// an item that takes the place of a removed one keeps to that slot.
TEST_F(SdpEngine, ListsOfOneItemGrowWhenAppendedTo) {
  ASSERT_OK(Decode("v=0\nb=AS:1\nt=0 0\na=x\nm=audio 9 RTP/AVP 0\nb=AS:2\na=y\n"));
  const SdpAnyList& attrs = Pdu().stAttrs;
  EXPECT_EQ(attrs.usCapacity, 1);
  const void* first = attrs.ppvItems[0];
  ASSERT_OK(SdpSetSessionBandwidthManual(Pdu(), "CT:3"));
  ASSERT_OK(SdpSetSessionAttrManual(Pdu(), "z"));
  EXPECT_EQ(attrs.usCapacity, 6);  // Five slots more, as for any list that is full.
  EXPECT_EQ(attrs.ppvItems[0], first);
  ASSERT_OK(SdpSetMediaDescBandwidthManual(Pdu(), 0, "TIAS:4"));
  ASSERT_OK(SdpDelMediaDescLine(Pdu(), 0, SdpLine::MediaAttr, 0));
  ASSERT_OK(SdpSetMediaDescAttrManual(Pdu(), 0, "w"));
  EXPECT_EQ(Pdu().stMedia[0].stAttrs.usCapacity, 1);
  EXPECT_EQ(Encoded(), "v=0\nb=AS:1\nb=CT:3\nt=0 0\na=x\na=z\nm=audio 9 RTP/AVP 0\nb=AS:2\nb=TIAS:4\na=w\n");
}

TEST_F(SdpEngine, EnforcesOrderRepetitionAndLimits) {
  const std::string media(kHead);
  Check("", {
                {"V=0\ns=x", "v=0\ns=x"},
                "v=0\ns=a\nm=audio 9 udp 0\na=x\nv=0\ns=b",
                {"o=a 1 1 IN IP4 h", 0x501},
                {"v=x", kSdpMismatch},
                {"v=0\ns=a\ns=b", 0x900},
                {"v=0\nc=IN IP4 a\nc=IN IP4 b", 0x1300},
                {"v=0\na=x\nt=0 0", kSdpBadSyntax},
                {"v=0\ns=a\nr=1 1", kSdpBadSyntax},
                {"v=0\nt=0 0\nr=1 1\nt=1 1", kSdpBadSyntax},
                {media + "k=prompt\nk=prompt", 0x2301},
                {media + "b=AS:1\ni=late", kSdpBadSyntax},
                {media + "a=x\nb=AS:1", kSdpBadSyntax},
                media + Repeated("a=x\n", 99) + "a=x",
                {media + Repeated("a=sendrecv\n", 100) + "a=sendrecv", kSdpBadSyntax},
                // Past the limit the lines that nothing reads give way to those that something does.
                {media + Repeated("a=x\n", 100) + "a=y", media + Repeated("a=x\n", 99) + "a=x"},
                {media + Repeated("a=x\n", 100) + "a=sendrecv", media + Repeated("a=x\n", 99) + "a=sendrecv"},
                {media + "a=sendrecv\n" + Repeated("a=x\n", 120) + "a=netate",
                 media + "a=sendrecv\n" + Repeated("a=x\n", 98) + "a=netate"},
                {"v=0\n" + Repeated("m=audio 9 udp 0\n", 100) + "m=audio 9 udp 0", kSdpBadSyntax},
            });
  library->SetFlag(SdpCfgField::StrictOrder, false);
  Check("v=0\n", {
                     {"a=x\nt=0 0\na=y", "t=0 0\na=x\na=y"},
                     {"m=audio 9 udp 0\na=x\nb=AS:1\nt=0 0\na=y", "t=0 0\na=y\nm=audio 9 udp 0\nb=AS:1\na=x"},
                     {"m=audio 9 udp 0\ni=a\ni=b", kSdpBadSyntax},
                 });
}

TEST_F(SdpEngine, StopsAtAnUnknownLetter) {
  uint16_t consumed = 0;
  ASSERT_OK(library->Decode("v=0\r\ns=-\r\nx=1\r\nt=0 0\r\n", set, &consumed));
  EXPECT_EQ(consumed, 10);
  EXPECT_EQ(Encoded(), "v=0\ns=-\n");
}

TEST_F(SdpEngine, AppendsTheLastLineEndOnlyWhenAsked) {
  EXPECT_EQ(Decode("v=0\ns=-"), kSdpBadSyntax);
  ASSERT_OK(SdpSetUserCfgParam(SdpOption::AppendLineEnd, {1}));
  ASSERT_OK(Decode("v=0\ns=-"));
  EXPECT_EQ(Encoded(), "v=0\ns=-\n");
  EXPECT_EQ(library->Decode("v=0\r\n" + std::string(65529, 'x'), set), kSdpBadArgument);
}

TEST_F(SdpEngine, KeepsRejectedLinesAsTextWhenLenient) {
  const std::string lines =
      "a=ptime:20\na=group:BUNDLE a b\na=ptime:x\na=foo:\na=cache:on\na=ptime:30 ms\na=quality:5\n"
      "a=aal2CPS:9 8 0 off\nm=audio 9 RTP/AVP\na=sendonly\n";
  SdpLibrary::SetLenient(true);
  ASSERT_OK(DecodeMedia(lines));
  std::vector<uint32_t> results;
  const SdpAttr* attr = nullptr;
  for (uint16_t i = 0; i < 9; ++i) results.push_back(SdpGetMediaDescAttr(Pdu(), 0, i, attr));
  EXPECT_THAT(results, testing::ElementsAre(0, 263, 263, 263, 0, 263, 0, 263, 257));
  const SdpMediaLine* line = nullptr;
  EXPECT_EQ(SdpGetMediaDesc(Pdu(), 1, line), kSdpNotParsed);
  EXPECT_OK(SdpGetMediaDescAttr(Pdu(), 1, 0, attr));
  EXPECT_EQ(EncodedMedia(), lines);
}

TEST_F(SdpEngine, DropsLinesThatHaveNoCodec) {
  library.emplace(SdpLibrary::Modules::None);
  ASSERT_OK(SdpRegParmLineS());
  Check("v=0\n", {{"o=a 1 1 IN IP4 h\ns=x\nb=AS:1\nb=AS:2\nt=0 0\nm=audio 9 udp 0\na=x", "s=x"}});
}

TEST_F(SdpEngine, NeverWritesPastTheBuffer) {
  const std::string body = Crlf(kRichBody);
  ASSERT_OK(library->Decode(body, set));
  std::string text;
  for (uint16_t capacity = 1; capacity < body.size(); ++capacity) {
    ASSERT_EQ(library->Encode(*set, text, capacity), kSdpOutputFull) << capacity;
    ASSERT_EQ(text, "");
  }
  EXPECT_OK(library->Encode(*set, text, static_cast<uint16_t>(body.size())));
  EXPECT_EQ(text, body);
}

// Longer than what an encode gathers before it hands the text over, with one line that is longer on its own.
TEST_F(SdpEngine, WritesALongBodyAsItWritesAShortOne) {
  const std::string body = Crlf(std::string(kHead) + Repeated("a=rtpmap:97 telephone-event/8000\n", 60) +
                                "a=x-long:" + std::string(3000, 'z') + "\n" + Repeated("a=ptime:20\n", 30));
  ExpectWrittenBackOnlyWhole(body);
}

// Registered words and small numbers go into the stage in moves wider than they are, and the usual lines are written
// with one look at the room that they can take at most; all must stay inside the stage also where its window ends
// within such a move or line: each shift of the lines puts another of their bytes at the window's end.
TEST_F(SdpEngine, WritesWordsAndNumbersAtEveryPlaceAcrossTheStagesEnd) {
  for (const std::string_view unit : {
           "a=rtpmap:0 PCMU/8000\n",
           "m=video 41002 RTP/AVP 106 0 127 128 65535\nc=IN IP4 127.0.0.1/127/3\nb=AS:4294967295\n"
           "a=rtpmap:106 H264/90000\na=fmtp:106 profile-level-id=42801f;packetization-mode=1;max-mbps=108000;"
           "sprop-parameter-sets=Z0IAH5WoFAFuQA==,aM48gA==;max-recv-level=1F\na=rtcp-fb:106 nack pli\na=ptime:20\n"
           "a=sendrecv\n",
           "a=tool:a text of a registered name, longer than the move of its head\n",
       }) {
    SCOPED_TRACE(unit);
    ExpectWrittenBackAtEveryPlaceAcrossTheStagesEnd(Crlf(std::string(unit)));
  }
}

// A host's attribute whose name takes the whole short move of a registered word, with a value that a put writes and
// without one, at every place across the stage's end: the colon behind the name must stay inside the window too. An id
// with a slot of its own has its line written by the put of a= lines where the name fits the move, and through the
// checked writers where it is one byte longer, as is an id beyond the slots.
TEST_F(SdpEngine, WritesAHostsAttributeOfTheLongestHeadAtEveryPlaceAcrossTheStagesEnd) {
  const struct {
    size_t ulNameLength;
    uint16_t usId;
  } cases[] = {
      {kShortCopyMost, 1023},
      {kShortCopyMost, 251},
      {kShortCopyMost + 1, 252},
      {2 * kShortCopyMost, 253},
  };
  static_assert(SdpKeptAttr::kSlots > 253 && SdpKeptAttr::kSlots <= 1023);  // Ids that no module takes.
  const SdpCodec ptime = SdpCodecOf(SdpLevel::Attr, sdp::attr::kPtime);
  char filler = 'a';
  for (const auto& row : cases) {
    const std::string name = "x-" + std::string(row.ulNameLength - 2, filler++);
    SCOPED_TRACE(name);
    ASSERT_OK(SdpRegToken(SdpTable::AttrName, name, row.usId));
    ASSERT_OK(SdpRegCodec(SdpLevel::Attr, row.usId, ptime.pfnDecode, ptime.pfnEncode));
    ASSERT_OK(SdpRegPut(SdpLevel::Attr, row.usId, ptime.pfnPut));
    ExpectWrittenBackAtEveryPlaceAcrossTheStagesEnd(Crlf("a=" + name + ":20\na=" + name + "\n"));
  }
}

// Numbers on each side of every change in their length and of the small ones that are written in one move, also where
// the output ends inside one.
TEST_F(SdpEngine, WritesNumbersOfEveryLengthBackAsRead) {
  std::string lines(kHead);
  for (const std::string_view number :
       {"0",        "9",        "10",        "99",        "100",        "127",       "128",     "999",
        "1000",     "9999",     "10000",     "99999",     "100000",     "999999",    "1000000", "9999999",
        "10000000", "99999999", "100000000", "999999999", "1000000000", "4294967295"}) {
    lines.append("a=ptime:").append(number).append("\n");
  }
  const std::string body = Crlf(lines);
  ExpectWrittenBackOnlyWhole(body);
}

// Lines that are written with one look at the room, beside the forms that are not, each also where the output ends
// inside it.
TEST_F(SdpEngine, WritesUsualLinesAsTheyWriteAtTheEdgeOfTheRoom) {
  for (const std::string_view lines : {
           "a=rtpmap:97 AMR/8000/1\n",
           "a=rtpmap:97 telephone-event/8000\n",
           "a=rtpmap:97 G722\n",
           "a=rtpmap:65535 PCMU/4294967295/4294967295\n",
           "a=rtpmap:65535 telephone-event/4294967295/4294967295\n",
           "a=rtpmap:97 x-not-registered-anywhere/90000\n",
           "a=rtpmap:97 H264/90000\na=fmtp:97 profile-level-id=42e01f;packetization-mode=1;max-mbps=4294967295\n",
           "a=rtpmap:97 H264/90000\na=fmtp:97 sprop-parameter-sets=Z0IAH5WoFAFuQA==,aM48gA==;max-fs=0\n",
           "a=rtpmap:97 mpeg4-generic/48000/2\na=fmtp:97 mode=AAC-hbr;config=1190;ptime=20\n",
           "m=video 9 RTP/AVP 0 9 10 99 100 127 128 65535\n",
           "m=application 9 udp 96 wb 97\n",
           "m=application 9 udp wb 96\n",
           "c=IN IP4 127.0.0.1/127/3\nb=AS:4294967295\nb=X-unregistered:0\na=rtcp-fb:97 nack pli\n",
           "a=rtpmap:97 telephone-event/8000\na=fmtp:97 0-15,32\na=x-unregistered:some text\na=sendrecv\n"
           "a=content:main,slides\na=rtcp-fb:97 trr-int 100\na=tool:a text longer than the move of its head\n",
           "a=rtpmap:97 H264/90000\na=fmtp:97 packetization-mode=1;sprop-interleaving-depth=3;"
           "use-level-src-parameter-sets=1\n",
       }) {
    SCOPED_TRACE(lines);
    ExpectWrittenBackOnlyWhole(Crlf(std::string(kHead).append(lines)));
  }
}

// The registered put of a line or an attribute's value writes what the checked encoder writes, within the room that it
// is given and no further, or declines. Answers whether it wrote the record given ample room.
class SdpPuts : public SdpTest {
 protected:
  static constexpr size_t kGuard = 64;
  static constexpr size_t kAmpleRoom = 128;  // Beyond the text: more than any put asks for on these lines.

  bool ExpectPutAsEncoded(SdpLevel level, uint16_t id, const void* record) {
    const SdpCodec& codec = SdpCodecOf(level, id);
    if (codec.pfnEncode == nullptr) return false;
    char checked[1024];
    SdpCursor out;
    EXPECT_OK(SdpCursorInit(out, SdpBuffer{checked, sizeof(checked)}));
    out.stCtx.pstSet = set.get();
    out.stCtx.bKeepUnknown = true;
    const uint32_t result = codec.pfnEncode(record, out);
    const std::string expected(checked, out.usOffset);
    if (codec.pfnPut == nullptr) return false;
    out.stCtx.pstWords = &sdp::gContext->stWordIndex;
    bool wrote = false;  // Given ample room.
    for (size_t room = 0; room <= expected.size() + kAmpleRoom; ++room) {
      SCOPED_TRACE(testing::Message() << expected << " in " << room);
      std::string place(room + kGuard, '#');
      const char* end = codec.pfnPut(record, place.data(), place.data() + room, out);
      EXPECT_EQ(place.substr(room), std::string(kGuard, '#'));
      if (end == nullptr) continue;
      EXPECT_OK(result);
      EXPECT_EQ(place.substr(0, end - place.data()), expected);
      wrote = room == expected.size() + kAmpleRoom;
    }
    return wrote;
  }

  template <class Record>
  bool ExpectPutsAsEncoded(SdpLine line, const SdpList<SdpElement<Record>>& elements) {
    bool all = true;
    for (const SdpElement<Record>& element : elements) {
      all = ExpectPutAsEncoded(sdp::LevelOf(line), Number(line), &element.stValue) && all;
    }
    return all;
  }

  // Only attributes with a codec have a put of their own; the writer of a= lines writes the others.
  bool ExpectAttrPutsAsEncoded(const SdpAttrList& attrs) {
    bool all = true;
    for (const SdpElement<SdpAttr>& element : attrs) {
      const SdpAttr& attr = element.stValue;
      if (attr.enKind == SdpValueKind::Text || attr.enKind == SdpValueKind::None) continue;
      all = ExpectPutAsEncoded(SdpLevel::Attr, attr.stName.usId, &attr) && all;
    }
    return all;
  }

  bool ExpectPdusPutAsEncoded() {
    const SdpPdu& pdu = Pdu();
    bool all = pdu.pstOrigin == nullptr ||
               ExpectPutAsEncoded(SdpLevel::Session, Number(SdpLine::Origin), &pdu.pstOrigin->stValue);
    if (pdu.pstConnection != nullptr) {
      all = ExpectPutAsEncoded(SdpLevel::Session, Number(SdpLine::Connection), &pdu.pstConnection->stValue) && all;
    }
    all = ExpectPutsAsEncoded(SdpLine::Bandwidth, pdu.stBandwidths) && all;
    for (const SdpTimeDesc& time : pdu.stTimes) {
      all = ExpectPutAsEncoded(SdpLevel::Session, Number(SdpLine::Time), &time.stValue) && all;
    }
    all = ExpectAttrPutsAsEncoded(pdu.stAttrs) && all;
    for (const SdpMediaDesc& media : pdu.stMedia) {
      all = ExpectPutAsEncoded(SdpLevel::Media, Number(SdpLine::Media), &media.stValue) && all;
      all = ExpectPutsAsEncoded(SdpLine::MediaConnection, media.stConnections) && all;
      all = ExpectPutsAsEncoded(SdpLine::MediaBandwidth, media.stBandwidths) && all;
      all = ExpectAttrPutsAsEncoded(media.stAttrs) && all;
    }
    return all;
  }
};

TEST_F(SdpPuts, WriteWhatTheCheckedEncodersWriteOrDecline) {
  const struct {
    std::string_view lines;
    bool bAllPut;  // Every line of these has a put that writes it.
  } cases[] = {
      {"o=ada 3970381204 3970381205 IN IP4 192.0.2.17\ns=-\nc=IN IP4 192.0.2.17\nb=AS:1920\nt=0 0\n"
       "m=audio 41000 RTP/AVP 9 0 8 18 101\n",
       true},
      {"m=audio 9 RTP/AVP 97 18\na=rtpmap:97 telephone-event/8000\na=fmtp:97 0-15,32,36\na=ptime:20\n"
       "a=maxptime:4294967295\na=rtpmap:18 G729/8000\na=fmtp:18 annexb=no\n",
       true},
      {"m=video 9/2 RTP/AVP 106 0 65535\na=rtpmap:106 H264/90000\n"
       "a=fmtp:106 profile-level-id=42801f;packetization-mode=1;max-mbps=108000;max-fs=3600;"
       "sprop-parameter-sets=Z0IAH5WoFAFuQA==,aM48gA==\na=rtcp-fb:106 nack pli\na=rtcp-fb:106 ccm fir\n"
       "a=rtcp-fb:106 trr-int 100\na=rtcp-fb:106 ccm vbcm 1 2 64\na=content:main,slides\n",
       true},
      {"m=audio 9 RTP/AVP 97\nc=IN IP4 127.0.0.1/127/3\nb=AS:4294967295\na=rtpmap:65535 AMR/4294967295/1\n"
       "a=rtpmap:96 PCMU/100000\na=rtpmap:97 PCMU/99000/2\na=rtpmap:98 PCMU/44100\na=rtpmap:99 PCMU/0\n"
       "a=rtpmap:100 PCMU/1000\na=rtpmap:101 PCMU/10000\na=rtpmap:102 PCMU/8000/128\na=rtpmap:103 PCMU/1000000\n"
       "a=rtpmap:104 PCMU/999999\n",
       true},
      {"m=audio 9 RTP/AVP 96 97\na=fmtp:96 an opaque text\na=rtpmap:97 telephone-event/8000\na=fmtp:97\n"
       "a=rtcp-fb:97 trr-int 4294967295\n",
       true},
      {"m=audio 9 RTP/AVP 101 102\na=rtpmap:101 telephone-event/8000\na=fmtp:101 0-15\n"
       "a=rtpmap:102 telephone-event/8000\na=fmtp:102 16\n",
       true},
      {"m=audio 9 RTP/AVP 0 8 9 3 4 15 18\na=rtpmap:0 PCMU/8000\na=rtpmap:8 PCMA/8000/1\na=rtpmap:9 PCMU/8000\n"
       "a=rtpmap:3 GSM/16000\na=rtpmap:4 G723/8000\na=rtpmap:15 G728\na=rtpmap:18 telephone-event/8000\n",
       true},
      {"m=audio 9 RTP/AVP 0 3 4 8 9 15 18\na=rtpmap:0 PCMU/8000\na=rtpmap:3 GSM/8000\na=rtpmap:4 G723/8000\n"
       "a=rtpmap:8 PCMA/8000\na=rtpmap:9 G722/8000\na=rtpmap:15 G728/8000\na=rtpmap:18 G729/8000\n",
       true},
      {"m=application 9 udp 96 wb 97\n", false},
      {"m=audio 9 RTP/AVP 97\nb=X-unregistered:0\n", false},
      {"m=audio 9 RTP/AVP 0\na=sendrecv\na=tool:some text\na=x-unregistered:other text\na=x-unregistered\n", true},
      {"m=audio 9 RTP/AVP 97\na=rtpmap:97 x-not-registered-anywhere/90000\n", false},
      {"m=audio 9 RTP/AVP 97\na=rtcp-fb:97 ccm tmmbr smaxpr=120\n", false},
      {"m=video 9 RTP/AVP 97\na=rtpmap:97 H264/90000\na=fmtp:97 max-recv-level=1F;max-fs=0\n", false},
      {"m=video 9 RTP/AVP 97\na=rtpmap:97 H264/90000\na=fmtp:97 x-unknown=1;max-fs=0\n", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.lines);
    ASSERT_OK(Decode(std::string("v=0\n").append(row.lines)));
    EXPECT_EQ(ExpectPdusPutAsEncoded(), row.bAllPut);
    EXPECT_EQ(Encoded(), std::string("v=0\n").append(row.lines));
  }
}

// Where the checked encoder refuses a record, such as one that a caller has set, its put declines it too, so that the
// encode fails with the checked encoder's code.
TEST_F(SdpPuts, DeclineWhatTheCheckedEncodersRefuse) {
  const struct {
    std::string_view lines;
    void (*edit)(SdpPdu& pdu);
    uint32_t ulCode;  // Of the encode.
  } cases[] = {
      {"m=audio 9 RTP/AVP 97\na=rtpmap:97 telephone-event/8000\na=fmtp:97 0-15\n",
       [](SdpPdu& pdu) { ASSERT_OK(SdpSetMediaAttrFmtpDtmfParam(pdu, 0, 1, SdpDtmfParam::Range(15, 0))); }, 0x2806},
      {"m=audio 9 RTP/AVP 97\na=rtcp-fb:97 nack\n",
       [](SdpPdu& pdu) {
         // A type that a later module has registered.
         constexpr uint16_t kLaterType = sdp::feedback::kCcm + 1;
         ASSERT_OK(sdp::RegisterWord(SdpTable::FeedbackType, {"x-later", kLaterType}));
         static_cast<SdpRtcpFb*>(pdu.stMedia[0].stAttrs[0].stValue.pvRecord)->stType.usId = kLaterType;
       },
       0xC500},
      {"m=audio 9 RTP/AVP 97\na=ptime:20\n", [](SdpPdu& pdu) { pdu.stMedia[0].stAttrs[0].stValue.SetText({}); },
       0x2002},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.lines);
    ASSERT_OK(Decode(std::string("v=0\n").append(row.lines)));
    row.edit(Pdu());
    ExpectPdusPutAsEncoded();
    EXPECT_EQ(Encoded(), Failure(row.ulCode));
  }
}

// The host's copy function fails on its nth call in the encode, for each n that the encode reaches.
TEST_F(SdpEngine, FailsWhenTheHostCannotCopy) {
  static long copiesUntilFailure = -1;
  SdpCfg cfg = SdpLibrary::Config();
  cfg.stCallbacks.pfnCopy = [](void* dest, size_t destSize, const void* source, size_t count) {
    constexpr int kRefused = 7;
    if (copiesUntilFailure >= 0 && copiesUntilFailure-- == 0) return kRefused;
    return destSize < count ? kRefused : (std::memcpy(dest, source, count), 0);
  };
  library.emplace(SdpLibrary::Modules::OfCalls, cfg);
  for (const std::string& body :
       {Crlf(kRichBody), Crlf(std::string(kHead) + Repeated("a=x-long:" + std::string(500, 'z') + "\n", 9))}) {
    ASSERT_OK(library->Decode(body, set));
    std::string text;
    for (long copies = 0;; ++copies) {
      copiesUntilFailure = copies;
      const uint32_t result = library->Encode(*set, text);
      if (std::exchange(copiesUntilFailure, -1) >= 0) {
        EXPECT_EQ(result, kSdpOk);
        EXPECT_EQ(text, body);
        EXPECT_GT(copies, 0);
        break;
      }
      EXPECT_NE(result, kSdpOk) << copies;
    }
  }
}

// The buffer has the configured size whatever the body, and is obtained before the body is written, so that a block
// that cannot be had is the failure even for a body that would not fit. Any failure leaves no buffer behind.
TEST_F(SdpEngine, ObtainsABufferAndTakesItBackOnFailure) {
  const std::string longBody = Crlf(std::string(kHead) + Repeated("a=x-long:" + std::string(500, 'z') + "\n", 9));
  const std::string shortBody = Crlf(kRichBody);
  struct Case {
    const std::string& body;
    uint16_t usBufferSize;
    long allocationsUntilFailure;
    uint32_t ulResult;
  } cases[] = {
      {shortBody, 16384, -1, kSdpOk},
      {shortBody, static_cast<uint16_t>(shortBody.size()), -1, kSdpOk},
      {shortBody, 64, -1, kSdpOutputFull},
      {shortBody, 16384, 0, kSdpNoMemory},
      {shortBody, 64, 0, kSdpNoMemory},  // Not the body's failure.
      {longBody, 16384, -1, kSdpOk},
      {longBody, 16384, 0, kSdpNoMemory},
      {longBody, static_cast<uint16_t>(longBody.size() - 1), -1, kSdpOutputFull},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.body.size() << " bytes into " << row.usBufferSize);
    ASSERT_OK(library->Decode(row.body, set));
    ASSERT_OK(SdpSetInstanceCfgParam(library->Instance(), SdpCfgField::EncodeBufferSize,
                                     {.usEncodeBufferSize = row.usBufferSize}));
    const long liveBefore = SdpLibrary::liveAllocations;
    char* buffer = nullptr;
    uint16_t length = 0;
    SdpLibrary::allocationsUntilFailure = row.allocationsUntilFailure;
    const uint32_t result = SdpEncodePduSet(library->Instance(), *set, buffer, length);
    SdpLibrary::allocationsUntilFailure = -1;
    EXPECT_EQ(result, row.ulResult);
    if (result != kSdpOk) {
      EXPECT_EQ(buffer, nullptr);
      EXPECT_EQ(SdpLibrary::liveAllocations, liveBefore);
      continue;
    }
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string_view(buffer, length), row.body);
    if (length < row.usBufferSize) {
      EXPECT_EQ(buffer[length], '\0');
    }
    std::memset(buffer, 0, row.usBufferSize);  // The caller may use the whole of it.
    SdpLibrary::Config().stCallbacks.Release(std::exchange(buffer, nullptr));
  }
}

TEST_F(SdpEngine, SurvivesEveryPrefix) {
  const std::string body = Crlf(kRichBody);
  for (const bool lenient : {false, true}) {
    SdpLibrary::SetLenient(lenient);
    for (size_t length = 1; length < body.size(); ++length) {
      const uint32_t result = library->Decode(std::string_view(body).substr(0, length), set);
      EXPECT_EQ(set != nullptr, result == kSdpOk);
      EXPECT_TRUE(result == kSdpOk || body[length - 1] != '\n') << length;
    }
  }
}

// The o= line of the second body needs a block of its own.
TEST_F(SdpEngine, ReportsAnyFailedAllocation) {
  for (const std::string& body : {std::string(kRichBody), "v=0\no=" + std::string(300, 'u') + " 1 1 IN IP4 h\n"}) {
    for (long allowed = 0;; ++allowed) {
      SdpLibrary::allocationsUntilFailure = allowed;
      const uint32_t result = Decode(body);
      if (std::exchange(SdpLibrary::allocationsUntilFailure, -1) >= 0) break;
      EXPECT_EQ(result, kSdpNoMemory) << allowed;
    }
  }
}

std::string gPrinted;

[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...) {
  char line[200];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  gPrinted += line;
}

TEST_F(SdpEngine, ReportsAFailureByCodesAndOffsetsOnly) {
  ASSERT_OK(SdpSetInstanceCfgParam(library->Instance(), SdpCfgField::Print, {.stCallbacks = {Print}}));
  gPrinted.clear();
  EXPECT_EQ(Decode("v=0\nt=0 secret\n"), 0x1702u);
  EXPECT_THAT(gPrinted, testing::MatchesRegex("Sdp decode error, errorno\\[0x1702\\], offset\\[9\\], erroffset\\[9\\],"
                                              "errcode\\[5\\]\r\n\\[DecodeTime\\]\\[[0-9]+\\]\r\n"));
}

}  // namespace
