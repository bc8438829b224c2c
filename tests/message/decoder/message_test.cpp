// Whole messages: the start line, the header block, and the headers that are kept raw or failed.
#include "decoder_fixture.h"
#include "message/model/header_operations.h"
#include "platform/util/text.h"

namespace {

using namespace std::string_literals;
using enum SipHdrId;

// Mixes forms that all have to be read: an empty line before the request, compact names in both
// cases, blanks before a colon, folded values and one line that ends in a bare line feed. The
// block has no closing empty line, so a test can append more headers to it.
constexpr std::string_view kInviteHeaders =
    "\r\nINVITE sip:bob@example.org SIP/2.0\r\n"
    "v: SIP/2.0/UDP 127.0.0.2;branch=z9hG4bK2\r\n"
    "V : SIP/2.0/TCP 127.0.0.1:5062;branch=z9hG4bK1;rport\r\n"
    "f: \"Ann\"\r\n <sip:ann@example.org>\r\n\t;tag=1\r\n"
    "t:\r\n <sip:bob@example.org>\r\n"
    "i: abc@example.org\n"
    "CSEQ: 7 INVITE\r\n"
    "m: sip:ann@127.0.0.1:5062\r\n"
    "Record-Route: <sip:10.0.0.1;lr=on;ftag=x>\r\n"
    "X-Note:  a \t b\r\n  c\r\n"
    "c: text/plain\r\n"
    "l: 5\r\n";
const std::string kInvite = std::string(kInviteHeaders) + "\r\nHello";

std::string Repeated(std::string_view text, size_t count) {
  std::string all;
  while (count-- > 0) all += text;
  return all;
}

class MessageDecoding : public DecoderTest {
 protected:
  // Gives the first line that failed for this header. It returns a reference and so cannot answer
  // "none"; it throws instead, which gtest reports as a failure of the test.
  const SipDecFailItem& Failed(SipHdrId id) const {
    for (const SipDecFailHdr* header : msg->DecFailHdrs()) {
      if (header->enHdrType == id) return *header->ppItems[0];
    }
    throw std::logic_error("no line of that header failed");
  }
};

TEST_F(MessageDecoding, AnInviteKeepsItsContentThroughEncoding) {
  ASSERT_EQ(Decode(kInvite), kSipOk);
  // Counts the empty line before the request, but neither the one that closes the headers nor the
  // body.
  EXPECT_EQ(result.ulConsumed, kInviteHeaders.size());
  EXPECT_EQ(msg->iNoOfDecFailHdrs, 0);
  // In a request the method comes from the request line, not from CSeq.
  EXPECT_EQ(msg->pSipMethod, &msg->firstLine.requestLine.method);
  EXPECT_EQ(msg->strBranchID->View(), "z9hG4bK2");
  EXPECT_EQ(msg->pViaList->iNoOfVia, 2);
  EXPECT_EQ(msg->pFrom->strTag.View(), "1");
  // Each run of blanks, tabs and folds inside an extension value becomes one space, and the blanks
  // in front go.
  EXPECT_EQ(SipDsmGetExtHdrByName("x-note", *msg)->strHdrValue.View(), "a b c");

  SipStringBufferPtr body;
  SipRefStringPtr text;
  SipSbCreateStringBuffer(&gSipSystemMemCp, 8, 0, body.out());
  SipSbCopyStringInner(*body, "Hello");
  // Decoding stops before the body, so it is attached by hand. Its five bytes agree with the `l:
  // 5` line, which keeps Content-Length equal after encoding.
  SipDsmSetBodyToMsg(*msg, body.get());
  ASSERT_EQ(SipEncSIPMsg(&gSipSystemMemCp, {}, *msg, text.out()), kSipOk);
  // Decode creates its new message in msg, so the first one has to be moved out to be compared.
  const MsgRef first = std::move(msg);
  ASSERT_EQ(Decode(SipSmViewRefString(text.get())), kSipOk);
  ASSERT_EQ(msg->headerBitSet,
            SipHdrSetOf({Via, From, To, CallId, CSeq, Contact, RecordRoute, ContentType, ContentLength}));
  for (const SipHdrId id : {Via, From, To, CallId, CSeq, Contact, RecordRoute, ContentType, ContentLength}) {
    EXPECT_EQ(SipDsmCompareHdr(id, SipDsmGetHdrFromMsg(id, *first), SipDsmGetHdrFromMsg(id, *msg)), kSipOk);
  }
}

// A NUL may be escaped in a quoted string or a comment; no stored text holds it, so nothing after it is lost when the
// message is encoded and read again.
TEST_F(MessageDecoding, LeavesEscapedNulsOutOfWhatItStores) {
  // The `s` suffix keeps the whole literal; without it the string would end at the first NUL.
  const std::string text =
      "OPTIONS sip:u@h SIP/2.0\r\n"
      "To: \"BEL:\\\x07 NUL:\\\0 DEL:\\\x7F\" <sip:u@h>;p=\"a\\\0b\";q=\"abcdefghij\\\0k\"\r\n"
      "Server: a (b\\\0c)\r\n"
      "Call-ID: x\r\n"
      "X-After: 1\r\n"s;
  ASSERT_EQ(Decode(text), kSipOk);
  // Only the escaped NUL goes, together with its backslash. The other two escapes stay as they
  // were written.
  EXPECT_EQ(SipSmView(msg->pTo->pstrDisplayName), "\"BEL:\\\x07 NUL: DEL:\\\x7F\"");
  EXPECT_EQ(SipItems(msg->pTo->pParams)[1]->strValue.View(), "\"abcdefghijk\"");
  EXPECT_EQ(SipSmView(SipDsmGetHdrFromMsg<Server>(*msg)->ppServerVal[1]->pstrComment), "(bc)");

  SipRefStringPtr encoded;
  ASSERT_EQ(SipEncSIPMsg(&gSipSystemMemCp, {}, *msg, encoded.out()), kSipOk);
  const std::string_view again = SipSmViewRefString(encoded.get());
  EXPECT_EQ(again.find('\0'), std::string_view::npos);
  ASSERT_EQ(Decode(again), kSipOk);
  // X-After is the last line, so finding it shows that no earlier NUL cut the encoded text short.
  EXPECT_EQ(SipDsmGetExtHdrByName("x-after", *msg)->strHdrValue.View(), "1");
  EXPECT_EQ(msg->pCallID->strCallId.View(), "x");
}

// A line that is set aside, repeated or kept raw, is framed again without the decoder's grammar: an escaped NUL does
// not end it, nor the header block, and its stored copy holds no NUL either. A NUL that nothing escapes refuses it.
TEST_F(MessageDecoding, SetsAsideLinesWithEscapedNulsWhole) {
  const std::string headers =
      "To: <sip:u@h>\r\n"
      "To: \"a\\\0b\\\\\" <sip:u@h>\r\n"
      "Subject: \"c\\\0d\"\r\n"
      "Call-ID: x\r\n"s;
  SipHdrSet mask = kEveryHeader;
  // A header outside the mask is kept raw. Subject takes that path here, while the second To is
  // set aside as a repeat.
  mask.Clear(Subject);
  ASSERT_EQ(DecodeHeaders(headers, mask), kSipOk);
  ASSERT_NE(msg->pCallID, nullptr);
  EXPECT_EQ(msg->pCallID->strCallId.View(), "x");
  // The stored copies end in these NUL bytes and count them in their length, so the expected texts
  // need them too.
  const std::string padding(kSipRawTextPadding, '\0');
  EXPECT_EQ(SipSmView(Failed(To).pstrHdrLine), "To: \"ab\\\\\" <sip:u@h>" + padding);
  EXPECT_EQ(SipSmView(msg->NonDecodedHdrs()[0]->ppHdrLines[0]), "\"cd\"" + padding);

  // In the first text the two backslashes form a pair, so the NUL behind them is not escaped. Its
  // first To is there only to make the second a repeat.
  for (const std::string& lines : {"To: <sip:u@h>\r\nTo: \"a\\\\\0\" <sip:u@h>\r\n"s, "Subject: a\0b\r\n"s}) {
    EXPECT_EQ(DecodeHeaders(lines, mask), kSipParseNulByte) << TrimText(lines);
  }
}

TEST_F(MessageDecoding, SurvivesEveryTruncationAndEveryFailedAllocation) {
  // The full mask decodes each known header, and the empty one keeps them raw, so both ways of
  // storing a line are covered.
  for (const SipHdrSet& mask : {kEveryHeader, SipHdrSet{}}) {
    for (size_t length = 0; length < kInvite.size(); ++length) {
      Decode(kInvite.substr(0, length), mask);
      // The terminating NUL bytes that Decode adds must not be counted as consumed.
      EXPECT_LE(result.ulConsumed, length);
    }
    // Adds 80 lines, half with an unreadable Expires and half with an extension header, so that
    // the message's lists have to grow as well.
    const std::string text = Terminated(std::string(kInviteHeaders) + Repeated("Expires: x\r\nZ: y\r\n", 40));
    uint32_t code = kSipNoMemory;
    for (size_t allowed = 0; code == kSipNoMemory; ++allowed) {
      // Creates the message before the limit is set, so that only the parser meets the failures.
      SipDsmCreateMsg(msg.out());
      const AllocationLimit limit(allowed);
      code = SipParseNwMsg(mask, text, *msg, result);
    }
    EXPECT_EQ(code, kSipOk);
  }
}

TEST_F(MessageDecoding, ReadsStatusLines) {
  // One blank after the code is the separator, and all the rest belongs to the reason: two blanks
  // before `a` leave one in the text.
  const std::pair<std::string, std::string_view> rows[] = {
      {"SIP/2.0 180 Ringing", "Ringing"}, {"sip/ 2.0  180  a\tb ", " a\tb "}, {"SIP/2.0 180", ""}};
  for (const auto& [line, reason] : rows) {
    ASSERT_EQ(Decode(line + "\r\nCSeq: 1 BYE\r\n\r\n"), kSipOk) << line;
    EXPECT_EQ(msg->iStatusCode, 180);
    EXPECT_EQ(msg->firstLine.statusLine.strReasonPhrase.View(), reason);
    // A status line has no method, so a response takes it from CSeq.
    EXPECT_EQ(msg->MethodType(), SipMethodType::Bye);
  }
}

TEST_F(MessageDecoding, ABadStartLineLeavesWhatWasRead) {
  struct Row {
    std::string line;
    SipMsgKind kind;
    SipMethodType method;
    // Number expected in stError.line, which tells apart failures that share one return code.
    uint32_t failedAt;
  };
  using enum SipMsgKind;
  // Methods are matched with their case, so `ack` is an extension method, and a tab does not end
  // the method as a blank does. The kind and the method show how far reading got before it failed.
  for (const Row& row : std::initializer_list<Row>{
           {"SIP/2.0 700 No", Response, SipMethodType::None, 2038},
           {"SIP/2.0 200OK", Response, SipMethodType::None, 2038},
           {"SIP/2.0", Response, SipMethodType::None, 2064},
           {"200 OK", None, SipMethodType::None, 1690},
           {"ACK\tsip:h SIP/2.0", Request, SipMethodType::Extension, 2075},
           {"ACK host SIP/2.0", Request, SipMethodType::Ack, 2038},
           {"ACK BYE sip:h SIP/2.0", Request, SipMethodType::Ack, 1812},
           {"ACK sip:h:65536 SIP/2.0", Request, SipMethodType::Ack, 6335},
           {"ack sip:h SIP/2.0 x", Request, SipMethodType::Extension, 2038},
       }) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(Decode(row.line + "\r\n\r\n"), kSipParseBadStartLine);
    EXPECT_EQ(msg->bRequest, row.kind);
    EXPECT_EQ(msg->MethodType(), row.method);
    EXPECT_EQ(result.stError.line, row.failedAt);
  }
}

TEST_F(MessageDecoding, FailsOnlyWhereTheFrameIsBroken) {
  const std::string start(kRequestLine);
  // Each row has the text, the return code and the error's line number. 1999 header lines pass and
  // 2000 do not. A `\r` at the very end of the text fails, yet any byte after it is enough to end
  // the headers.
  const std::tuple<std::string, uint32_t, uint32_t> rows[] = {
      {Repeated("\r\n", 4096) + start, kSipOk, 0},
      {Repeated("\r\n", 4096) + " " + start, kSipBadArgument, 0},
      {" \r\n", kSipBadArgument, 0},
      {"OPTIONS sip:h SIP/2.0", kSipFailure, 0},
      {start + Repeated("Z: y\r\n", 1999) + "\r\n", kSipOk, 0},
      {start + Repeated("Z: y\r\n", 2000) + "\r\n", kSipFailure, 373},
      {start + "Via@: x\r\n", kSipFailure, 26 << 16 | 388},
      {start + "Z y\r\n", kSipFailure, 25 << 16 | 515},
      {start + ": x\r\n", kSipFailure, 23 << 16 | 501},
      {start + "\r", kSipFailure, 23 << 16 | 488},
      {start + "\rx", kSipOk, 0},
      {start + "Z: a\0b\r\n"s, kSipParseNulByte, 561},
      {start + "v: SIP/2.0/UDP h\0\r\n"s, kSipParseNulByte, 40 << 16 | 5768},
  };
  for (const auto& [text, code, line] : rows) {
    // Some texts are thousands of bytes long, so the failure message shows only the first 50.
    EXPECT_EQ(Decode(text), code) << TrimText(text).substr(0, 50);
    EXPECT_EQ(result.stError.line, line) << TrimText(text).substr(0, 50);
  }
  EXPECT_EQ(DecodeHeaders("From: <sip:h>;tag=1\0\r\n"s), kSipParseNulByte);
  // The fixture's destructor calls this again, so a second call has to be harmless.
  SipParseDeInit();
  EXPECT_EQ(DecodeHeaders(""), kSipFailure);
}

TEST_F(MessageDecoding, FindsEveryHeaderByNameInAnyCase) {
  // Header ids run from 1 to kSipHdrCount without gaps, so counting visits each of them.
  for (uint32_t number = 1; number <= kSipHdrCount; ++number) {
    const auto id = static_cast<SipHdrId>(number);
    const SipHdrInfo& info = SipDsmGetHdrInfo(id);
    std::string names(info.name);
    for (char& letter : names) letter = AsciiUpper(letter);
    // Besides the name itself: one longer, and one that differs only inside, so that it is looked for where the
    // name is kept.
    std::string lookalike = names;
    // `~` is allowed in a header name, so the line is still well formed and must be taken as an
    // extension.
    lookalike[lookalike.size() / 2] = '~';
    std::string lines = names + ": x\r\n" + names + "-: x\r\n" + lookalike + ": x\r\n";
    if (info.cCompactName != 0) lines += info.cCompactName + ": x\r\n"s;
    // With the empty mask no value is decoded, so `x` will do for each header.
    ASSERT_EQ(DecodeHeaders(lines, {}), kSipOk);
    EXPECT_EQ(msg->undecodedHeaderBitSet, SipHdrSetOf({id})) << info.name;
    EXPECT_EQ(msg->iNoOfExtHdrs, 2) << info.name;
  }
}

TEST_F(MessageDecoding, NotesRepeatedHeadersAndParameters) {
  ASSERT_EQ(Decode("BYE sip:h;lr;lr SIP/2.0\r\nCSeq: 1 BYE\r\nCSeq: 2 BYE\r\nExpires: x\r\nExpires: 5\r\n"
                   "To: <sip:h>;tag=1;tag=2\r\n\r\n"),
            kSipOk);
  EXPECT_EQ(result.stRemarks.stRepeatedHdrs, SipHdrSetOf({CSeq, Expires}));
  EXPECT_EQ(result.stRemarks.stDuplicateParamHdrs, SipHdrSetOf({To}));
  EXPECT_TRUE(result.stRemarks.bDuplicateReqUriParam);
  // The two headers fail on different lines: the second CSeq is a repeat, while of Expires it is
  // the first line that cannot be read.
  EXPECT_EQ(msg->decodeFailedHeaderBitSet, SipHdrSetOf({CSeq, Expires}));
  EXPECT_EQ(Header(CSeq), "1 BYE");
  // A line that failed does not take the header's place, so the next one supplies the value.
  EXPECT_EQ(Header(Expires), "5");
  EXPECT_EQ(Failed(CSeq).pstrHdrLine->View(), Terminated("CSeq: 2 BYE"));
  EXPECT_EQ(Failed(CSeq).where, 26U);
  EXPECT_EQ(Failed(CSeq).line, 630U);
}

// RFC 4475 section 3.3.8: a repeated line with the same value does no harm; one with another, or none, does.
TEST_F(MessageDecoding, MarksASingleValueHeaderSetAsideWithAnotherValue) {
  ASSERT_EQ(DecodeHeaders("Call-ID: a\r\ni: a\r\nCSeq: 1 BYE\r\nCSeq: 2 BYE\r\nMax-Forwards: x\r\nTo: <sip:h>\r\n"
                          "To: <\r\nFrom: <\r\nFrom: <sip:f>;tag=1\r\nVia: SIP/2.0/UDP a\r\nVia: ?\r\n"),
            kSipOk);
  EXPECT_EQ(result.stRemarks.stRepeatedHdrs, SipHdrSetOf({CallId, CSeq, To, From}));
  // Call-ID is missing because both lines say `a`. Max-Forwards is here without being repeated,
  // since its only line has no readable value. Via may have many values, so its bad line counts in
  // neither set.
  EXPECT_EQ(result.stRemarks.stConflictingHdrs, SipHdrSetOf({CSeq, MaxForwards, To, From}));
  EXPECT_EQ(Header(From), "<sip:f>;tag=1");
}

TEST_F(MessageDecoding, AFailedLineAddsNothingToItsList) {
  ASSERT_EQ(DecodeHeaders("Via: SIP/2.0/UDP a\r\nVia: SIP/2.0/UDP b,\r\n bad\r\nVia: SIP/2.0/UDP c\r\n"
                          "m: <sip:h>\r\nm: *;x\r\nP-Early-Media: gated\r\nP-Early-Media:\r\n"),
            kSipOk);
  // `b` had been read before its line broke, and it must be taken out of the list again.
  EXPECT_EQ(Header(Via), "SIP/2.0/UDP a,SIP/2.0/UDP c");
  EXPECT_EQ(Header(Contact), "<sip:h>");
  EXPECT_EQ(Failed(Via).pstrHdrLine->View(), Terminated("Via: SIP/2.0/UDP b,\r\n bad"));
  // An empty P-Early-Media is accepted on its own, but not after a line that already gave a value.
  EXPECT_EQ(msg->decodeFailedHeaderBitSet, SipHdrSetOf({Via, Contact, PEarlyMedia}));
}

TEST_F(MessageDecoding, AContinuationLineCannotHideAHeader) {
  ASSERT_EQ(DecodeHeaders("Expires: 5\r\n Route: <sip:a>\r\nCSeq: 1 OPTIONS Route: <sip:b>\r\n"), kSipOk);
  // Route is in neither set: the text that looks like it stays part of the line before, and that
  // line fails as a whole.
  EXPECT_EQ(msg->headerBitSet, SipHdrSet{});
  EXPECT_EQ(msg->decodeFailedHeaderBitSet, SipHdrSetOf({Expires, CSeq}));
}

TEST_F(MessageDecoding, TwoEmptyContinuationLinesEndTheHeaders) {
  constexpr std::string_view kRead = "Expires: 5\r\n \r\n ";
  ASSERT_EQ(DecodeHeaders(std::string(kRead) + "Route: <sip:a>\r\n"), kSipOk);
  // Reading stops after the blank that starts the third line, so the Route text behind it is never
  // taken for a header.
  EXPECT_EQ(result.ulConsumed, kRequestLine.size() + kRead.size());
  EXPECT_EQ(msg->headerBitSet, SipHdrSetOf({Expires}));
}

TEST_F(MessageDecoding, OnlyExtensionValuesHaveALengthLimit) {
  const std::string nonce = "\"" + std::string(2000, 'n') + "\"";
  ASSERT_EQ(DecodeHeaders("X-A: " + std::string(1000, 'a') + "\r\nX-B: " + std::string(1001, 'b') +
                          "\r\nX-C:\r\nWWW-Authenticate: Digest nonce=" + nonce + "\r\n"),
            kSipOk);
  // X-B counts as well: it stays in the list with an empty value, and its line is noted as failed.
  // 1000 bytes are still accepted, 1001 are not.
  ASSERT_EQ(msg->iNoOfExtHdrs, 3);
  EXPECT_EQ(msg->ppExtHdrs[0]->strHdrValue.iLength, 1000U);
  EXPECT_TRUE(msg->ppExtHdrs[1]->strHdrValue.Empty());
  EXPECT_EQ(Failed(Extension).line, 570U);
  // A failed extension header has no bit in this set, so it can only be found through the list of
  // failed lines.
  EXPECT_EQ(msg->decodeFailedHeaderBitSet, SipHdrSet{});
  EXPECT_EQ(SipDsmGetTopHdrItemFromMsg<WwwAuthenticate>(*msg)->strNonce.View(), nonce);
}

TEST_F(MessageDecoding, RawHeadersAreDecodedWhenRead) {
  ASSERT_EQ(DecodeHeaders("Subject : one\r\n two\r\nsubject: three\r\nAllow: ACK\r\nAllow: BYE, INFO\r\n"
                          "k: a b\r\nk: timer\r\nk: c,;\r\nk: join\r\nRoute: x\r\nRoute: y\r\n"
                          "Authorization: Basic a=b\r\nAuthorization: Other c=d\r\n",
                          {}),
            kSipOk);
  EXPECT_EQ(msg->headerBitSet, SipHdrSet{});
  // Only Subject counts as repeated. The other names may come on several lines, which are joined
  // when read.
  EXPECT_EQ(result.stRemarks.stRepeatedHdrs, SipHdrSetOf({Subject}));
  // The raw name is kept as it was received, with the blank and the colon.
  EXPECT_EQ(msg->ppNonDecodedHdrs[0]->strHdrName.View(), "Subject : ");
  EXPECT_EQ(Header(Subject), "one\r\n two");
  EXPECT_EQ(Header(Allow), "ACK,BYE,INFO");
  // `a b` and `c,;` are skipped as whole lines, so the `c` that was readable is lost too.
  EXPECT_EQ(Header(Supported), "timer,join");
  // No Route line could be read, so there is no value at all, not an empty one.
  EXPECT_EQ(Header(Route), "(absent)");
  EXPECT_EQ(SipDsmGetHdrFromMsg<Authorization>(*msg)->iNoOfAuthList, 2);
}

TEST_F(MessageDecoding, MemoryGrowsLinearlyWithALongList) {
  // The failing lines come when the array is exactly full.
  constexpr int32_t kTags = 65536;
  // The first line fills the list with 65536 tags. Each of the 1000 lines after it reads one more
  // `a` before it fails, and the count must not change.
  ASSERT_EQ(DecodeHeaders("k: a" + Repeated(",a", kTags - 1) + "\r\n" + Repeated("k: a,;\r\n", 1000)), kSipOk);
  EXPECT_EQ(SipDsmGetHdrFromMsg<Supported>(*msg)->iNoOfOptionTags, kTags);
  // The bound leaves about 91 bytes for each tag, so failing lines that kept memory of the list's
  // size would soon exceed it.
  EXPECT_LT(SipMmGetBufMemUsedSize(msg->pMemCp), 6'000'000U);
}

}  // namespace
