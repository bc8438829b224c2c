/*
 * Tests how messages are built, edited, cloned, shared and described. Most tests decode a text
 * into msg, change it through SipDsm calls and judge the result by encoding it again, where a
 * refusal shows as the code in digits. Value also decodes into msg, so a test that needs both
 * takes its values first and decodes its message afterwards. What a test creates in
 * gSipSystemMemCp it frees itself, while values in the arena last until the fixture goes.
 */
#include <cstdlib>
#include <cstring>

#include "message/model/diagnostics.h"
#include "message/model/sdu.h"
#include "model_fixture.h"
#include "support/console_capture.h"

namespace {

using enum SipHdrId;
using testing::HasSubstr;
using testing::Not;

// The headers stand in another order than the encoder's, and Subject is there to show that a
// response leaves it out.
constexpr std::string_view kInvite =
    "INVITE sip:b@h SIP/2.0\r\nTo: <sip:b@h>\r\nCSeq: 2 INVITE\r\nFrom: <sip:a@h>;tag=1\r\nCall-ID: c\r\n"
    "Record-Route: <sip:p;lr>\r\nVia: SIP/2.0/UDP h;branch=z9hG4bK1\r\nTimestamp: 5\r\nSubject: s\r\n\r\n";

using MessageModel = ModelTest;

TEST_F(MessageModel, ResponseTakesTheRequestsHeaders) {
  Decode(kInvite);
  // Gives the encoded response or, if none was made, the code as text, so that both kinds of
  // outcome can be compared as strings.
  const auto respond = [&](int32_t status) {
    MsgRef response;
    const uint32_t code = SipDsmCreateRspFromReq(status, *msg, response.out());
    return response ? Encoded(*response) : std::to_string(code);
  };
  // Of the request's headers only Via, Call-ID, From, To and CSeq come along. Record-Route,
  // Timestamp and Subject stay behind, and the encoder adds a Content-Length of 0.
  EXPECT_EQ(respond(486),
            "SIP/2.0 486 Busy Here\r\nVia: SIP/2.0/UDP h;branch=z9hG4bK1\r\nCall-ID: c\r\nFrom: <sip:a@h>;tag=1\r\n"
            "To: <sip:b@h>\r\nCSeq: 2 INVITE\r\nContent-Length: 0\r\n\r\n");
  // 299 and 300 are the two sides of a boundary: the last success status still copies
  // Record-Route, the next status does not.
  EXPECT_THAT(respond(299), HasSubstr("z9hG4bK1\r\nRecord-Route: <sip:p;lr>\r\nCall-ID"));
  EXPECT_THAT(respond(300), Not(HasSubstr("Record-Route")));
  // 99 and 700 lie just outside the valid range of 100 to 699.
  EXPECT_EQ(respond(99), "8");
  EXPECT_EQ(respond(700), "8");

  DecodeHeaders("Call-ID: without-cseq\r\n");
  EXPECT_THAT(respond(400), HasSubstr("Call-ID: without-cseq"));
  MsgRef trying;  // With nothing to copy, a response makes a CSeq of the request's method.
  ASSERT_EQ(SipDsmCreate100RspMsg(*msg, trying.out()), kSipOk);
  EXPECT_EQ(trying->MethodType(), SipMethodType::Options);
}

TEST_F(MessageModel, ResponseKeepsItsOwnTimestamp) {
  MsgRef response;
  // Must come before the decode below, which replaces msg. The reference stays good because the
  // value was cloned into the arena.
  const SipTimestamp& own = Value<Timestamp>("9");
  Decode(kInvite);
  ASSERT_EQ(SipDsmCreateRspMsgWithReason(*msg, response.out(), 500), kSipOk);
  // The response has no Timestamp yet, so this copy brings the request's 5.
  SipDsmCopyMandHdrsToRsp(*msg, *response);
  EXPECT_THAT(Encoded(*response), AllOf(HasSubstr("500 Internal Error\r\n"), HasSubstr("Timestamp: 5\r\n")));
  // Puts 9 in place of the copied 5. The second copy finds a Timestamp already there and must
  // leave it alone.
  SipDsmCloneHdrToMsg<Timestamp>(*response, own);
  SipDsmCopyMandHdrsToRsp(*msg, *response);
  EXPECT_THAT(Encoded(*response), HasSubstr("Timestamp: 9\r\n"));
}

TEST_F(MessageModel, BranchFollowsTheTopVia) {
  const auto vias = Value<Via>("SIP/2.0/UDP h;branch=a,SIP/2.0/UDP h;branch=b").Items();
  // Replaces the msg that the Via text was decoded into; the items survive in the arena.
  ASSERT_EQ(SipDsmCreateReqMsg({SipMethodType::Bye}, msg.out()), kSipOk);
  // strBranchID is kept in step with each edit of the list: appending a to an empty list gives a,
  // inserting b on top gives b, removing b gives a again, and removing a leaves null and clears
  // the header's bit.
  SipDsmAppendHdrItemToMsg<Via>(*msg, *vias[0]);
  EXPECT_EQ(SipSmView(msg->strBranchID), "a");
  SipDsmInsertTopHdrItemToMsg<Via>(*msg, *vias[1]);
  EXPECT_EQ(SipSmView(msg->strBranchID), "b");
  SipDsmRmvFirstHdrItemFromMsg(Via, *msg);
  EXPECT_EQ(SipSmView(msg->strBranchID), "a");
  SipDsmRmvFirstHdrItemFromMsg(Via, *msg);
  EXPECT_EQ(msg->strBranchID, nullptr);
  EXPECT_FALSE(msg->headerBitSet.Has(Via));
}

TEST_F(MessageModel, RemovesHeaders) {
  DecodeHeaders("Subject: a\r\nExpires: 1\r\nRSeq: 2\r\nCall-ID: c\r\nRoute: <sip:r>\r\n");
  // Call-ID is in the list to show that this call passes over it: Subject and Route go, Call-ID
  // stays.
  for (const SipHdrId id : {Subject, CallId, Route}) SipDsmRmvNonFixedHdrFromMsg(id, *msg);
  EXPECT_THAT(Encoded(*msg), HasSubstr("SIP/2.0\r\nCall-ID: c\r\nRSeq: 2\r\nExpires: 1\r\nContent-Length"));
  // Both Refer-Sub and Subject are missing; the one with the lower id is reported, whatever the
  // order in the set.
  EXPECT_EQ(SipDsmGetFirstMissingHdr(msg->headerBitSet, SipHdrSetOf({CallId, ReferSub, Subject})), Subject);
  EXPECT_TRUE(SipDsmIsAllHdrPresent(*msg, SipHdrSetOf({CallId, RSeq})));
  EXPECT_FALSE(SipDsmIsNoHdrPresent(*msg, SipHdrSetOf({Subject, RSeq})));
}

TEST_F(MessageModel, RawHeadersStayRawUntilTheyAreEdited) {
  DecodeHeaders("k: timer, NoReferSub\r\ns: hi\r\nExpires: soon\r\n", SipHdrSetOf({Expires}));
  MsgRef clone;
  ASSERT_EQ(SipDsmCloneMsg(*msg, clone.out()), kSipOk);
  // From here on the test works on the clone, so the raw texts must have been cloned as well.
  msg = std::move(clone);
  // Reading a raw header decodes it anew and does not store the result in the message, hence two
  // different pointers.
  EXPECT_NE(SipDsmGetHdrFromMsg(Subject, *msg), SipDsmGetHdrFromMsg(Subject, *msg));
  // The compact names k and s are written in full, but the value keeps its own spelling, even the
  // space after the comma.
  EXPECT_THAT(Encoded(*msg), HasSubstr("Supported: timer, NoReferSub\r\nSubject: hi\r\nExpires: soon\r\n"));

  // Tokens are compared without regard to case, so this finds "NoReferSub".
  SipString name = SipSmBorrow("norefersub");
  EXPECT_TRUE(SipDsmIsTokenInHdr(Supported, {SipOptionTagType::Other, &name}, *msg));
  EXPECT_TRUE(SipDsmIsOptionTagInHdr(Supported, SipOptionTagType::Timer, *msg));
  EXPECT_FALSE(SipDsmIsOptionTagInHdr(Supported, SipOptionTagType::Rel100, *msg));

  SipDsmRmvFirstHdrItemFromMsg(Supported, *msg);
  SipDsmRmvHdrFromMsg(Subject, *msg);
  SipDsmRmvHdrFromMsg(Expires, *msg);
  EXPECT_THAT(Encoded(*msg), HasSubstr("SIP/2.0\r\nSupported: NoReferSub\r\nExpires: soon\r\n"));
}

TEST_F(MessageModel, NamelessExtensionHeaderKeepsTheOldOnes) {
  DecodeHeaders("X-Old: 1\r\n");
  SipExtHdr nameless = {{}, SipSmBorrow("v")};
  SipExtHdr* const headers[] = {&nameless};
  // The new list is refused before the old one is given up, so a failed call leaves X-Old in
  // place.
  EXPECT_EQ(SipDsmSetExtHdrsToMsg(headers, *msg), kSipDsmEmptyHdrName);
  EXPECT_NE(SipDsmGetExtHdrByName("x-old", *msg), nullptr);
}

TEST_F(MessageModel, RemovedItemIsTheCallersEvenWhenTheListIsFreed) {
  SipContactList* contacts = nullptr;
  SipDsmCreateHdr(Contact, &gSipSystemMemCp, contacts);
  ASSERT_EQ(SipDsmAppendHdrItemToHdr(Contact, &gSipSystemMemCp, Value<Contact>("<sip:a>").ppContact[0], contacts),
            kSipOk);
  // Taking the item out of the list passes its ownership to the caller: freeing the list must not
  // touch it, and the test frees it on its own.
  void* removed = SipDsmRmvLastHdrItemFromHdr(Contact, contacts);
  SipDsmFreeHdr(Contact, &gSipSystemMemCp, contacts);
  EXPECT_EQ(static_cast<SipContact*>(removed)->uri.iURISchemeType, SipUriScheme::Sip);
  SipDsmFreeHdrItem(Contact, &gSipSystemMemCp, removed);
}

TEST_F(MessageModel, OtherTokenWithoutTextKeepsItsKind) {
  const SipOptionTag tag = {SipOptionTagType::Other};
  DecodeHeaders("");
  ASSERT_EQ(SipDsmAppendHdrItemToMsg<Require>(*msg, tag), kSipOk);
  // The kind alone must tell the tags apart here, as there is no text to compare.
  EXPECT_FALSE(SipDsmIsOptionTagInHdr(Require, SipOptionTagType::Rel100, *msg));
  // Without a text the tag cannot be written, so the encoder refuses the whole message and Encoded
  // returns its code.
  EXPECT_EQ(Encoded(*msg), "1");
}

// A buffer memory hands out zeroed bytes, so a clone into one skips clearing its record; any other memory may not.
TEST_F(MessageModel, ACloneStartsFromZeroInMemoryThatIsHandedOutDirty) {
  constexpr int kDirt = 0xA5;
  const auto allocate = [](SipMemCp*, uint32_t size) {
    void* block = std::malloc(size);
    return block != nullptr ? std::memset(block, kDirt, size) : nullptr;
  };
  SipMemCp dirty{nullptr, allocate, [](void* block) { std::free(block); }};
  const SipCSeq& cseq = Value<CSeq>("2 INVITE");
  void* clone = nullptr;
  ASSERT_EQ(SipDsmCloneHdr(CSeq, &dirty, &cseq, clone), kSipOk);
  EXPECT_EQ(SipDsmCompareHdr(CSeq, clone, &cseq), kSipOk);
  // INVITE is a known kind and has no method text to clone. Were the record not cleared, this
  // pointer would hold 0xA5 bytes and the free below would follow it.
  EXPECT_EQ(static_cast<SipCSeq*>(clone)->method.pstrMethodType, nullptr);
  EXPECT_EQ(SipDsmFreeHdr(CSeq, &dirty, clone), kSipOk);
}

TEST_F(MessageModel, RefusesValuesItCannotDescribe) {
  SipSecMechanismList& mechanisms = Value<SecurityClient>("tls");
  mechanisms.ppSecMechanism[0]->iMechanism = static_cast<SipMechanismType>(7);
  EXPECT_EQ(SipDsmCloneHdrToMsg<SecurityClient>(*msg, mechanisms), kSipBadArgument);
  SipHost copy;
  EXPECT_EQ(SipDsmCopyHost(&gSipSystemMemCp, SipHost{}, copy), kSipFailure);
  EXPECT_EQ(SipDsmSetReqUriToMsg(*msg, SipAddrSpec{}), kSipBadArgument);
  // Call-ID holds a single value and not a list, so appending is refused whatever the pointer
  // refers to.
  EXPECT_EQ(SipDsmAppendHdrItemToMsg(CallId, *msg, &copy), kSipBadArgument);
}

TEST_F(MessageModel, ParameterListIsBounded) {
  // The first call turns the null into a list. Equal names are accepted, so the loop ends only
  // when the list is full: 2001 entries go in and the next one is refused without harming them.
  SipGenericParamList* params = nullptr;
  while (SipDsmAddNameValueToList(&gSipSystemMemCp, params, "Text", "abc", /*quote=*/true) == kSipOk) continue;
  EXPECT_EQ(params->iNumber, 2001);
  // The name is found without regard to case, and the value was stored with quotes around it.
  EXPECT_EQ(SipDsmGetGenericParamByName(params, "text")->strValue.View(), "\"abc\"");
  SipDsmFreeGenericParamList(&gSipSystemMemCp, params);
}

TEST_F(MessageModel, CopiedUnitOwnsWhatItPointsTo) {
  Decode(kInvite);
  uint32_t spiral = 7;
  SipSdu received = SipDsmMakeSdu(msg.get());
  // Points at a local variable, so a copy that took over the pointer would see the change to 0
  // below instead of the 7.
  received.pulSpiralIndex = &spiral;
  SipSdu* copy = nullptr;
  ASSERT_EQ(SipDsmCloneSdu(&gSipSystemMemCp, received, copy), kSipOk);
  spiral = 0;
  EXPECT_EQ(*copy->pulSpiralIndex, 7U);
  // One reference is msg's and one the copy's; received only borrows the message and is not
  // counted.
  EXPECT_EQ(msg->iReferenceCnt, 2);
  SipDsmFreeSdu(&gSipSystemMemCp, copy);

  const AllocationLimit none(0);
  SipSdu failed;
  EXPECT_EQ(SipDsmCopySdu(&gSipSystemMemCp, received, failed), kSipNoMemory);
  // A copy that failed halfway may already hold a reference, so its content is freed too. The
  // count of 1 shows that both this and the successful copy gave back what they took.
  SipDsmFreeSduContent(&gSipSystemMemCp, failed);
  EXPECT_EQ(msg->iReferenceCnt, 1);
}

TEST_F(MessageModel, AddressesConvertAndPrint) {
  for (const auto& [host, text] :
       {std::pair{"255.255.255.255", "255.255.255.255"}, {"[::1]", "[0000:0000:0000:0000:0000:0000:0000:0001]"}}) {
    TptAddr address = {};
    ASSERT_EQ(SipDsmCopyHostPortToTptAddr(Uri(std::string("sip:") + host + ":9").AsSipUri()->stHostPort, address),
              kSipOk);
    SipString* printed = nullptr;
    // The text is allocated in the arena and needs no free of its own. IPv6 is printed with all
    // eight groups in full, however short the input.
    SipDsmIpAddrToString(arena->pMemCp, address, printed);
    EXPECT_EQ(SipSmView(printed), text);
    EXPECT_EQ(address.iPort, 9);
  }
  TptAddr address = {};
  // A host name is not looked up; only a literal address converts.
  EXPECT_EQ(SipDsmCopyHostPortToTptAddr(Uri("sip:name").AsSipUri()->stHostPort, address), kSipFailure);
}

TEST_F(MessageModel, DiagnosticsNameTheirPlace) {
  const auto warn = [](uint32_t code, bool withSE) {
    SipWarningValue warning = {.strWarnText = SipSmBorrow("\"Busy\"")};
    SipDiagText text;
    SipDsmBuildDiagWarnText(warning, text.out(), 12, 345, code, withSE, 6, 7);
    return std::string(warning.strWarnText);
  };
  EXPECT_EQ(warn(1, false), "\"SS250200F12L345[00001] Busy\"");
  EXPECT_EQ(warn(99999, true), "\"SS250200F12L345S6E7[99999] Busy\"");
  // 100000 has six digits and does not fit the five-digit field, so the text is left as it was.
  EXPECT_EQ(warn(100000, false), "\"Busy\"");

  SipNameValue reason = {.strValue = SipSmBorrow("\"Bye\"")};
  SipDiagText text;
  // The largest numbers give the longest note, ten digits each. A reason carries no code in
  // brackets.
  SipDsmBuildDiagReasonText(reason, text.out(), UINT32_MAX, UINT32_MAX);
  EXPECT_EQ(reason.strValue.View(), "\"SS250200F4294967295L4294967295 Bye\"");
}

TEST_F(MessageModel, DumpCopesWithAbsentFieldsAndLongTexts) {
  const auto dump = [&](std::string_view text) {
    Decode(text);
    // Capturing starts after the decode, so the text holds only what the dump prints.
    const ConsoleCapture console;
    SipDsmDumpMsg(*msg);
    return console.Text();
  };
  EXPECT_THAT(dump(kInvite), HasSubstr("\tstrBranchID: z9hG4bK1\r\n\tpSipMethod->iMethodType:2\r\n"));
  EXPECT_THAT(dump("PING sip:h SIP/2.0\r\n\r\n"), HasSubstr("requestLine.method.pstrMethodType: PING\r\n"));
  // A phrase of 300 characters is cut to 239, and the line still gets its ending.
  EXPECT_THAT(dump("SIP/2.0 486 " + std::string(300, 'x') + "\r\n\r\n"),
              HasSubstr("strReasonPhrase: " + std::string(239, 'x') + "\r\n"));
}

}  // namespace
