// What the stack and the socket component write to the host's log.
#include <ucsip/log.h>

#include "transport/dispatcher/socket_component.h"
#include "transport/trace/interface_trace.h"
#include "transport/trace/log_adaptor.h"
#include "transport/trace/signal_trace.h"
#include "transport_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Trace : public TransportTest {
 protected:
  void SetUp() override {
    StartTransport();
    host.log.Clear();
  }

  std::vector<LogRecord> RecordsOf(std::string_view function, std::string_view module) const {
    std::vector<LogRecord> records = host.log.Records();
    std::erase_if(records,
                  [&](const LogRecord& record) { return record.function != function || record.module != module; });
    return records;
  }
};

TEST_F(Trace, ShowsEachMessageWithoutItsSecrets) {
  host.On<&SipCallFnS::pfnGetLogPrivacyMode>([](uint32_t* mode) { *mode = SIP_E_LOG_NUMBERS_MASKED; });
  HeaderLines headers = Headers("SIP/2.0/UDP 127.0.0.1;rport", "REGISTER");
  headers.push_back(R"(Authorization: Digest username="u", realm="r", nonce="SECRET", uri="sip:r", response="SECRET")");
  peer.SendUdp(port, SipText("REGISTER sip:12345678@r SIP/2.0", headers));
  peer.SendUdp(port, Request("UDP", "a=crypto:1 AES inline:SECRET\r\n"));
  ASSERT_TRUE(AwaitArrivals(2));
  Answer(arrivals[1]);

  const std::vector<LogRecord> traces = RecordsOf("SipLmSignalTrace", "SipAdpt");
  ASSERT_EQ(traces.size(), 3U);
  EXPECT_THAT(traces[0].text,
              HasSubstr("IP SAddr:[127.0.0.1], DAddr:[127.0.0.1] \r\nUDP SPort:" + std::to_string(peer.Port())));
  EXPECT_THAT(traces[0].text, HasSubstr("start:---\r\nREGISTER sip:12****78@r SIP/2.0\r\n"));
  EXPECT_THAT(traces[1].text, testing::EndsWith("inline:******\r\n\r\n---Message end!)"));
  EXPECT_THAT(traces[2].text, testing::StartsWith("SIP send ["));
  EXPECT_EQ(traces[0].level, SIP_E_LOG_DEBUG);
  EXPECT_EQ(traces[1].level, SIP_E_LOG_INFO);
  EXPECT_EQ(RecordsOf("SipLmSignalTrace", "SipSignal").size(), 3U);
  EXPECT_FALSE(host.log.Contains("SECRET"));
}

TEST_F(Trace, CutsLongTextsIntoPieces) {
  const std::string first = std::string(9000, 'a') + "\n";
  SipLmSignalTrace(SipLogLevel::Info, first + std::string(12000, 'b'));
  std::vector<size_t> sizes;
  for (const LogRecord& piece : RecordsOf("SipLmSignalTrace", "SipSignal")) sizes.push_back(piece.text.size());
  EXPECT_THAT(sizes, ElementsAre(9001, 10000, 2001));

  // The cut falls inside the key.
  SendText(std::string(16000, 'a') + "inline:" + std::string(1000, 'K'), To(peer, kUdp));
  EXPECT_TRUE(host.log.Contains("inline:***"));
  EXPECT_FALSE(host.log.Contains("KK"));
}

TEST_F(Trace, MapsAndFiltersTheStacksRecords) {
  const auto log = [](uint32_t component, SipLogLevel level, const char* function) {
    SipLmLogHandler(SipComponent{component}, 3, level, "f", function, 1, 0, "n=%d", 5);
  };
  log(2, SipLogLevel::Error, "SipUaRelComSubCb");
  log(1, SipLogLevel::Exhausted, "SipUaRelComSubCb");
  log(25, SipLogLevel::Trace, "SipUaRelComSubCb");
  const std::vector<LogRecord> records = RecordsOf("SipUaRelComSubCb", "NrxSip");
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].text, "Component=Transaction, usContext=3, n=5");
  EXPECT_EQ(records[0].level, SIP_E_LOG_FATAL);
  EXPECT_THAT(records[1].text, HasSubstr("Unknown component!"));
  EXPECT_EQ(records[1].level, SIP_E_LOG_DEBUG);

  for (int i = 0; i < 25; ++i) zantDebugSendAdapter(2, 0, "\r\nZantAccept %d", i);
  zantDebugSendAdapter(2, 0, "\nanother error");
  zantDebugSendAdapter(6, 0, "a warning");
  EXPECT_EQ(host.log.Count("ZantAccept"), 20U);
  EXPECT_EQ(RecordsOf("zantDebugSendAdapter", "SipAdpt").back().text, "another error");
}

TEST_F(Trace, CountsAndDumpsUndecodableText) {
  constexpr uint32_t kDropped = 12;
  const uint32_t before = SipLmGetStatCounter(kDropped);
  gSipLmDebugSwitches.stIntfTraceKind.EnableAll();
  peer.SendUdp(port, "no SIP!");
  Settle();
  gSipLmDebugSwitches.stIntfTraceKind.DisableAll();
  EXPECT_EQ(SipLmGetStatCounter(kDropped), before + 1);
  EXPECT_THAT(std::string(SipLmGetLastIntfDump()), testing::StartsWith("0000  6E 6F 20 53 49 50 21 00  00 "));
}

}  // namespace
