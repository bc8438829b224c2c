/*
 * Reads the command line into the global options and derives the library's start-up configuration
 * from them. ReadOptions looks each argument up in one table, whose row names the function that
 * parses the value, stores it and tells whether it can be used; PrintUsage prints the same table.
 * Checks that span several options, and the search for free RTP ports, wait until all arguments
 * are read. Configure relies on those checks and does not repeat them, so it comes after a
 * successful ReadOptions.
 */
#include "options.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "media.h"
#include "phone.h"

Options options;

namespace {

constexpr uint32_t kLifetimeSeconds = 300;
constexpr uint32_t kRetrySeconds = 5;
// Without --rtp-port, a phone takes the first free one of these ranges, from one that its process id chooses.
constexpr uint32_t kFirstRtpPort = 40000;
// At 20 ports each, the ranges cover 40000 to 59999.
constexpr uint32_t kRtpRanges = 1000;
constexpr uint32_t kLowestRtpPort = 1024;
// 65536 - 20 = 65516, so that the last pair of the highest range ends at 65535.
constexpr uint32_t kHighestRtpPort = UINT16_MAX + 1 - 2 * kRtpPortPairs;
constexpr uint32_t kLeastSessionSeconds = 90;  // RFC 4028 section 4: the smallest Min-SE.
constexpr uint32_t kMostSeconds = 86400;

// Port 0 is refused, which lets ReadOptions take a zero port in options.listen to mean that
// --listen was not given.
bool ReadHostPort(const std::string& text, SipHostPortCtx& host) {
  return SIP_ParseHostPort(text.c_str(), &host) == SIP_E_OK && host.usPort != 0;
}

bool ReadListen(const std::string& text) {
  // A domain name is refused because ConfigureAddress copies the binary address out of the union.
  return ReadHostPort(text, options.listen) && options.listen.enType != SIP_E_HOST_DOMAIN;
}

bool ReadServer(const std::string& text) {
  SipHostPortCtx host{};
  // Configure copies the list into the account without a bound of its own, so the limit has to
  // hold here.
  if (!ReadHostPort(text, host) || options.servers.size() == SIP_D_MAX_SERVER) return false;
  SipServerEntry& server = options.servers.emplace_back(SipServerEntry{.usPort = host.usPort});
  if (host.enType == SIP_E_HOST_DOMAIN) {
    Copy(server.szDomain, host.unHost.aszDomain);
  } else {
    // The entry holds text in either case, so a parsed address is turned back from its binary
    // form.
    inet_ntop(host.enType == SIP_E_HOST_IPV4 ? AF_INET : AF_INET6, host.unHost.aucAddr, server.szDomain,
              sizeof server.szDomain);
  }
  return true;
}

bool ReadTransport(const std::string& text) {
  // Unknown text also lands on UDP; the next line tells it from a real "udp" and refuses it.
  options.transport = text == "tls" ? SIP_E_TRANSPORT_TLS : text == "tcp" ? SIP_E_TRANSPORT_TCP : SIP_E_TRANSPORT_UDP;
  return options.transport != SIP_E_TRANSPORT_UDP || text == "udp";
}

bool ReadTick(const std::string& text) {
  options.tickMs = std::atoi(text.c_str());
  // Text without a number reads as 0 and is refused, so 0 keeps its meaning of "not given", for
  // which StartLibrary leaves the library's step alone.
  return options.tickMs >= 1 && options.tickMs <= 10;
}

// Whole seconds from `lowest` on, without sign or trailing text.
bool ReadSeconds(const std::string& text, uint32_t lowest, uint32_t& seconds) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  seconds = value;
  // strtoul would accept leading blanks and a sign, hence the look at the first character; "90s"
  // fails because `end` stops at the "s". The range is checked on `value`, not on the narrower
  // `seconds`: where long has 64 bits, 4294967396 would be stored as 100 but is still refused.
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && *end == '\0' && value >= lowest &&
         value <= kMostSeconds;
}

bool ReadRingTimeout(const std::string& text) { return ReadSeconds(text, 1, options.ringSeconds); }

bool ReadSessionTimer(const std::string& text) {
  return ReadSeconds(text, kLeastSessionSeconds, options.sessionSeconds);
}

// One instance for each field, so that the table can hold it as a plain function pointer.
template <std::string Options::*Field>
bool ReadText(const std::string& text) {
  options.*Field = text;
  // Copy cuts long text silently, so length is refused here, where the user can be told. Refusing
  // empty text lets an empty field mean "not given".
  return !text.empty() && text.size() < SIP_D_NAME_SIZE;
}

template <bool Options::*Field>
bool SetFlag(const std::string&) {
  return options.*Field = true;
}

bool ReadRtpPort(const std::string& text) {
  const uint32_t port = std::strtoul(text.c_str(), nullptr, 10);
  options.rtpPort = port;
  // Checked on the 32-bit value: 70000 would be stored as 4464, which is even and in range, but is
  // refused. An even port leaves the odd one above it for RTCP.
  return port % 2 == 0 && port >= kLowestRtpPort && port <= kHighestRtpPort;
}

// Both --srtp and --srtp-policy write this field, so the later one on the command line wins.
// Without either it stays SIP_E_ENCRYPT_NONE.
bool ReadSrtp(const std::string& text) {
  options.srtp = text == "mandatory" ? SIP_E_ENCRYPT_MANDATORY : SIP_E_ENCRYPT_OPTIONAL;
  return text == "mandatory" || text == "optional";
}

bool InsistOnSrtp(const std::string&) { return ReadSrtp("mandatory"); }

bool ReadCodecs(const std::string& text) {
  // The list replaces the default instead of adding to it.
  options.codecs.clear();
  // The "<=" lets an empty last name through to the check: "opus," yields "opus" and then "",
  // which is refused. After the last name `end` is the text's size, so `start` passes it and the
  // loop ends.
  for (size_t start = 0, end; start <= text.size(); start = end + 1) {
    end = std::min(text.find(',', start), text.size());
    options.codecs.push_back(text.substr(start, end - start));
    if (!IsAudioCodec(options.codecs.back())) return false;
  }
  return true;
}

struct Option {
  std::string name;
  std::string value;  // Empty for a flag.
  const char* help;
  // Stores the value in `options` and returns whether it can be used. For a flag it is handed the
  // flag's own name, which it ignores.
  bool (*read)(const std::string& value);
};

const Option kOptions[] = {
    {"--listen", "ADDRESS:PORT", "the local IP address and port (required)", ReadListen},
    {"--user", "NUMBER", "the line's number (required)", ReadText<&Options::user>},
    {"--watch", "USER", "whom \"subscribe contacts\" watches, through the server's list rls_USER",
     ReadText<&Options::watched>},
    {"--server", "HOST:PORT", "registers there at once; up to five, tried in order", ReadServer},
    {"--transport", "udp|tcp|tls", "how requests are sent; udp by default", ReadTransport},
    {"--ca", "FILE", "the root certificates that a TLS server must lead to", ReadText<&Options::caFile>},
    {"--cert", "FILE", "the certificate chain that the phone shows to TLS peers, with --key; needed to take TLS calls",
     ReadText<&Options::certificateFile>},
    {"--key", "FILE", "the private key of that certificate", ReadText<&Options::keyFile>},
    {"--rtp-port", "PORT", "the first of the even RTP ports that calls take; by default a free range of its own",
     ReadRtpPort},
    {"--auto-answer", "", "answers every call", SetFlag<&Options::autoAnswer>},
    {"--ring-timeout", "SECONDS", "refuses a call with 480 once it has rung that long; 180 by default",
     ReadRingTimeout},
    {"--session-timer", "SECONDS",
     "refreshes each call's session within that many seconds, at least 90, and ends a call whose peer stops "
     "answering (RFC 4028); off by default",
     ReadSessionTimer},
    {"--100rel", "", "offers and takes reliable provisional responses, each acknowledged with PRACK (RFC 3262)",
     SetFlag<&Options::reliableRinging>},
    {"--srtp", "", "insists on SRTP keys in every call, as --srtp-policy mandatory", InsistOnSrtp},
    {"--srtp-policy", "POLICY", "mandatory, or optional to take plain calls too", ReadSrtp},
    {"--codecs", "LIST", "audio codecs, comma-separated, the preferred first, of " kAudioCodecNames "; all by default",
     ReadCodecs},
    {"--tick", "MS", "the step of connects, TLS handshakes and waiting sends, from 1 to 10", ReadTick},
    {"--verbose", "", "writes the library's log to standard error", SetFlag<&Options::verbose>},
    {"--help", "", "prints this", SetFlag<&Options::help>},
};

// Holds the port for the phone's life, so that no other phone on the machine takes the range.
bool Reserve(uint32_t port) {
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {}, .sin_zero = {}};
  // The descriptor is left open on purpose and kept nowhere; the port is released when the process
  // ends. Binding the first port stands for the whole range, since phones that choose their own
  // range all start at the same steps.
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  close(socket);
  return false;
}

uint16_t ChooseRtpPort() {
  for (uint32_t range = 0; range < kRtpRanges; ++range) {
    // Process id 4321 starts at 40000 + 321 * 20 = 46420 and tries 46440 next; the remainder wraps
    // the search round, so each range is tried once.
    const uint32_t port = kFirstRtpPort + (getpid() + range) % kRtpRanges * 2 * kRtpPortPairs;
    if (Reserve(port)) return port;
  }
  // No range could be held, so the first is used without a reservation.
  return kFirstRtpPort;
}

void ConfigureAddress(SipLocalAddrCfg& local) {
  const uint8_t* address = options.listen.unHost.aucAddr;
  if (options.listen.enType == SIP_E_HOST_IPV4) {
    local.bIpv4Enabled = 1;
    std::memcpy(&local.ulIpv4Addr, address, sizeof local.ulIpv4Addr);
  } else {
    local.bIpv6Enabled = 1;
    std::memcpy(local.aucIpv6Addr, address, sizeof local.aucIpv6Addr);
  }
  local.bTcpEnabled = options.transport == SIP_E_TRANSPORT_TCP;
  local.bTlsEnabled = options.transport == SIP_E_TRANSPORT_TLS;
  // The UDP port is set whatever the transport; with UDP chosen, both assignments hit the same
  // element. The remaining ports stay zero.
  local.ausPort[SIP_E_TRANSPORT_UDP] = local.ausPort[options.transport] = options.listen.usPort;
}

}  // namespace

std::string ReadOptions(const std::vector<std::string>& arguments) {
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    const Option* option = std::ranges::find(kOptions, *argument, &Option::name);
    if (option == std::end(kOptions)) return "unknown option " + *argument;
    // Steps on to the value, so that it is not looked up as an option itself. For a flag the step
    // is skipped.
    if (!option->value.empty() && ++argument == arguments.end()) return option->name + " needs " + option->value;
    if (!option->read(*argument)) return "cannot use " + option->name + " " + *argument;
  }
  // Comes before the checks for required options, so that --help works alone.
  if (options.help) return {};
  if (options.listen.usPort == 0 || options.user.empty()) return "--listen and --user are required";
  if (options.certificateFile.empty() != options.keyFile.empty()) return "--cert and --key go together";
  // Left until last, so that neither --help nor a refused command line binds a port. 0 can only
  // mean "not given", as ReadRtpPort refuses anything below 1024.
  if (options.rtpPort == 0) options.rtpPort = ChooseRtpPort();
  return {};
}

void PrintUsage() {
  std::puts("Usage: phone --listen ADDRESS:PORT --user NUMBER [OPTION]...\n");
  std::puts("A console SIP phone without sound. The line's password is taken from PHONE_PASSWORD.\n\nOptions:");
  for (const Option& option : kOptions)
    std::printf("  %-25s%s\n", (option.name + " " + option.value).c_str(), option.help);
}

void Configure(SipInitCfg& config) {
  ConfigureAddress(config.stLocalAddrCfg);
  config.bPreventAttack = !options.servers.empty();
  config.astSrvMnr[kLine].enTransport = options.transport;
  config.astSgnInfo[kLine].ulFeatures = SIP_D_ALLOW_ALL | (options.reliableRinging ? SIP_D_SUPPORT_100REL : 0);
  SipStackCfg& stack = config.stStackCfg;
  stack.bSessionTimer = options.sessionSeconds != 0;
  stack.ulSessionExpires = options.sessionSeconds;
  stack.enRefresher = SIP_E_REFRESHER_UAC;
  Copy(config.astSgnInfo[kLine].aszUserAgent, "ucsip-phone");

  SipAccount& account = config.astAccount[kLine];
  Copy(account.aszNumber, options.user);
  Copy(account.aszPresenceServer, options.watched);
  std::ranges::copy(options.servers, account.astServer);
  account.ulRegExpires = account.ulSubExpires = kLifetimeSeconds;
  account.ulRegRetryTime = kRetrySeconds;
}
