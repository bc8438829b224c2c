// Times the codecs: `codec_bench OPERATION FILE COUNT`, or without arguments every operation on its own sample.
// For an instruction count, run it under callgrind with two counts and divide the difference.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "app/bringup/porting_table.h"
#include "media/sdp_adapter/body.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/pool_blocks.h"
#include "message/decoder/decoder.h"
#include "message/encoder/encoder.h"
#include "sdp/core/pdu.h"
#include "support/decoder_input.h"

namespace {

using Step = std::function<void()>;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "codec_bench: %s\n", what);
  std::exit(EXIT_FAILURE);
}

// Decodes every header at once and attaches the body.
MsgRef DecodeSip(std::string_view text) {
  constexpr size_t kEmptyLineLength = 2;
  MsgRef msg;
  SipParseResult result{};
  Require(SipDsmCreateMsg(msg.out()) == kSipOk && SipParseNwMsg(kEveryHeader, text, *msg, result) == kSipOk,
          "the message does not decode");
  Require(msg->iNoOfDecFailHdrs == 0 && msg->stMimeHdrs.pstContentLength != nullptr, "a header is bad or missing");

  const size_t start = result.ulConsumed + kEmptyLineLength;
  const uint32_t length = msg->stMimeHdrs.pstContentLength->iLength;
  Require(start + length + kSipParseTerminatorLength == text.size(), "the body's length is wrong");
  if (length == 0) return msg;
  SipStringBufferPtr body;
  Require(SipSbCreateStringBuffer(&gSipSysNoMemSetMemCp, length, 0, body.out()) == kSipOk &&
              SipSbCopyStringInner(*body, text.substr(start, length)) == kSipOk &&
              SipDsmSetBodyToMsg(*msg, body.get()) == kSipOk,
          "the body cannot be attached");
  return msg;
}

SipRefStringPtr EncodeSip(const SipMsg& msg) {
  SipRefStringPtr text;
  Require(SipEncSIPMsg(&gSipSysNoMemSetMemCp, {}, msg, text.out()) == kSipOk, "the message does not encode");
  return text;
}

Step SipDecodeStep(const std::string& file) {
  return [text = Terminated(file)] { DecodeSip(text); };
}

Step SipEncodeStep(const std::string& file) {
  const auto msg = std::make_shared<MsgRef>(DecodeSip(Terminated(file)));
  const std::string expected(SipSmViewRefString(EncodeSip(**msg).get()));
  Require(SipSmViewRefString(EncodeSip(*DecodeSip(Terminated(expected))).get()) == expected,
          "the encoded message does not decode to the same");
  return [msg, length = expected.size()] {
    Require(SipSmGetLenFromRefString(EncodeSip(**msg).get()) == length, "the encoded length changed");
  };
}

SdpPduSetPtr DecodeSdp(std::string_view text) {
  auto length = static_cast<uint16_t>(text.size());
  SdpPduSet* set = nullptr;
  Require(SdpDecodePduSet(media::SdpInstance(), text.data(), length, set) == kSdpOk && length == text.size(),
          "the body does not decode");
  return SdpPduSetPtr(set);
}

// Gives the length of the text, which `check` is shown.
template <typename Check>
uint16_t EncodeSdp(SdpPduSet& set, Check check) {
  char* text = nullptr;
  uint16_t length = 0;
  Require(SdpEncodePduSet(media::SdpInstance(), set, text, length) == kSdpOk, "the body does not encode");
  check(std::string_view(text, length));
  media::SdpMemFree(text);  // The library took it through its configuration.
  return length;
}

void EncodeSdpAs(SdpPduSet& set, std::string_view expected) {
  EncodeSdp(set, [&](std::string_view text) { Require(text == expected, "the body does not encode to the same"); });
}

Step SdpDecodeStep(const std::string& file) {
  media::SetSdpLenient(false);  // To be sure that every line is parsed.
  EncodeSdpAs(*DecodeSdp(file), file);
  media::SetSdpLenient(true);
  return [file] { DecodeSdp(file); };
}

Step SdpEncodeStep(const std::string& file) {
  auto set = std::shared_ptr<SdpPduSet>(DecodeSdp(file));
  EncodeSdpAs(*set, file);
  return [set, length = file.size()] {
    Require(EncodeSdp(*set, [](std::string_view) {}) == length, "the encoded length changed");
  };
}

struct Operation {
  std::string_view name;
  Step (*fnPrepare)(const std::string& file);  // Checks the result once, and gives the step that is timed.
  const char* pcSample;
};

constexpr Operation kOperations[] = {
    {"sip-decode", SipDecodeStep, SAMPLES_FOLDER "/invite.sip"},
    {"sip-encode", SipEncodeStep, SAMPLES_FOLDER "/invite.sip"},
    {"sdp-decode", SdpDecodeStep, SAMPLES_FOLDER "/offer.sdp"},
    {"sdp-encode", SdpEncodeStep, SAMPLES_FOLDER "/offer.sdp"},
};

void Run(const Operation& operation, const char* path, long count) {
  std::ifstream file(path, std::ios::binary);
  Require(file.is_open() && count > 0, "bad file or count");
  const Step step = operation.fnPrepare({std::istreambuf_iterator<char>(file), {}});

  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) step();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%s: %.0f ns\n", operation.name.data(), elapsed.count() / static_cast<double>(count));
}

}  // namespace

int main(int argc, char** argv) {
  constexpr long kDefaultCount = 100000;
  sipcfgRegisterSsp();
  SipParseInit(&gSipSystemMemCp);
  Require(SipSdpInit() == kSdpOk, "the SDP library does not start");

  bool ran = false;
  for (const Operation& operation : kOperations) {
    if (argc == 1) {
      Run(operation, operation.pcSample, kDefaultCount);
    } else if (argc == 4 && operation.name == argv[1]) {
      Run(operation, argv[2], std::atol(argv[3]));
    } else {
      continue;
    }
    ran = true;
  }
  Require(ran, "usage: codec_bench [OPERATION FILE COUNT]");
  if (argc == 1) std::printf("  (the mean wall time of %ld runs on bench/samples)\n", kDefaultCount);
  return EXIT_SUCCESS;
}
