/*
 * Checks what the host hears from a registrar's notices: directory servers named in Warning
 * headers, and a forced unregistration in a message body. The first two tests run REGISTER
 * exchanges and compare the formatted reports, while the last hands each body straight to its
 * handler.
 */
#include "app/registration/reports.h"
#include "fixture.h"
#include "platform/os/address.h"
#include "platform/util/format.h"
#include "platform/util/text.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

class RegistrarNotices : public RegistrationTest {
 protected:
  RegistrarNotices() {
    // Replaces the handler of the base fixture, whose "result" lines would otherwise mix with the
    // directory reports.
    host.On<&SipCallFnS::pfnRegisterResult>([](uint32_t, uint32_t, const char*) {});
    host.On<&SipCallFnS::pfnNetAddrNotifyEnd>([this](uint32_t) { reports.push_back("end"); });
    host.On<&SipCallFnS::pfnNetAddrNotify>([this](uint32_t, uint32_t count, const SipEUANetAddr* servers) {
      std::string& text = reports.emplace_back();
      for (const SipEUANetAddr& one : std::span(servers, count)) {
        text += FormatText("[%u %s %s %s/%u %s|%s]", one.eEUAType, one.acAddr, one.acUserName, one.acPassword,
                           one.uiLen, one.acPath, one.acDn);
      }
    });
  }
};

TEST_F(RegistrarNotices, DirectoryServersComeFromWarnings) {
  const std::string ftp = R"(Warning: 390 registrar "ip:127.0.0.8 name:f password:top-secret dir:/a b")";
  // The 391 server is listed before the 390 one though its header came second, and the number
  // after the slash is the password's length, as in mum/3. A path of 300 characters is cut to 255,
  // but a name of 256 drops the whole entry, as does a 391 without a dn.
  const std::pair<HeaderLines, std::vector<std::string>> cases[] = {
      {{ftp, R"(Warning: 391 registrar "ip:127.0.0.7 name:l password:mum dn:ou=x")"},
       {"[0 127.0.0.7 l mum/3 |ou=x][1 127.0.0.8 f top-secret/10 /a b|]"}},
      {{R"(Warning: 391 registrar "ip:127.0.0.7 name:l password:mum dir:/")", ftp},
       {"[1 127.0.0.8 f top-secret/10 /a b|]"}},
      {{"Warning: 390 registrar \"ip:a name:b password: dir:" + std::string(300, 'p') + "\""},
       {"[1 a b /0 " + std::string(255, 'p') + "|]"}},
      {{"Warning: 390 registrar \"ip:a name:" + std::string(256, 'n') + " password:c dir:d\""}, {}},
      {{R"(Warning: 391 registrar "ip:127.0.0.7")"}, {}},
  };
  Start();
  for (const auto& [warnings, expected] : cases) {
    SIP_Register(0);
    Answer(peer, "200 OK", warnings);
    EXPECT_EQ(TakeReports(), expected) << warnings.front();
  }
  EXPECT_FALSE(host.log.Contains("top-secret"));
}

TEST_F(RegistrarNotices, AHostThatAskedForADirectoryHearsOnceThatThereIsNone) {
  account.bAskDirectory = 1;
  Begin();
  EXPECT_THAT(Answer(peer, "200 OK").Header("Supported"), testing::HasSubstr("eUA"));
  // The refresh comes at half of the 120 s lifetime. Its answer names no directory either, yet
  // adds no second notice.
  Respond(ArrivesAfter(60s, peer), "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("[1   /0 |]", "end"));
}

TEST_F(RegistrarNotices, AForcedUnregistrationIsReadOnlyWhenItIsWhole) {
  std::string heard;
  host.On<&SipCallFnS::pfnForceUnregister>([&heard](uint32_t line, const SipForceUnregInfo* info) {
    const OsIpFamily family = info->ucAddrType == SIP_D_KICK_OFF_IPV4 ? OsIpFamily::V4 : OsIpFamily::V6;
    heard = FormatText("%u %u %s", line, info->bKickOff, ZELM_Inet_Ntop(family, info->aucAddr).c_str());
  });
  // The s suffix keeps the zero bytes at which a plain literal would end. With the flag at 1 the
  // address must be whole, 4 bytes for type 1 and 16 for type 2; with the flag at 0 it may be
  // absent.
  const std::pair<std::string, std::string> cases[] = {
      {"\0\0\0\1\1\x0a\0\0\1"s, "7 1 10.0.0.1"},
      {"AAAAAQEKAAAB", "7 1 10.0.0.1"},
      {"\0\0\0\1\2"s + std::string(15, '\0') + "\1", "7 1 ::1"},
      {"\0\0\0\2"s, "7 0 ::"},
      {"\0\0\0\1\2\x0a\0\0\1"s, ""},
      {"\0\0\0\1"s, ""},
      {"\0\0"s, ""},
      {"", ""},
  };
  for (const auto& [body, expected] : cases) {
    // Without this, a refused body, which returns 1 and calls nobody, would be compared with the
    // text of the row before.
    heard.clear();
    EXPECT_EQ(SipMngForceUnregProc(SipMngMakeId(7, SipMngType::OutOfDialog, 0, 0), body), expected.empty() ? 1U : 0U);
    EXPECT_EQ(heard, expected);
  }
}

}  // namespace
