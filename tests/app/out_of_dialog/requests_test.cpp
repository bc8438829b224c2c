/*
 * Exercises the requests that belong to no call, in both directions: publications, conference and
 * joint commands, probes, and the messages that a peer sends unasked. A test calls a public SIP_
 * function on a registered line, lets the scripted peer answer, and moves the clock where a
 * timeout or refresh matters. Host callbacks turn what they are told into short strings in a
 * shared list, which the test compares as a whole. After each test the fixture counts the managers
 * for such requests, so one that outlives its request fails the test unless the test announced it.
 */
#include <ucsip/ucsip.h>

#include "app/core/manager_pool.h"
#include "platform/util/format.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"
#include "support/registered_line.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr SipPublishParam kWithDocument = {.bWithDocument = 1};
constexpr char kJointType[] = "Content-Type: application/remotecontrol+xml";
constexpr char kSummaryType[] = "Content-Type: application/simple-message-summary";
constexpr char kEnded[] = "Subscription-State: terminated";

// Keeps a null pointer apart from an empty string: the first shows as "-", the second as nothing.
// "7 1  - " therefore means an empty id, a null attendee and an empty code.
std::string Shown(const char* text) { return text != nullptr ? text : "-"; }

class OutOfDialog : public RegisteredLineTest {
 protected:
  void SetUp() override {
    // The account and the setting are filled in before Register, so that the line comes up with
    // them.
    CopyText(account.aszUcNumber, "uc1");
    config->bPreventAttack = 1;
    Register();
    host.On<&SipCallFnS::pfnConfRequestResult>(
        [this](uint32_t handle, uint32_t result, auto id, auto attendee, auto code) {
          reports.push_back(std::to_string(handle) + " " + std::to_string(result) + " " + Shown(id) + " " +
                            Shown(attendee) + " " + Shown(code));
        });
  }
  void TearDown() override {
    Settle();
    // Finished requests must have given their managers back. What may remain is the number of
    // publications that the test says it leaves running.
    EXPECT_EQ(SipMngIds(SipMngType::OutOfDialog).size(), publications);
  }

  // Returns the request, not the answer, so a caller can answer and check in one expression. Work
  // that the answer sets off, such as a repeat with credentials, is done on return.
  PeerMessage Answer(std::string_view method, std::string_view status, const HeaderLines& headers = {},
                     std::string_view body = {}) {
    const PeerMessage request = peer.Receive(method);
    peer.Respond(request, status, headers, body);
    Settle();
    return request;
  }
  // The 100 seconds granted here set the refresh time that a test has to wait for, which is half
  // of them.
  PeerMessage Grant(const std::string& tag) {
    return Answer("PUBLISH", "200 OK", {"SIP-ETag: " + tag, "Expires: 100"});
  }

  void Send(ScriptedPeer& sender, const std::string& method, HeaderLines headers, std::string_view body = {}) {
    // A new serial for each request gives it its own branch and Call-ID. Otherwise the stack would
    // take the second request for a repeat of the first and only answer it again.
    const std::string serial = std::to_string(++sent);
    headers.insert(headers.end(),
                   {"Via: SIP/2.0/UDP " + sender.HostPort() + ";branch=z9hG4bK" + serial,
                    "From: <sip:desk@127.0.0.1>;tag=1", "To: <sip:1000@127.0.0.1>", "Call-ID: ood" + serial,
                    "CSeq: 1 " + method, "Max-Forwards: 70", "Contact: <sip:desk@" + sender.HostPort() + ">"});
    sender.SendUdp(port, SipText(method + " sip:1000@127.0.0.1 SIP/2.0", headers, body));
    Settle();
  }
  // The status of the last answer so far, or 0.
  int TakeStatus() {
    Settle();
    const std::vector<PeerMessage> answers = peer.Received();
    // Emptied on each call, so that an old answer is not mistaken for the next one.
    peer.Forget();
    return answers.empty() ? 0 : answers.back().Status();
  }

  std::vector<std::string> reports;
  // Publications that a test leaves alive on purpose; TearDown expects exactly this many managers.
  size_t publications = 0;
  int sent = 0;
};

// A digest that the host failed to make is no want of memory.
TEST_F(OutOfDialog, SaysWhyAChallengeWentUnanswered) {
  host.On<&SipCallFnS::pfnMd5Response>([](auto...) { return SIP_E_FAILED; });
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  Answer("PUBLISH", "401 Unauthorized", {Challenge()});
  for (const PeerMessage& again : peer.Received("PUBLISH")) EXPECT_EQ(again.Header("Authorization"), "");
  // The logged code has to be that of the header which could not be added, since that is where the
  // missing digest shows up.
  EXPECT_TRUE(host.log.Contains(FormatText("sipSendDimReqMsg fail, Error = %u", SIP_E_ERR_ADD_HEADER)));
  publications = 1;  // It goes on.
}

TEST_F(OutOfDialog, PublicationIsChallengedRefreshedAndRemoved) {
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  EXPECT_THAT(Answer("PUBLISH", "401 Unauthorized", {Challenge()}).Body(), HasSubstr("<note>busy,</note>"));
  // The repeat after the challenge must carry credentials and the same document again.
  const PeerMessage second = Grant("one");
  EXPECT_TRUE(HasRightDigest(second));
  // The account number stands at the end of a CDATA section, hence the "]]>" straight after it.
  EXPECT_THAT(second.Body(), AllOf(HasSubstr("<note>busy,</note>"), HasSubstr("<ucno>uc1</ucno>]]>")));

  clock.Advance(50s);
  const PeerMessage refresh = Grant("two");
  // Joined to check three things at once: the tag "one", an Expires of 600 and no body. A refresh
  // only names what the server already holds.
  EXPECT_EQ(refresh.Header("SIP-If-Match") + refresh.Header("Expires") + refresh.Body(), "one600");

  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr), 0U);
  const PeerMessage removal = Grant("three");
  // The removal names the newest tag, "two", asks for 0 seconds and has no body.
  EXPECT_EQ(removal.Header("SIP-If-Match") + removal.Header("Expires") + removal.Body(), "two0");
  // Nothing is published any more, yet removing it again counts as success. TearDown finds no
  // manager left by it.
  EXPECT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr), 0U);
}

TEST_F(OutOfDialog, NewStatusFollowsThePendingOneAndSurvivesFailures) {
  // The server keeps failing to the end, so the publication is still waiting for its next try when
  // the test finishes.
  publications = 1;
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_ONLINE, &kWithDocument), 0U);
  // The first status is still unanswered, so this one is kept for later and the call returns 1. It
  // goes out once the pending request is granted.
  EXPECT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_DND, &kWithDocument), 1U);
  Grant("one");
  // A 412 says that the server does not know the tag, so the tries that follow must do without it.
  EXPECT_EQ(Answer("PUBLISH", "412 Conditional Request Failed").Header("SIP-If-Match"), "one");

  for (const auto wait : {10s, 20s}) {
    peer.Forget();
    clock.Advance(wait - 1ms);
    for (const PeerMessage& again : peer.Received("PUBLISH")) EXPECT_EQ(again.Header("Authorization"), "");
    clock.Advance(1ms);
    const PeerMessage retry = Answer("PUBLISH", "500 Server Error");
    // With no tag the request starts a new publication, so it has to carry the whole document. It
    // is the newest status, "dnd", that survives the failures.
    EXPECT_EQ(retry.Header("SIP-If-Match"), "");
    EXPECT_THAT(retry.Body(), HasSubstr("dnd,"));
  }
}

TEST_F(OutOfDialog, OnlyTheFirst415IsTriedAgainAndNeverOnceRemoved) {
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  Answer("PUBLISH", "415 Unsupported Media Type");
  // The first 415 brings the same status once more, and the second 415 ends the tries, which
  // leaves two requests in all.
  EXPECT_THAT(Answer("PUBLISH", "415 Unsupported Media Type").Body(), HasSubstr("busy,"));
  EXPECT_EQ(peer.Received("PUBLISH").size(), 2U);
  // The status can still be removed after the failed tries, and an error in answer to the removal
  // ends it.
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr), 0U);
  Answer("PUBLISH", "400 Bad Request");

  // The count below takes in every PUBLISH still held by the peer, so the earlier ones have to go
  // first.
  peer.Forget();
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr);
  Answer("PUBLISH", "415 Unsupported Media Type");
  clock.Advance(10s);
  // With a removal already asked for, the 415 is not tried again and no removal follows, even
  // after 10 seconds.
  EXPECT_EQ(peer.Received("PUBLISH").size(), 1U);
}

TEST_F(OutOfDialog, RemovalFollowsThePendingPublishWithTheNewestTag) {
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  // The publication has no answer yet, so there is no tag to remove by. The removal waits, and the
  // call returns 1.
  EXPECT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr), 1U);
  Grant("one");
  const PeerMessage following = Grant("two");
  // The removal goes out by itself as soon as the tag is known, with the tag just granted and an
  // Expires of 0.
  EXPECT_EQ(following.Header("SIP-If-Match") + following.Header("Expires"), "one0");

  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  Grant("three");
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_DND, &kWithDocument), 0U);
  // Here a change is pending on a publication that was already granted, and the call returns 0
  // although the removal has to wait as well.
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr), 0U);
  Grant("four");
  // The change is answered but the removal is not, so the manager must still be there.
  EXPECT_EQ(SipMngIds(SipMngType::OutOfDialog).size(), 1U);
  // Carries "four", the tag granted to the change, and not "three", which the change replaced.
  const PeerMessage afterChange = Grant("five");
  EXPECT_EQ(afterChange.Header("SIP-If-Match") + afterChange.Header("Expires"), "four0");

  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  Grant("six");
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_DND, &kWithDocument), 0U);
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_REMOVE, nullptr), 0U);
  // The change fails, so the server gives no new tag. The removal comes 10 seconds later and must
  // fall back on "six", the last one granted.
  Answer("PUBLISH", "500 Server Error");
  clock.Advance(10s);
  const PeerMessage afterFailure = Grant("seven");
  EXPECT_EQ(afterFailure.Header("SIP-If-Match") + afterFailure.Header("Expires"), "six0");
}

TEST_F(OutOfDialog, PublicationEndsWhenTheServerKeepsNothingOrFallsSilent) {
  host.On<&SipCallFnS::pfnReRegisterRequest>([this](auto...) { reports.emplace_back("register"); });
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  // A grant of 0 seconds means that the server keeps nothing, so there is nothing to refresh and
  // the manager ends at once.
  Answer("PUBLISH", "200 OK", {"SIP-ETag: one", "Expires: 0"});
  EXPECT_THAT(SipMngIds(SipMngType::OutOfDialog), IsEmpty());

  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  // Goes past the 32 seconds that RFC 3261 gives a request without an answer. The silence makes
  // the stack ask the host to register again, and the publication ends with it.
  clock.Advance(33500ms);
  EXPECT_THAT(reports, ElementsAre("register"));
}

class OutOfDialogOnTwoServers : public OutOfDialog {
 protected:
  void SetUp() override {
    // The failover method and the second server have to be in place before the base SetUp, which
    // registers the line.
    config->astSrvMnr[0].enMethod = SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP;
    SetServer(account.astServer[2], backup);
    OutOfDialog::SetUp();
    // The backup gets a REGISTER of its own, which has to be answered for the line to be
    // registered there too.
    backup.Respond(backup.Receive("REGISTER"), "200 OK");
    Settle();
  }

  // Has its own address, so that a request URI shows which of the two servers it was meant for.
  ScriptedPeer backup{[this] { Settle(); }, "127.0.0.2"};
};

TEST_F(OutOfDialogOnTwoServers, UnansweredRequestMovesToTheBackupAndWaitsThere) {
  const SipConfReqParam param = {.ulHandle = 7, .pcAttendees = "11"};
  ASSERT_EQ(SIP_CreateServerConf(&param), 0U);
  // One millisecond short of 6 seconds nothing may have moved; the next millisecond brings the
  // request to the backup. The two steps pin down the exact limit.
  clock.Advance(5999ms);
  EXPECT_THAT(backup.Received("MESSAGE"), IsEmpty());
  clock.Advance(1ms);
  const PeerMessage moved = backup.Receive("MESSAGE");
  // The host part is rewritten for the new server. With no conference type given the user is 960,
  // where the table of conference operations, which sets a type, expects 970.
  EXPECT_EQ(moved.RequestUri(), "sip:960@127.0.0.2");

  // The first server's late answer belongs to a request that has moved on, so it must not be
  // reported as a failure, nor cut short the wait for the backup.
  Answer("MESSAGE", "500 Too Late");
  clock.Advance(10s);
  EXPECT_THAT(reports, IsEmpty());
  backup.Respond(moved, "200 OK", {"Content-Type: text/xml"}, "<inf><cmd>2002</cmd><res>0</res><id>c</id></inf>");
  Settle();
  // Handle 7, result 0, conference "c", no attendee and an empty code, reported once and from the
  // backup's answer alone.
  EXPECT_THAT(reports, ElementsAre("7 0 c - "));
}

TEST_F(OutOfDialog, RedirectionsEndAtTheFifth) {
  ASSERT_EQ(SIP_Options(0), 0U);
  for (int hop = 0; hop < 5; ++hop) {
    // Two contacts are offered each time, and the stack goes to the second of them.
    const PeerMessage request = Answer("MESSAGE", "302 Moved", {"Contact: <sip:a@127.0.0.1>, <sip:b@127.0.0.1>"});
    // The first request still goes to its ordinary target; the later ones go to the redirected
    // address.
    EXPECT_EQ(request.RequestUri() == "sip:b@127.0.0.1", hop > 0);
  }
  // Four redirections are followed. The fifth 302 ends the request, so servers that point at each
  // other cannot keep it going for ever.
  EXPECT_EQ(peer.Received("MESSAGE").size(), 5U);
}

TEST_F(OutOfDialog, NotFoundToTheProbeShowsThatTheServerIsUp) {
  host.On<&SipCallFnS::pfnRequestNotFound>(
      [this](uint32_t server) { reports.push_back("up " + std::to_string(server)); });
  ASSERT_EQ(SIP_Options(0), 0U);
  // SIP_Options puts a MESSAGE on the wire, so that is the method to wait for.
  Answer("MESSAGE", "404 Not Found");
  ASSERT_EQ(SIP_SendRegisterForSipServerLinkState(0), 0U);
  EXPECT_THAT(Answer("REGISTER", "404 Not Found").Header("To"), HasSubstr(kSipProbeNumber));
  // Two requests were answered with 404, but only one report comes. An ordinary 404 says nothing
  // to the host about the server.
  EXPECT_THAT(reports, ElementsAre("up 0"));
}

TEST_F(OutOfDialog, EachConferenceOperationSendsItsCommandAndReportsFailure) {
  // Rows of fixed width, so the second number starts 4 bytes after the first. The stride given
  // below tells the stack how to step from one to the next.
  const char attendees[][4] = {"11", "12"};
  // Every field is filled in, and each operation picks the ones that it needs.
  const SipConfReqParam param = {.ulHandle = 7,
                                 .pcConfId = "c",
                                 .pcConfType = "t",
                                 .pcRdes = "r",
                                 .pcPassword = "p",
                                 .pcAttendees = attendees[0],
                                 .pcCallId = "5",
                                 .pcToConf = "6",
                                 .pcResult = "0",
                                 .pcGroupUri = "g",
                                 .ulAttendeeCount = 2,
                                 .ulAttendeeStride = sizeof attendees[0],
                                 .ulRight = 3,
                                 .enConfType = SIP_E_CONF_TYPE_11,
                                 .pcTarget = "desk",
                                 .pcPassCode = "9",
                                 .pcBody = "cmd-type=1"};
  struct Case {
    uint32_t (*request)(const SipConfReqParam*);
    const char* user;
    const char* body;
    std::vector<std::string> failure;
  };
  // The user shows where a command goes: 970 is the conference server and gets a MESSAGE, "desk"
  // is a peer device and gets an INFO. The spaces in a failure count, since an empty string and a
  // null differ there. The last three operations report nothing through this callback.
  const Case cases[] = {
      {SIP_CreateServerConf,
       "970",
       R"(2001</cmd><nums>sip:11@127.0.0.1|1|,</nums><uc>uc1</uc><pw>p</pw><rdes>r</rdes><iMemberAcount>1</iMemberAcount><opt sbj="ZGVmYXVsdA==" bg="0" rec="0" tp="14")",
       {"7 1  - "}},
      {SIP_AddServerConfAttendee,
       "970",
       "<nums>sip:11@127.0.0.1|1|,sip:12@127.0.0.1|1|,</nums><opt id=\"c\"",
       {"7 1  - -"}},
      {SIP_DropServerConfAttendee, "970", "<tp>14</tp><attendee num=\"sip:11@127.0.0.1\"/>", {"7 1   -"}},
      {SIP_ModifyServerConfAttendee, "970", "right=\"3\"/></inf>", {"7 1   -"}},
      {SIP_ReqServerConfMergerConf,
       "970",
       "2051</cmd><uc>uc1</uc><pw>p</pw><rdes>r</rdes><id>c</id><passCode>9<",
       {"7 1 - - -"}},
      {SIP_ReqServerConfSplitConf, "970", "<cmd>2053</cmd>", {"7 1 - - -"}},
      {SIP_EndServerConf, "970", "<cmd>2009</cmd><id>c</id>", {"7 1  - -"}},
      {SIP_CreateLinkAgeConf, "desk", "<confjoint><cmd>2001</cmd><toconf>6</toconf>", {"7 1  - "}},
      {SIP_AddLinkAgeConfAttendee, "desk", "<opt id=\"c\" tp=\"16\"", {"7 1  - -"}},
      {SIP_DropLinkAgeConfAttendee, "desk", "<confjoint><cmd>2007</cmd>", {"7 1   -"}},
      {SIP_ModifyLinkAgeConfAttendee, "desk", "<confjoint><cmd>2019</cmd>", {"7 1   -"}},
      {SIP_BeTranferToLinkageConf, "desk", "<groupuri>g</groupuri><id>c</id><conftype>t</conftype><callID>5<", {}},
      {SIP_SendLinkageReferResult, "desk", "<res>0</res><callid>5</callid><transfertocallid>6<", {}},
      {SIP_OrvConfReq, "desk", "cmd-type=1", {}},
  };
  for (const Case& one : cases) {
    reports.clear();
    ASSERT_EQ(one.request(&param), 0U) << one.body;
    const bool toServer = one.user == std::string("970");
    const char* method = toServer ? "MESSAGE" : "INFO";
    // The challenge makes each command go out twice, so the body checked below is that of the
    // repeat. It has to survive being sent again.
    Answer(method, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
    // A final refusal, which the host sees as result 1.
    const PeerMessage request = Answer(method, "486 Busy Here");
    EXPECT_EQ(request.RequestUri(), std::string("sip:") + one.user + "@127.0.0.1");
    EXPECT_EQ(request.Header("Subject"), toServer ? "CTC/CTD" : "");
    EXPECT_THAT(request.Body(), HasSubstr(one.body));
    EXPECT_EQ(reports, one.failure) << one.body;
  }
}

TEST_F(OutOfDialog, ServersAnswerCarriesTheResult) {
  const SipConfReqParam param = {.ulHandle = 7, .pcAttendees = "11"};
  ASSERT_EQ(SIP_CreateServerConf(&param), 0U);
  Answer("MESSAGE", "200 OK", {"Content-Type: text/xml"},
         "<inf><cmd>2002</cmd><res>0</res><id>c</id><passcode>8642</passcode></inf>");
  // The passcode comes as the last field of the report, after the "-" for the absent attendee.
  EXPECT_THAT(reports, ElementsAre("7 0 c - 8642"));
  // The host is given the passcode, but the log of the answer must not show it.
  EXPECT_FALSE(host.log.Contains(">8642<"));

  const std::string longNumber(250, '1');  // Its full number does not fit the create command.
  const SipConfReqParam tooLong = {.ulHandle = 7, .pcAttendees = longNumber.c_str()};
  // Refused before a request is sent. TearDown then checks that no manager was left behind.
  EXPECT_EQ(SIP_CreateServerConf(&tooLong), SIP_E_ERR_PARAM);
}

TEST_F(OutOfDialog, OtherRequestsReportThroughTheirOwnSlots) {
  const auto record = [this](const char* name) {
    // The name is captured by value, because this inner function is called long after the outer
    // one has returned.
    return [this, name](uint32_t handle, uint32_t result) {
      reports.push_back(name + std::to_string(handle) + " " + std::to_string(result));
    };
  };
  host.On<&SipCallFnS::pfnLinkageRequestAccepted>(record("linked "));
  host.On<&SipCallFnS::pfnOrvRequestResult>(record("orv "));
  host.On<&SipCallFnS::pfnConfRandomNumber>([this](uint32_t, const char* number) { reports.push_back(Shown(number)); });
  const SipConfReqParam param = {.ulHandle = 7, .pcTarget = "desk", .pcBody = "cmd-type=1"};

  ASSERT_EQ(SIP_CreateLinkAgeConf(&param), 0U);
  // No attendees were given, so the list is written as an empty element and not left out.
  EXPECT_THAT(Answer("INFO", "200 OK").Body(), HasSubstr("<nums/>"));
  // Tried once with success and once with refusal, which the host sees as results 0 and 1.
  for (const char* status : {"200 OK", "403 Forbidden"}) {
    ASSERT_EQ(SIP_OrvConfReq(&param), 0U);
    EXPECT_EQ(Answer("INFO", status).Header("Content-Type"), "application/Tavrel-TAS");
  }
  // The second answer is cut off and cannot be parsed. The host still hears of it, with a null
  // number that shows as "-", so it does not wait in vain.
  for (const char* answer : {"<inf><cmd>1021</cmd><rdes>42</rdes></inf>", "<inf>"}) {
    ASSERT_EQ(SIP_ReqServerConfRandomNumber(7, 0), 0U);
    Answer("MESSAGE", "200 OK", {"Content-Type: text/xml"}, answer);
  }
  ASSERT_EQ(SIP_StopPagingGroup(0, 1, "30", "desk"), 0U);
  const PeerMessage paging = Answer("INFO", "200 OK");
  // The two are joined to show that this request has a content type but no Subject.
  EXPECT_EQ(paging.Header("Content-Type") + paging.Header("Subject"), "text/xml");
  EXPECT_THAT(paging.Body(), HasSubstr("<Paging>off</Paging><GroupNo>30</GroupNo>"));
  // Lists the reports in the order of the requests. Stopping the paging group adds none.
  EXPECT_THAT(reports, ElementsAre("linked 7 0", "orv 7 0", "orv 7 1", "42", "-"));
}

TEST_F(OutOfDialog, JointCommandWaitsForTheHost) {
  std::vector<SipJointCmd> commands;
  host.On<&SipCallFnS::pfnJointCommand>([&](uint32_t, const SipJointCmd* command) { commands.push_back(*command); });
  // The line breaks around the key are part of the form that is accepted, and the call number
  // comes as "callid=7" inside its element.
  constexpr char kCall[] = "<cmd>\r\nkey=audiocall+12345\r\n</cmd><callID>callid=7</callID>";

  Send(peer, "INFO", {kJointType}, kCall);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_EQ(std::tuple(commands[0].ulCmd, commands[0].ulCallId, std::string(commands[0].acNumber)),
            std::tuple(SIP_E_JOINT_CMD_AUDIO_CALL, 7U, "12345"));
  // 7 is not an answer that the stack knows. It is refused with 1 and the command stays open, so
  // the host can still answer properly on the next line.
  EXPECT_EQ(SIP_JointCmdInfoResponse(commands[0].ulConnectionId, 7), 1U);
  EXPECT_EQ(SIP_JointCmdInfoResponse(commands[0].ulConnectionId, SIP_E_JOINT_ANSWER_BUSY), 0U);
  // The first valid answer closes the command, so a second one finds no connection.
  EXPECT_EQ(SIP_JointCmdInfoResponse(commands[0].ulConnectionId, SIP_E_JOINT_ANSWER_OK), SIP_E_ERR_NO_CONNECTION);
  EXPECT_EQ(TakeStatus(), 486);

  Send(peer, "INFO", {kJointType}, kCall);
  // The host says nothing this time. After 33.5 seconds the stack has answered for it, with 408.
  clock.Advance(33500ms);
  EXPECT_EQ(TakeStatus(), 408);

  ScriptedPeer stranger({}, "127.0.0.9");
  Send(stranger, "INFO", {kJointType}, kCall);
  // The same command from an address that is not the server's never reaches the host, so the count
  // stays at the two from before.
  EXPECT_EQ(commands.size(), 2U);
}

TEST_F(OutOfDialog, ReceivedBodiesAreReportedAndAnswered) {
  host.On<&SipCallFnS::pfnJointCommand>([&](uint32_t, const SipJointCmd* command) {
    // The text fields are joined without separators, so a case shows just those that were filled.
    // "26 " ends in a space because none was.
    reports.push_back(std::to_string(command->ulCmd) + " " + command->acPeerUser + command->acService +
                      command->aszConfId + command->acConfType + command->acGroupUri + command->acConfCp);
    // Answered from inside the callback, while the stack is still handling the request. That has
    // to work, and it gives the 200 in the table.
    SIP_JointCmdInfoResponse(command->ulConnectionId, SIP_E_JOINT_ANSWER_OK);
  });
  host.On<&SipCallFnS::pfnCheckSyncNotify>(
      [&](uint32_t, uint32_t reboot) { reports.push_back("sync " + std::to_string(reboot)); });
  host.On<&SipCallFnS::pfnReLogin>([&](uint32_t) { reports.emplace_back("login"); });
  host.On<&SipCallFnS::pfnInfoCommand>([&](uint32_t, auto, const char* body) { reports.emplace_back(body); });
  host.On<&SipCallFnS::pfnUnifiedMessage>([&](uint32_t, const char* sender, auto) { reports.emplace_back(sender); });
  host.On<&SipCallFnS::pfnMessageSummary>([&](auto...) { reports.emplace_back("mail"); });
  host.On<&SipCallFnS::pfnUaProfile>([&](auto...) { reports.emplace_back("profile"); });
  struct Case {
    const char* method;
    HeaderLines headers;
    const char* body;
    int status;
    std::vector<std::string> reports;
  };
  // Several rows differ in one detail to show where the line is drawn: "dial" is accepted and
  // "dial+12" is not, a number with a dash is refused, and message/cpim in small letters is not
  // read although message/CPIM is. NOTIFY for presence or refer gets 481 because no subscription
  // of ours exists for it. Wherever the status is an error, the host must hear nothing.
  const Case cases[] = {
      {"INFO", {kJointType}, "<cmd>key=startjoint</cmd>", 200, {"1 desk"}},
      {"INFO", {kJointType}, "<status>action=unhold</status>", 200, {"26 "}},
      {"INFO", {kJointType}, "<cmd>key=synciptservice</cmd><service><a/></service>", 200, {"17 <a/>"}},
      {"INFO",
       {kJointType},
       "<status>action=ringing+1</status><confid>c</confid><groupuri>g</groupuri>",
       200,
       {"28 c"}},
      {"INFO", {kJointType}, "<cmd>key=videocall+1</cmd><confinfo><cp>p</cp></confinfo>", 200, {"6 p"}},
      {"INFO", {kJointType}, "<confjoint><cmd>1</cmd></confjoint>", 400, {}},
      {"INFO", {kJointType}, "<cmd>key=dial</cmd>", 200, {"33 "}},
      {"INFO", {kJointType}, "<cmd>key=dial+12</cmd>", 400, {}},
      {"INFO", {kJointType}, "<cmd>key=audiocall+1-2</cmd>", 400, {}},
      {"INFO", {kJointType}, "<other/>", 400, {}},
      {"INFO", {"Content-Type: text/plain"}, "hello", 415, {}},
      {"MESSAGE", {"Content-Type: message/CPIM"}, "From: x\r\n\r\n<inf><cmd>7003</cmd></inf>", 200, {"login"}},
      {"MESSAGE", {"Content-Type: message/CPIM"}, "MsgExt.msgSort: 1", 200, {"sip:desk@127.0.0.1"}},
      {"MESSAGE", {"Content-Type: message/CPIM"}, "From: x\r\n\r\nhello", 400, {}},
      {"INFO", {"Content-Type: application/Tavrel-TAS"}, "cmd-type=5", 200, {"cmd-type=5"}},
      {"INFO", {"Content-Type: application/Tavrel-TAS"}, "cmd-type=271", 400, {}},
      {"NOTIFY", {"Event: message-summary", kEnded, kSummaryType}, "Messages-Waiting: no\r\n", 200, {"mail"}},
      {"NOTIFY", {"Event: ua-profile", kEnded, "Content-Type: application/simservs+xml"}, "<a/>", 200, {"profile"}},
      {"MESSAGE", {"Content-Type: message/cpim"}, "<inf><cmd>7003</cmd></inf>", 415, {}},
      {"NOTIFY", {"Event: check-sync;reboot=true", kEnded}, "", 200, {"sync 1"}},
      {"NOTIFY", {"Event: presence", kEnded, "Content-Type: application/pidf+xml"}, "<presence/>", 481, {}},
      {"NOTIFY", {"Event: refer", kEnded, "Content-Type: message/sipfrag"}, "SIP/2.0 200 OK", 481, {}},
      {"OPTIONS", {}, "", 200, {}},
      {"INFO", {}, "", 200, {}},
      {"PUBLISH", {"Event: presence", "Content-Type: application/pidf+xml"}, "<presence/>", 489, {}},
  };
  for (const Case& one : cases) {
    reports.clear();
    Send(peer, one.method, one.headers, one.body);
    // Each case takes its own answer and empties the peer, so the cases do not depend on one
    // another.
    EXPECT_EQ(TakeStatus(), one.status) << one.method << one.body;
    EXPECT_EQ(reports, one.reports) << one.method << one.body;
  }
}

// RFC 3261 section 8.2.3 and RFC 3428 section 7: a body that the stack does not read is refused with what it reads.
TEST_F(OutOfDialog, BodiesThatAreNotReadAreRefusedWithWhatIs) {
  // Would be called if a refused body got through all the same; the check after the loop relies on
  // it.
  host.On<&SipCallFnS::pfnUnifiedMessage>([&](auto...) { reports.emplace_back("message"); });
  const std::string gzip = "Content-Encoding: gzip";
  struct Case {
    const char* method;
    HeaderLines headers;
    const char* accept;
  };
  // Two rows name a type that can be read, message/CPIM and text/xml, and are refused for their
  // encoding alone. The Accept list depends on the method, so each row looks for a type that
  // belongs to its own.
  const Case cases[] = {
      {"MESSAGE", {"Content-Type: text/plain"}, "message/CPIM"},
      {"MESSAGE", {"Content-Type: application/x-unknown"}, "text/xml"},
      {"MESSAGE", {"Content-Type: message/CPIM", gzip}, "message/CPIM"},
      {"INFO", {"Content-Type: text/xml", gzip}, "application/remotecontrol+xml"},
      {"NOTIFY", {"Event: message-summary", kEnded, "Content-Type: text/plain"}, "application/simple-message-summary"},
  };
  for (const Case& one : cases) {
    peer.Forget();
    // As message/CPIM without an encoding this very body would be delivered, so it is the headers
    // that have it refused.
    Send(peer, one.method, one.headers, "MsgExt.msgSort: 1");
    const std::vector<PeerMessage> answers = peer.Received();
    ASSERT_FALSE(answers.empty()) << one.method;
    EXPECT_EQ(answers.back().Status(), 415) << one.method << one.headers[0];
    EXPECT_THAT(answers.back().Header("Accept"), HasSubstr(one.accept)) << one.method;
    EXPECT_EQ(answers.back().Header("Accept-Encoding"), "identity") << one.method;
  }
  // A refused body must not reach the host, not even in part.
  EXPECT_THAT(reports, IsEmpty());
}

TEST_F(OutOfDialog, JointStatesHaveTheLineEndsThatDevicesExpect) {
  SipJointStateInfo info{.ulCallId = 7, .ulNumberLen = 2};
  CopyText(info.acTarget, "1001");
  CopyText(info.acNumber, "12");
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  // The three forms differ more than in their line ends. A hold writes the call as "callid=7",
  // DTMF writes the bare number, and the call result is no XML at all but one "name=value" line
  // for each field, with an empty field kept.
  const std::pair<uint32_t, std::string> cases[] = {
      {SIP_E_JOINT_INFO_HOLD,
       declaration + "<status>\r\naction=hold+12\r\n</status>\r\n<callID>\r\ncallid=7\r\n</callID>\r\n"},
      {SIP_E_PC_JOINT_INFO_DTMF, declaration + "<cmd>\r\nkey=dtmf+12\r\n</cmd>\r\n<callID>\r\n7\r\n</callID>\r\n"},
      {SIP_E_JOINT_INFO_TA_CALL_RESULT,
       "cmd-type=114\r\nservice-type=0\r\ncaller-number=12\r\ncallee-number=12\r\nta-eid=\r\ncall-id=7\r\n"},
  };
  for (const auto& [type, body] : cases) {
    ASSERT_EQ(SIP_JointStateNotify(type, &info, nullptr), 0U);
    EXPECT_EQ(Answer("INFO", "200 OK").Body(), body);
  }

  const std::string tooLong(1024, ' ');
  info.pcExtra = tooLong.c_str();
  // An extra text of 1024 characters does not fit, so the call returns 1. The body is not sent cut
  // short.
  EXPECT_EQ(SIP_JointStateNotify(SIP_E_PC_JOINT_INFO_AUDIO_CALL, &info, nullptr), 1U);
}

TEST_F(OutOfDialog, JointStateIsEscapedAndItsOutcomeReported) {
  host.On<&SipCallFnS::pfnJointStateResult>([&](const SipJointStateInfo* info, uint32_t result) {
    // The host gets back the information it passed in, so it can tell which state the result
    // belongs to.
    reports.push_back(Shown(info->pcExtra) + std::to_string(result));
  });
  host.On<&SipCallFnS::pfnStopJoint>([&](uint32_t) { reports.emplace_back("stop"); });
  SipJointStateInfo info{};
  CopyText(info.acTarget, "1001");
  // With nothing but a target filled in there is no state to send, so the call is refused.
  EXPECT_EQ(SIP_JointStateNotify(SIP_E_JOINT_INFO_RINGING, &info, nullptr), 1U);

  info.pcExtra = "<x/>";
  ASSERT_EQ(SIP_JointStateNotify(SIP_E_PC_JOINT_INFO_START_JOINT, &info, nullptr), 0U);
  // Starting a joint session marks the request URI with linkage=start. The 480 is handed on to the
  // host as it is.
  EXPECT_EQ(Answer("INFO", "480 Away").RequestUri(), "sip:1001@127.0.0.1;linkage=start");

  CopyText(info.acNumber, "1\r\n2");
  // Counts all of the number: two digits and the two characters of the line break between them.
  info.ulNumberLen = 4;
  // This form is plain lines of text, where a line break in the number would begin a field of its
  // own. The call is refused for that.
  EXPECT_EQ(SIP_JointStateNotify(SIP_E_JOINT_INFO_TA_CALL, &info, nullptr), 1U);

  CopyText(info.acGroupUri, "a&b<c");
  // The XML form can carry awkward characters, so "&" and "<" are escaped and the state is sent.
  ASSERT_EQ(SIP_JointStateNotify(SIP_E_JOINT_INFO_RINGING, &info, nullptr), 0U);
  XmlDocument document;
  // The body is a row of elements with no common parent, so it is wrapped in one to be parsed.
  // Reading the value back proves the escaping without fixing how it is written.
  ASSERT_EQ(document.Parse("<root>" + Answer("INFO", "408 Request Timeout").Body() + "</root>"), 0U);
  EXPECT_EQ(document.Root().Child("groupuri").Text(), "a&b<c");
  // The 480 is reported with its status, whereas the 408 tells the host to stop the joint session.
  // The two refused calls leave no report.
  EXPECT_THAT(reports, ElementsAre("<x/>480", "stop"));
}

// RFC 3261 section 21.5.4: with every block for requests outside dialogs held by our own unanswered OPTIONS, a
// peer's request is told to come back later, not that we failed.
TEST_F(OutOfDialog, AnswersAPeerWhenItsBlocksRunOutWithRetryAfter) {
  constexpr int kBlocks = 80;
  // The peer answers none of these, so each one keeps its block until it times out.
  for (int held = 0; held < kBlocks; ++held) ASSERT_EQ(SIP_Options(0), 0U);
  Settle();
  // Clears away our own requests, which the peer has received by now, before its request is sent.
  peer.Forget();
  Send(peer, "OPTIONS", {});
  std::vector<PeerMessage> answers = peer.Received();
  // Repeats of our unanswered requests may arrive in between. A request has status 0, so what
  // remains is the answer to the peer.
  std::erase_if(answers, [](const PeerMessage& one) { return one.Status() == 0; });
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].Status(), 503);
  EXPECT_EQ(answers[0].Header("Retry-After"), "10");
  // Outlasts the 32 seconds after which unanswered requests give up, so that all 80 blocks are
  // free again when TearDown counts them.
  clock.Advance(40s);
  Settle();
}

}  // namespace
