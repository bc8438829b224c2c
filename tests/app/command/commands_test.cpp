/*
 * Feeds XML bodies to the library inside a live call and checks what the host is told, then checks
 * the XML that the library itself sends as INFO. Host callbacks are turned into lines of text in a
 * shared list, so that a table row can state its outcome as one string. Most bodies go straight to
 * the reader, while the attendee list takes the whole way through an INFO from the peer. Some
 * bodies come from the library's own encoders, which ties writer and reader together.
 */
#include <ucsip/ucsip.h>

#include <cstring>
#include <sstream>

#include "app/command/dispatch.h"
#include "app/command/encoders.h"
#include "support/call_rig.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;

// The children go in as they are, without escaping, so a caller has to write entities such as
// "&amp;" itself.
std::string Inf(int cmd, const std::string& children) {
  return "<inf><cmd>" + std::to_string(cmd) + "</cmd>" + children + "</inf>";
}

class XmlCommands : public CallTest {
 protected:
  // This is done in SetUp because ASSERT_EQ returns from the function, which a constructor does
  // not allow. A failed start thus ends the test before a call is placed.
  void SetUp() override {
    ASSERT_EQ(Start(), 0U);
    call = PlaceCall();
  }

  // Writes down a slot's calls, with those of its arguments that are numbers or texts.
  template <auto Slot>
  void Record(const char* name) {
    // The generic lambda takes on the argument types of the slot, and each argument picks its
    // Write overload by type. The fold over the comma operator writes them in the order in which
    // the slot gets them.
    host.On<Slot>([this, name](auto... arguments) {
      std::ostringstream line;
      line << name;
      (Write(line, arguments), ...);
      reports.push_back(line.str());
    });
  }
  static void Write(std::ostream& line, uint32_t number) { line << ' ' << number; }
  // A null text shows as "-" and an empty one as nothing after its space, so the two can be told
  // apart. In "answered 0  0" there is an empty text between the two numbers.
  static void Write(std::ostream& line, const char* text) { line << ' ' << (text != nullptr ? text : "-"); }
  static void Write(std::ostream& line, const SipConfParam* conference) {
    line << ' ' << conference->acConfUri << ' ' << conference->acConfType << ' ' << conference->acConfGroupUri;
  }
  // The four flags are written without spaces between them, so "1111" means that all are set. An
  // empty password leaves a blank at the end of the line.
  static void Write(std::ostream& line, const SipConfInfo* info) {
    line << ' ' << info->bAddDataConf << info->bEnableData << info->bUnattached << info->ulDualStream << ' '
         << info->aszPassword;
  }
  static void Write(std::ostream& line, const SipClientControl* control) {
    line << ' ' << control->ulErrorNo << ' ' << control->aszPassword;
  }
  // Takes a pointer of any type that has no overload of its own. It adds nothing to the line, not
  // even a space.
  static void Write(std::ostream&, const void*) {}

  TestCall call;
  std::vector<std::string> reports;
};

TEST_F(XmlCommands, EachBecomesOneReportOrIsRefused) {
  Record<&SipCallFnS::pfnConfRequestResult>("result");
  Record<&SipCallFnS::pfnConfMemberEvent>("member");
  Record<&SipCallFnS::pfnGroupRinging>("ringing");
  Record<&SipCallFnS::pfnDialCommand>("dial");
  Record<&SipCallFnS::pfnTransferToDataConf>("data");
  Record<&SipCallFnS::pfnLinkageReferResult>("refer");
  Record<&SipCallFnS::pfnLinkConfCreated>("linked");
  Record<&SipCallFnS::pfnRemoteChannelState>("channel");
  Record<&SipCallFnS::pfnIdrRequest>("idr");
  Record<&SipCallFnS::pfnAnsweredElsewhere>("answered");
  Record<&SipCallFnS::pfnLinkageCallToConf>("moved");
  Record<&SipCallFnS::pfnLinkageConfInfo>("info");
  Record<&SipCallFnS::pfnClientControl>("control");
  const auto linkedInfo = [](const std::string& mcml) {
    return "<confjoint><cmd>8000</cmd><body><mcml>" + mcml + "</mcml></body></confjoint>";
  };
  // Complete as it stands. One row adds an attendeetype of 1, which alone turns the report into a
  // refusal.
  const std::string invitation =
      "<id>c</id><conftype>t</conftype><attendeenum>1</attendeenum><dataconfurl>u</dataconfurl>";
  // Both "8001@host:5060" and "sip:8001@host" come down to 8001. An attendee of 255 digits is
  // reported as an empty text, not a shortened one. The callee "\r\n9&amp;" loses its line break
  // and is decoded to "9&". Element names are matched with their case: "Password" gives the
  // password "p", while "password" leaves it empty.
  const std::pair<std::string, std::string> cases[] = {
      {Inf(2002, "<res>0</res><id>c</id><passcode>p</passcode>"), "result 0 0 c - p"},
      {Inf(1022, "<rdes>7</rdes>"), "result 0 7 - - -"},
      {Inf(1022, ""), "refused"},
      {Inf(2008, "<id>c</id><attendee>8001@host:5060</attendee>"), "result 0 1 c 8001 -"},
      {Inf(2031, "<res>5</res><id>c</id><attendee>sip:8001@host</attendee>"), "member 0 c 2 8001 0 0"},
      {Inf(2030, "<res>0</res><id>c</id><attendee>" + std::string(255, '1') + "</attendee>"), "member 0 c 1  0 1"},
      {Inf(3001, "<CallerNum>1</CallerNum><RingingNum>2</RingingNum><ServiceType>GroupPickUp</ServiceType>"),
       "ringing 0 1 2 1 1"},
      {Inf(3004, "<callee>\r\n9&amp;</callee>"), "dial 0 9&"},
      {Inf(3004, ""), "refused"},
      {Inf(2023, invitation), "data 0"},
      {Inf(2023, invitation + "<attendeetype>1</attendeetype>"), "refused"},
      {Inf(9999, ""), "refused"},
      {"<confjoint><status>referresult</status><callid>4</callid></confjoint>", "refer 1 4 1"},
      {"<confjoint><cmd>2002</cmd><id>c</id><conf-code>9</conf-code><conftype>t</conftype></confjoint>",
       "linked 0 c 9 1 t"},
      {Inf(3009, ""), "answered 0  0"},
      {"<confjoint><cmd>5000</cmd><id>c</id><conftype>t</conftype><groupuri>g</groupuri><callID>4</callID></confjoint>",
       "moved 4 c t g"},
      {linkedInfo("<cmd>InformConferenceInfo</cmd><password/><Password>p</Password>"), "info 1 0000 p"},
      {linkedInfo("<cmd>AddDataConf</cmd><password>p</password><unattachedDataConf>true</unattachedDataConf>"
                  "<desktopSharingMode>DualStream</desktopSharingMode>"),
       "info 1 1111 "},
      {"<client_control><query><credential><pwd>p</pwd></credential></query></client_control>", "control 1 1 p"},
      {"<mcml><cmd>Other</cmd></mcml>", "refused"},
      {XmlEncodeChannelState(false), "channel 1 0 0"},
      {XmlEncodePictureFastUpdate(0), "idr 1 3"},
      {"<media_control><channelactive><channeltype>video</channeltype><status/></channelactive></media_control>",
       "refused"},
      {"<inf>", "refused"},
  };
  for (const auto& [body, expected] : cases) {
    reports.clear();
    // A refusal goes into the same list as the reports. A body that is refused but was reported
    // too, or that does neither, fails the comparison with exactly one element.
    if (SipMngXmlAttrProc(call.id, body) == SIP_E_ERR_PARAM) reports.emplace_back("refused");
    EXPECT_THAT(reports, ElementsAre(expected)) << body;
  }
}

TEST_F(XmlCommands, AttendeeListKeepsTheFirstTwenty) {
  std::vector<SipConfAttendee> listed;
  host.On<&SipCallFnS::pfnConfAttendeeList>(
      [&](auto, auto, auto, auto, uint32_t count, auto first) { listed.assign(first, first + count); });
  std::string list;
  for (int number = 0; number < 25; ++number) {
    list += "<attendee><number>sip:" + std::to_string(number) +
            "@h</number><role>1</role><state>3</state><audioright>0</audioright></attendee>";
  }
  PeerSends(call, "INFO", {"Content-Type: text/xml"}, Inf(2025, "<attendeelist>" + list + "</attendeelist>"));
  ASSERT_EQ(listed.size(), 20U);
  // The numbers run from 0 to 24 and the first twenty are kept, so the last one is 19, with its
  // "sip:" and host taken off.
  EXPECT_STREQ(listed.back().aszNumber, "19");
  // The audio right is turned round: 0 in the XML becomes bMuted 1.
  EXPECT_EQ(std::tuple(listed[0].enRole, listed[0].enState, listed[0].bMuted),
            std::tuple(SIP_E_ROLE_CHAIR, SIP_E_ATTENDEE_JOINED, 1U));
}

TEST_F(XmlCommands, UserInfoGivesTheDirectoryWithOrWithoutAddresses) {
  host.On<&SipCallFnS::pfnNetAddrNotify>([&](auto, auto, const SipEUANetAddr* server) {
    reports.push_back(std::string(server->acAddr) + " " + server->acPassword + " " +
                      std::to_string(std::strlen(server->acDn)));
  });
  // The text is put inside an open eua-info element. It closes that one and opens another, which
  // gives two servers, with the password and the base DN in the first only.
  for (const std::string addresses :
       {"<eua-address>a</eua-address></eua-info><eua-info><eua-address>b</eua-address>", ""}) {
    SipMngXmlAttrProc(call.id, "<user-info><error-code>0</error-code><eua-info><eua-pwd>pw</eua-pwd><baseDN>" +
                                   std::string(256, 'd') + "</baseDN>" + addresses + "</eua-info></user-info>");
  }
  // An answer with nothing in it must not reach the host, so two reports remain. The base DN of
  // 256 letters is cut to 255 in both.
  SipMngXmlAttrProc(call.id, "<user-info><eua-info/></user-info>");
  EXPECT_THAT(reports, ElementsAre("ldaps://a;ldaps://b pw 255", " pw 255"));
}

TEST_F(XmlCommands, CapabilitySurvivesItsOwnReader) {
  Record<&SipCallFnS::pfnRemoteNonStdCap>("capability");
  SipNoStdCap sent{};
  // A capability with nothing set is encoded, but the reader refuses it.
  EXPECT_EQ(SipMngXmlAttrProc(call.id, XmlEncodeCapability(sent)), SIP_E_ERR_PARAM);
  // The entry at index 1 is the one written under the "2.0" tag.
  sent.astAntiLoss[1] = {1, SIP_E_NOSTD_STREAM_AUDIO, {.bH264 = 1}};
  EXPECT_THAT(XmlEncodeCapability(sent),
              testing::HasSubstr("<anti_packet_loss2.0><protocol>h264</protocol><stream_type>audio<"));
  EXPECT_EQ(SipMngXmlAttrProc(call.id, XmlEncodeCapability(sent)), 0U);
  EXPECT_EQ(SipMngXmlAttrProc(call.id, XmlEncodeCapability({.bHasYebBfcp = 1})), 0U);
  EXPECT_THAT(reports, ElementsAre("capability 1 0", "capability 1 1"));
}

TEST_F(XmlCommands, ControlMessagesLeaveAsInfoOnlyInALiveCall) {
  const std::tuple<std::function<uint32_t(uint32_t)>, std::string, std::string> cases[] = {
      {[](uint32_t id) { return SIP_SendQosInfo(id, "<qos/>"); }, "type/xml", "<qos/>"},
      {[](uint32_t id) { return SIP_SendIdrReqInfo(id, 0); }, "application/media_control+xml",
       "<vc_primitive><to_encoder><picture_fast_update/></to_encoder></vc_primitive></media_control>"},
      {SIP_SendUeCtrlReq, "application/ue_control_qz+xml", R"(version="1.0"><query type="login"/></client_control>)"},
      {[](uint32_t id) { return SIP_ReportTermConfCap(id, 2); }, "application/xml",
       "?>\n<mcml><cmd>InformCapability</cmd><enableData>true</enableData></mcml>"},
      {[](uint32_t id) { return SIP_ServerConfSendJoinInfo(id, "::1", "a"); }, "type/xml",
       "<softphone_pickup>1</softphone_pickup><ip>::1</ip><account>a</account></inf>"},
      {SIP_StartDataConf, "type/xml", "<cmd>1052</cmd><audio_to_mutimedia>1</audio_to_mutimedia></inf>"},
  };
  for (const auto& [send, type, ending] : cases) {
    // The id after the call's own belongs to no connection, so nothing may be sent for it.
    EXPECT_EQ(send(call.id + 1), SIP_E_ERR_NO_CONNECTION);
    ASSERT_EQ(send(call.id), 0U);
    const PeerMessage info = peer.Receive("INFO");
    EXPECT_EQ(info.Header("Content-Type"), type);
    // Only the end is compared, which leaves the XML declaration and opening tags out of the
    // check.
    EXPECT_THAT(info.Body(), EndsWith(ending));
    // An INFO left without an answer could be sent again and be taken for that of the next row.
    PeerResponds(info, "200 OK");
  }
}

}  // namespace
