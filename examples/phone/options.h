// The command line, and the library's configuration that follows from it.
#pragma once

#include <ucsip/ucsip.h>

#include <string>
#include <vector>

struct Options {
  SipHostPortCtx listen{};
  std::string user;
  std::vector<SipServerEntry> servers;
  uint32_t transport = SIP_E_TRANSPORT_UDP;
  std::string caFile;
  uint32_t tickMs = 0;
  bool autoAnswer = false;
  uint32_t srtp = SIP_E_ENCRYPT_NONE;                                           // SIP_E_ENCRYPT_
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
