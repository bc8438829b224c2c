// Treats the input as the bytes of a TCP stream, and once more as a datagram: framing, decoding, validation, the
// signal trace and the answers to malformed requests. Nothing is sent, and nothing goes above the transport layer.
#include <ucsip/log.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/library.h"
#include "transport/dispatcher/framing.h"
#include "transport/layer/configuration.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/receive.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// With a log function, every message is traced and masked.
void DiscardRecord(const char*, uint32_t, const char*, const char*, uint32_t, const char*, ...) {}

void StartLibrary() {
  static LibraryRig* const rig = new LibraryRig;
  Require(rig->Start() == kSipOk);
  SIP_RegistLogFun(DiscardRecord);

  SipTptLiFns lower;
  SipTptRegTptLiFnInit(lower);
  lower.fnStrSendReq = [](uint16_t, uint32_t, uint32_t, SipRefString* text, const TptNwInfo&, uint32_t, SipRefString*,
                          const SipCompInfo&) {
    Require(SipSmViewRefString(text).starts_with("SIP/2.0 "));
    return kSipFailure;
  };
  SipTptRegTptLiFn(lower);

  SipTptHiFns upper = tpt::Upper();
  SipTptHiFns scratch;
  SipTptRegTptHiFnInit(scratch);
  upper.fnMsgRcvdInf = [](uint16_t, SipSdu& sdu, const TptNwInfo&, SipRefString*) {
    const SipMsg& msg = *sdu.pstSipMsg;
    Require(msg.pFrom && msg.pTo && msg.pCallID && msg.pCseq && SipFirstItem(msg.pViaList));
  };
  Require(SipTptRegTptHiFn(upper) == kSipOk);
}

void Receive(std::string_view message, SipTransportType protocol) {
  std::vector<char> text(message.size() + 2);  // Exactly as long as promised, for the sanitizer.
  message.copy(text.data(), message.size());
  const TptAddr loopback = {SipHostType::Ipv4, {127, 0, 0, 1}, 5060, protocol};
  uint32_t consumed = 0;
  SipTptLiStrRecvInf(0, {text.data(), text.size()}, {loopback, loopback}, nullptr, consumed, kSipNoCompInfo);
  Require(SipTptGetNumOfUsedMsgCb(0) == 0);
}

// As the socket component calls the framer: after each read, unless fewer bytes wait than were asked for. Nothing
// is framed after a message that the stream could not measure.
std::vector<std::string> Frame(std::string_view stream, size_t readSize) {
  std::vector<std::string> messages;
  std::string buffer;
  TptDStreamProgress progress;
  for (size_t at = 0; at < stream.size() && !progress.bTooLarge && !progress.bDiscarded; at += readSize) {
    buffer += stream.substr(at, readSize);
    if (buffer.size() < progress.ulNeeded) continue;
    progress = TptDPreparseHndl(buffer, [&](std::string_view message) { messages.emplace_back(message); });
    Require(progress.ulConsumed <= buffer.size());
    buffer.erase(0, progress.ulConsumed);
  }
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> messages = Frame(stream, size);
  Require(Frame(stream, size / 7 + 1) == messages);
  for (const std::string& message : messages) Receive(message, SipTransportType::Tcp);
  Receive(stream, SipTransportType::Udp);
  return 0;
}
