#include "transport_fixture.h"

#include "message/decoder/decoder.h"
#include "message/model/message_factory.h"
#include "platform/os/address.h"
#include "transport/layer/function_tables.h"
#include "transport/link_manager/links.h"

TptAddr Address(const std::string& ip, int port, SipTransportType protocol) {
  const bool isIpv6 = ip.find(':') != std::string::npos;
  TptAddr address = {isIpv6 ? SipHostType::Ipv6 : SipHostType::Ipv4, {}, port, protocol};
  EXPECT_TRUE(ZELM_Inet_Pton(isIpv6 ? OsIpFamily::V6 : OsIpFamily::V4, ip, address.aucIpAddr));
  return address;
}

MsgRef Decoded(std::string text) {
  MsgRef msg;
  SipDsmCreateMsg(msg.out());
  SipParseResult result{};
  EXPECT_EQ(SipParseNwMsg({{~0U, ~0U, ~0U}}, text.append(2, '\0'), *msg, result), kSipOk) << text;
  return msg;
}

TransportTest::TransportTest() {
  linksLost = 0;
  SIP_SetZANTTICKTIME(2);
}

TransportTest::~TransportTest() {
  arrivals.clear();
  results.clear();
  onArrival = nullptr;
  SIP_SetZANTTICKTIME(0);
}

void TransportTest::Record(uint32_t id, uint32_t code, const TptNwInfo& network) {
  results.push_back({id, code, SipTptDGetLastSendFailReason(), network});
}

void TransportTest::StartTransport() {
  ASSERT_EQ(Start(), kSipOk);
  SipTptHiFns user;
  SipTptRegTptHiFnInit(user);
  user.fnMsgSendSuccInf = [](uint16_t, uint32_t id, uint32_t, SipRefString*, const TptNwInfo& network, bool,
                             SipRefString*) { Record(id, kSent, network); };
  user.fnStrSendSuccInf = [](uint16_t, uint32_t id, uint32_t, const TptNwInfo& network, SipRefString*) {
    Record(id, kSent, network);
  };
  user.fnMsgSendFailInf = [](uint16_t, uint32_t id, uint32_t, uint32_t code, SipRefString*) { Record(id, code); };
  user.fnStrSendFailInf = user.fnMsgSendFailInf;
  user.fnMsgRcvdInf = [](uint16_t, SipSdu& sdu, const TptNwInfo& network, SipRefString*) {
    const SipStringBuffer* buffer = sdu.pstSipMsg->pMsgBody;
    std::string body(SipSbGetStringBufferLen(buffer), '\0');
    if (!body.empty()) SipSbCopySbToCharBuffer(buffer, body.data(), static_cast<uint32_t>(body.size()));
    arrivals.push_back({SipDsmShareMsg(sdu.pstSipMsg), network, body});
    if (onArrival) onArrival(arrivals.back());
  };
  ASSERT_EQ(SipTptRegTptHiFn(user), kSipOk);
  SipHllmRegLinkUnEstablishFn([](uint32_t, uint32_t) { ++linksLost; });
}

TptNwInfo TransportTest::To(const ScriptedPeer& target, SipTransportType protocol) const {
  TptNwInfo network = kTptEmptyNwInfo;
  network.stSrcAddr = Address("127.0.0.1", port, protocol);
  network.stDstAddr = Address(target.Address(), target.Port(), protocol);
  return network;
}

HeaderLines TransportTest::Headers(const std::string& via, const std::string& method) {
  return {"Via: " + via + ";branch=z9hG4bK1", "From: <sip:a@127.0.0.1>;tag=1", "To: <sip:b@127.0.0.1>", "Call-ID: c",
          "CSeq: 1 " + method};
}

std::string TransportTest::Request(const std::string& transport, const std::string& body) {
  return SipText("OPTIONS sip:b@127.0.0.1 SIP/2.0", Headers("SIP/2.0/" + transport + " 127.0.0.1;rport"), body);
}

uint32_t TransportTest::SendText(const std::string& text, const TptNwInfo& network, uint32_t id, uint32_t flags) {
  SipRefStringPtr string;
  SipSmCreateRefString(&gSipSystemMemCp, static_cast<uint32_t>(text.size()), text.data(), string.out());
  return SipTptHiSendRequestStrReq(0, 0, id, 0, string.get(), network, flags, nullptr);
}

uint32_t TransportTest::Answer(const Arrival& request, uint32_t id) {
  MsgRef response;
  SipDsmCreateRspFromReq(kSipStatusOk, *request.msg, response.out());
  TptNwInfo back;
  SipDsmSwapNwInfo(request.network, back);
  return SipTptHiSendResponseMsgReq(0, 0, id, 0, SipDsmMakeSdu(response.get()), back, kSipTptReportResult, nullptr);
}

bool TransportTest::AwaitArrivals(size_t count) {
  return host.PumpUntil([=] { return arrivals.size() >= count; });
}

bool TransportTest::AwaitResults(size_t count) {
  return host.PumpUntil([=] { return results.size() >= count; });
}
