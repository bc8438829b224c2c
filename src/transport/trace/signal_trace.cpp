#include "transport/trace/signal_trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "host/log.h"
#include "message/model/sdu.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "transport/trace/log_adaptor.h"
#include "transport/trace/masking.h"

namespace {

constexpr size_t kTraceSize = 16384;
constexpr size_t kAddressTextSize = 40;
constexpr size_t kMaxPiece = 10000;
constexpr uint32_t kSignalLogLevel = 8;

// Formats into a fixed buffer; what does not fit is cut.
class TextWriter {
 public:
  explicit TextWriter(std::span<char> buffer) : buffer_(buffer) {}

  [[gnu::format(printf, 2, 3)]] void Append(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(&buffer_[length_], buffer_.size() - length_, format, arguments);
    va_end(arguments);
    length_ = std::min(length_ + static_cast<size_t>(std::max(wanted, 0)), buffer_.size() - 1);
  }

  std::span<char> Text() const { return buffer_.first(length_); }

 private:
  std::span<char> buffer_;
  size_t length_ = 0;
};

uint32_t gReceived;
uint32_t gSent;
char gTrace[kTraceSize];
SipLmNumPrintModeFn gNumPrintMode;

SipLmNumPrintMode AskNumberMode() {
  uint32_t mode = Number(SipLmNumPrintMode::Readable);
  if (gNumPrintMode != nullptr) gNumPrintMode(&mode);
  return static_cast<SipLmNumPrintMode>(mode);
}

void AppendAddresses(TextWriter& trace, const TptNwInfo& network) {
  char source[kAddressTextSize];
  char destination[kAddressTextSize];
  SipLmGetAddrStr(network.stSrcAddr, source);
  SipLmGetAddrStr(network.stDstAddr, destination);
  trace.Append("IP SAddr:[%s], DAddr:[%s] \r\n", source, destination);

  const int32_t from = network.stSrcAddr.iPort;
  const int32_t to = network.stDstAddr.iPort;
  switch (const SipTransportType transport = network.stDstAddr.enProtocol) {
    case SipTransportType::Udp: trace.Append("UDP SPort:%d,DPort:%d \r\n", from, to); break;
    case SipTransportType::Tcp: trace.Append("TCP SPort:%d, Dst Port:%d \r\n", from, to); break;
    case SipTransportType::Sctp: trace.Append("SCTPSPort: %d, DPort: %d \r\n", from, to); break;
    case SipTransportType::Tls: trace.Append("TLS SPort:%d, DPort:%d \r\n", from, to); break;
    default: trace.Append("Unsupport Transport Protocol (%d) SPort[%d] DPort[%d]\r\n", Number(transport), from, to);
  }
}

void AppendMessage(TextWriter& trace, std::string_view text) {
  trace.Append("Message Detail:(Message start:---\r\n");
  const size_t start = trace.Text().size();
  trace.Append("%.*s", TEXT_ARGS(text));
  SipLmMaskDirectoryBody(trace.Text().subspan(start));
  trace.Append("\r\n---Message end!)");
}

void WritePiece(SipLogLevel level, std::string_view piece) {
  constexpr char kFunction[] = "SipLmSignalTrace";
  HOST_LOG_AS(kAdaptorLogModule, SipLmConvertLogLevel(level), kFunction, "%.*s", TEXT_ARGS(piece));
  HOST_LOG_AS("SipSignal", kSignalLogLevel, kFunction, "%.*s", TEXT_ARGS(piece));
}

}  // namespace

uint32_t SipLmRegNumPrintModeFn(SipLmNumPrintModeFn function) {
  if (function == nullptr) return kSipFailure;
  gNumPrintMode = function;
  return kSipOk;
}

void SipLmMsgTraceHandler(uint32_t /*context*/, SipTraceDirection direction, const SipString* text, const SipSdu* sdu,
                          const TptNwInfo* network, SipRefString* /*asd*/) {
  const bool isReceived = direction == SipTraceDirection::Received;
  const uint32_t count = isReceived ? gReceived++ : gSent++;
  if (!HostLogEnabled()) return;

  TextWriter trace(gTrace);
  trace.Append("SIP %s [%u]\r\n", isReceived ? "recv" : "send", count);
  if (network != nullptr) AppendAddresses(trace, *network);
  if (!SipSmView(text).empty()) AppendMessage(trace, *text);
  SipLmMaskTrace(trace.Text(), AskNumberMode);

  // Registrations repeat all day, so they go to the debug level.
  const SipCSeq* cseq = sdu != nullptr && sdu->pstSipMsg != nullptr ? sdu->pstSipMsg->pCseq : nullptr;
  const bool isRegistration = cseq != nullptr && cseq->method.iMethodType == SipMethodType::Register;
  SipLmSignalTrace(isRegistration ? SipLogLevel::Trace : SipLogLevel::Info, TextOf(trace.Text()));
}

void SipLmSignalTrace(SipLogLevel level, std::string_view text) {
  while (text.size() > kMaxPiece) {
    const size_t lineFeed = text.rfind('\n', kMaxPiece - 1);
    const bool endsAtLine = lineFeed != std::string_view::npos && lineFeed != 0;
    WritePiece(level, text.substr(0, endsAtLine ? lineFeed + 1 : kMaxPiece));
    text.remove_prefix(endsAtLine ? lineFeed : kMaxPiece);
  }
  WritePiece(level, text);
}

void SipLmGetAddrStr(const TptAddr& address, std::span<char> out) {
  if (out.empty()) return;
  TextWriter text(out);
  const uint8_t* bytes = address.aucIpAddr;
  if (address.enAddressType == SipHostType::Ipv4) {
    text.Append("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  } else if (address.enAddressType == SipHostType::Ipv6) {
    for (size_t i = 0; i < kSipIpv6Length; i += 2) text.Append("%s%02x%02x", i != 0 ? ":" : "", bytes[i], bytes[i + 1]);
  } else {
    text.Append("UnSupport");
  }
}
