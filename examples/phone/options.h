// The command line, and the library's configuration that follows from it.
#pragma once

#include <ucsip/ucsip.h>

#include <string>
#include <vector>

// Each call takes the next even RTP port of the phone's range, and the one after it for RTCP.
constexpr uint16_t kRtpPortPairs = 10;

struct Options {
  SipHostPortCtx listen{};
  std::string user;
  std::string watched;  // Whose presence "subscribe contacts" follows; the line's own user when empty.
  std::vector<SipServerEntry> servers;
  uint32_t transport = SIP_E_TRANSPORT_UDP;
  std::string caFile;
  std::string certificateFile;  // With keyFile, what the phone shows to TLS peers.
  std::string keyFile;
  uint16_t rtpPort = 0;  // The range's first; 0 until the options have been read.
  uint32_t tickMs = 0;
  bool autoAnswer = false;
  uint32_t ringSeconds = 180;          // An incoming call that rings this long is refused.
  uint32_t sessionSeconds = 0;         // Of the session timer; 0 leaves it off.
  bool reliableRinging = false;        // 100rel.
  uint32_t srtp = SIP_E_ENCRYPT_NONE;  // SIP_E_ENCRYPT_
  std::vector<std::string> codecs = {"opus", "g722", "pcmu", "pcma", "g7221"};  // The preferred first.
  bool verbose = false;
  bool help = false;
};

extern Options options;

// Returns what is wrong with the arguments, or an empty text.
std::string ReadOptions(const std::vector<std::string>& arguments);
void PrintUsage();

// `config` comes zeroed.
void Configure(SipInitCfg& config);
