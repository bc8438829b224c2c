// The decoder, started on the real stack base, with helpers that add the two NUL bytes it wants.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "message/decoder/decoder.h"
#include "message/encoder/encoder.h"
#include "support/decoder_input.h"
#include "support/stack_base.h"

// The value as the encoder writes it, on one line.
inline std::string EncodedValue(SipHdrId id, const void* value) {
  if (value == nullptr) return "(absent)";
  SipStringBufferPtr buffer;
  SipSbCreateStringBuffer(&gSipSystemMemCp, 256, 256, buffer.out());
  if (SipEncSipHeader({.ulMaxLineLen = 100000}, id, value, *buffer) != kSipOk) return "(not encodable)";
  std::string text(SipSbGetStringBufferLen(buffer.get()), '\0');
  if (!text.empty()) SipSbCopySbToCharBuffer(buffer.get(), text.data(), static_cast<uint32_t>(text.size()));
  return text;
}

class DecoderTest : public StackBaseTest {
 protected:
  DecoderTest() { SipParseInit(&gSipSystemMemCp); }
  ~DecoderTest() override { SipParseDeInit(); }

  uint32_t Decode(std::string_view text, const SipHdrSet& mask = kEveryHeader) {
    result = {};
    EXPECT_EQ(SipDsmCreateMsg(msg.out()), kSipOk);
    return SipParseNwMsg(mask, Terminated(text), *msg, result);
  }

  // A request with these header lines.
  uint32_t DecodeHeaders(std::string_view lines, const SipHdrSet& mask = kEveryHeader) {
    return Decode(std::string(kRequestLine).append(lines).append("\r\n"), mask);
  }

  std::string Header(SipHdrId id) const { return EncodedValue(id, SipDsmGetHdrFromMsg(id, *msg)); }

  static constexpr std::string_view kRequestLine = "OPTIONS sip:h SIP/2.0\r\n";
  MsgRef msg;
  SipParseResult result{};
};
