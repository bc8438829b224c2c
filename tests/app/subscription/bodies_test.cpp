// The readers of notification bodies, on documents that are odd, cut or hostile.
#include "app/subscription/bodies/dialog_info.h"
#include "app/subscription/bodies/presence.h"
#include "app/subscription/bodies/reginfo.h"
#include "app/subscription/bodies/text_bodies.h"
#include "app/subscription/bodies/yeb.h"
#include "support/library.h"

namespace {

using namespace std::string_literals;

constexpr uint32_t kUnread = UINT32_MAX;

std::string Tuple(const std::string& basic, const std::string& rest) {
  return R"(<tuple id="t"><status><basic>)" + basic + "</basic></status>" + rest + "</tuple>";
}

std::string Presence(const std::string& tuples, const std::string& user = "ann") {
  return R"(<presence entity="sip:)" + user + R"(@example.test">)" + tuples + "</presence>";
}

TEST(PresenceBody, TheLastReadableTupleDecides) {
  const std::string busy = Tuple("open", "<note>busy,</note>");
  const std::pair<std::string, uint32_t> cases[] = {
      {Presence(""), SIP_E_CONTACT_STATUS_OFFLINE},
      {Presence(busy + Tuple("closed", "<note>online,</note><func>0</func>")), SIP_E_CONTACT_STATUS_OFFLINE},
      {Presence(busy + Tuple("open", "")), SIP_E_CONTACT_STATUS_ONLINE},
      {Presence(Tuple("open", "") + Tuple("closed", "")), SIP_E_CONTACT_STATUS_OFFLINE},
      {Presence(busy + Tuple("open", "<note>online</note>")), SIP_E_CONTACT_STATUS_BUSY},
      {Presence(busy + busy + busy + busy + busy + Tuple("closed", "")), SIP_E_CONTACT_STATUS_BUSY},
      {Presence(busy + "<![CDATA[-->" + Tuple("closed", "") + "<!--]]>"), SIP_E_CONTACT_STATUS_BUSY},
      {Presence(Tuple("open", "<note>online,</note><func>01</func>")), SIP_E_CONTACT_STATUS_FUNCTION_OFF},
      {Presence(busy, std::string(32, 'a')), kUnread},
      {"<presence>" + busy + "</presence>", kUnread},
      {"<presence", kUnread},
  };
  for (const auto& [document, status] : cases) {
    SipPresenceList list;
    EXPECT_EQ(sipSubProcessPresenceXmlBody(document, list) == 0 ? list.astContacts.at(0).enStatus : kUnread, status)
        << document;
  }
}

TEST(PresenceBody, ReadsTheUserInformationTuple) {
  SipPresenceList list;
  ASSERT_EQ(sipSubProcessPresenceXmlBody(
                Presence(Tuple("open", "<note>leave,</note>") + R"(<tuple id="_1111111"><pi><na>Ann</na><mp>)" +
                         std::string(40, '7') + "</mp></pi><ofi6>66</ofi6><dummy/></tuple>"),
                list),
            0);
  const SipPresenceDetails& details = list.astDetails.at(0);
  EXPECT_EQ(list.astContacts.at(0).enStatus, SIP_E_CONTACT_STATUS_LEAVE);
  EXPECT_TRUE(details.bHasUserInfo && details.bDummy);
  EXPECT_STREQ(details.aszAccount, "ann");
  EXPECT_STREQ(details.aszName, "Ann");
  EXPECT_EQ(details.aszMobile, std::string(SIP_D_ACCOUNT_SIZE - 1, '7'));
  EXPECT_STREQ(details.aszOfficePhone[5], "66");
}

TEST(DialogInfoBody, ReadsTheFirstDialogOfAnyVersion) {
  const std::pair<std::string, uint32_t> cases[] = {
      {"<dialog><state>Early</state></dialog>", SIP_E_CONTACT_STATUS_RINGING},
      {"<dialog><state>terminated</state></dialog><dialog><state>confirmed</state></dialog>",
       SIP_E_CONTACT_STATUS_ONLINE},
      {"<dialog><state>parked</state></dialog>", kUnread},
      {"", kUnread},
  };
  for (const auto& [dialogs, status] : cases) {
    uint32_t version = 7;
    SipPresenceContact party{};
    const uint32_t result = sipSubProcessDialogXmlBody(
        R"(<dialog-info version="5" entity="sip:bob@example.test">)" + dialogs + "</dialog-info>", version, party);
    EXPECT_EQ(result == 0 ? party.enStatus : kUnread, status) << dialogs;
    EXPECT_EQ(version, result == 0 ? 5 : 7);
  }
}

using ReginfoBody = LibraryTest;

TEST_F(ReginfoBody, FindsOurContactInANewerDocument) {
  Start();
  const std::string other = R"(<contact event="expired"><uri>sip:ann@127.0.0.9</uri></contact>)";
  const std::string ours = R"(<contact event="refreshed"><uri>sip:ann@127.0.0.1:5060;rinstance=1</uri></contact>)";
  const struct {
    std::string version;
    std::string aor;
    std::string contacts;
    const char* event;
  } cases[] = {
      {"4", "sip:ANN@elsewhere.test", other + ours, "refreshed"},
      {"0", "sip:ann@example.test", other, "expired"},
      {"3", "sip:ann@example.test", ours, ""},
      {"-4", "sip:ann@example.test", ours, ""},
      {"4", "sip:bob@example.test", ours, ""},
  };
  for (const auto& one : cases) {
    const std::string document = "<reginfo version='" + one.version + "'><registration aor='" + one.aor + "'>" +
                                 one.contacts + "</registration></reginfo>";
    uint32_t version = 3;
    SipReginfoContact contact;
    sipXmlReadReginfo(document, {"sip:ann@example.test", "sip:ann@127.0.0.1:5060;transport=udp"}, version, contact);
    EXPECT_EQ(contact.strEvent, one.event) << document;
  }
}

TEST(SummaryBody, ReadsEndedLinesOnly) {
  SipMsgSummary summary{};
  uint32_t count = 0;
  ASSERT_EQ(SipProcessSimpleMsgBody("Message-Account: sip:box@example.test\r\n\r\nMessage-Short-Account:77\r\n"
                                    "Voice-Message: 3/4\r\nGroup-Message: 1/99999999999 (5/6)\r\nVoice-Message: 9/9",
                                    summary, count),
            0);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(summary.astEntry[0].aszAccount, " sip:box@example.test");
  EXPECT_STREQ(summary.astEntry[0].aszShortAccount, "77");
  EXPECT_EQ(summary.astEntry[0].ulOld, 4);
  EXPECT_EQ(summary.astEntry[1].enClass, SIP_E_MESSAGE_CLASS_GROUP);
  EXPECT_EQ(summary.astEntry[1].ulOldUrgent, 6);
  EXPECT_EQ(SipProcessSimpleMsgBody("Voice-Message: none\r\n", summary, count), 1);

  std::string many;
  for (int i = 0; i < 12; ++i) many += "Voice-Message: 1/1\r\n";
  EXPECT_EQ(SipProcessSimpleMsgBody(many, summary, count), 0);
  EXPECT_EQ(count, SIP_D_MAX_MSG_SUMMARY);
}

TEST(CompletionBody, LooksForTheStateInsideItsLine) {
  EXPECT_EQ(SipProcessCallCompletionBody("\r\ncc-state: queued").enState, SIP_E_CC_STATE_QUEUED);
  EXPECT_EQ(SipProcessCallCompletionBody("cc-state:queued").enState, SIP_E_CC_STATE_NONE);
  EXPECT_EQ(SipProcessCallCompletionBody("cc-state:\r\nready").enState, SIP_E_CC_STATE_NONE);
}

TEST(YebBody, KeepsOnlyTheCompleteEntriesOfAnOnlineList) {
  const std::pair<std::string, uint32_t> cases[] = {
      {"\0\0\0\0\1\xff\xff"s, 0},           {"\0\0\0\0\1\0\3\1\0\0x\1\0\0y\5\0\0z"s, 2},
      {"\0\0\0\0\1\0\1\1\0\0x\1\0\0y"s, 1}, {"\0\0\0\0\1\0"s, kUnread},
      {"\0\0\0\1\1\0\0"s, kUnread},
  };
  for (const auto& [bytes, entries] : cases) {
    SipYebOnlineList list;
    EXPECT_EQ(sipSubProcessQZYebOnlineBody(bytes, list) == 0 ? list.astContacts.size() : kUnread, entries);
  }
}

TEST(YebBody, RefusesADirectoryThatIsCutAnywhere) {
  const std::string whole = "12345678\1"s + std::string(15, '\0') + "\1\2me\2pw\1/\1x\1";
  SipEUANetAddr directory{};
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(sipSubProcessQZYebNetAddrBody(whole.substr(0, size), directory), 1) << size;
  }
  ASSERT_EQ(sipSubProcessQZYebNetAddrBody(whole, directory), 0);
  EXPECT_STREQ(directory.acAddr, "::1");
  EXPECT_EQ(directory.eEUAType, SIP_E_EUA_FTP);
  EXPECT_EQ(directory.uiLen, 2);
  EXPECT_EQ(sipSubProcessQZYebNetAddrBody(whole + "\4host", directory), 0);
  EXPECT_STREQ(directory.acAddr, "host");
  EXPECT_EQ(sipSubProcessQZYebNetAddrBody(whole + "\5host", directory), 1);
}

}  // namespace
