// The running library, with the test in the place of the transaction layer.
#pragma once

#include <ucsip/transport.h>

#include <functional>
#include <string>
#include <vector>

#include "support/library.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/layer/send.h"

TptAddr Address(const std::string& ip, int port, SipTransportType protocol);

// Decodes a whole message without a body.
MsgRef Decoded(std::string text);

class TransportTest : public LibraryTest {
 protected:
  static constexpr SipTransportType kUdp = SipTransportType::Udp;
  static constexpr SipTransportType kTcp = SipTransportType::Tcp;
  static constexpr SipTransportType kTls = SipTransportType::Tls;
  static constexpr uint32_t kSent = 0;

  struct Arrival {
    MsgRef msg;
    TptNwInfo network;
    std::string body;
  };
  struct Result {
    uint32_t id;
    uint32_t code;  // kSent or the failure code.
    TptDFailClass reason;
    TptNwInfo network;
  };

  TransportTest();
  ~TransportTest() override;

  void StartTransport();

  TptNwInfo To(const ScriptedPeer& target, SipTransportType protocol) const;
  // The headers of a valid request, Via first.
  static HeaderLines Headers(const std::string& via = "SIP/2.0/UDP 127.0.0.1;rport",
                             const std::string& method = "OPTIONS");
  static std::string Request(const std::string& transport = "UDP", const std::string& body = {});

  // Both ask for the result, which comes under `id`, unless `flags` leaves that out.
  static uint32_t SendText(const std::string& text, const TptNwInfo& network, uint32_t id = 0,
                           uint32_t flags = kSipTptReportResult);
  static uint32_t Answer(const Arrival& request, uint32_t id = 0);

  [[nodiscard]] bool AwaitArrivals(size_t count);
  [[nodiscard]] bool AwaitResults(size_t count);

  static inline std::vector<Arrival> arrivals;
  // Runs on the host's thread as each message arrives, while it is handled.
  static inline std::function<void(const Arrival&)> onArrival;
  static inline std::vector<Result> results;
  static inline std::atomic<int> linksLost;

 private:
  static void Record(uint32_t id, uint32_t code, const TptNwInfo& network = {});
};
