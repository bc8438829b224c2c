// Messages and values for the model's and the encoder's tests, most simply made by decoding their text.
#pragma once

#include "../decoder/decoder_fixture.h"
#include "base/soft_config.h"
#include "message/model/header_operations.h"
#include "message/model/message_factory.h"

// Works with two messages: msg, which each decode fills anew, and arena, whose memory holds the
// values that must outlast such a decode.
class ModelTest : public DecoderTest {
 protected:
  ModelTest() { SipDsmCreateMsg(arena.out()); }
  // The settings are global to the process, so a test that changed one would otherwise affect the
  // tests after it.
  ~ModelTest() override {
    for (const SipSoftConfig id : {SIP_SOFT_CONFIG_IPV6IPV4_FORMAT, SIP_SOFT_CONFIG_IPV6_SHORT_FORMAT,
                                   SIP_SOFT_CONFIG_OPTIONAL_ANGLE_BRACKETS}) {
      SipSoftConfigRestoreDefault(id);
    }
  }

  // The value of one header, which lives as long as the test.
  template <SipHdrId Id>
  SipHdrValue<Id>& Value(std::string_view text) {
    // Overwrites msg, so a test that needs its own message must decode it after this call.
    EXPECT_EQ(DecodeHeaders(std::string(SipDsmGetHdrInfo(Id).name) + ": " + std::string(text) + "\r\n"), kSipOk);
    SipHdrValue<Id>* value = nullptr;
    // A reference has to be returned and there is no value to refer to; the exception fails the
    // test.
    if (SipDsmCloneHdr(Id, arena->pMemCp, SipDsmGetHdrFromMsg<Id>(*msg), value) != kSipOk)
      throw std::invalid_argument(std::string(text));
    return *value;
  }

  // Refer-To serves as the carrier because its value holds a URI in angle brackets.
  SipAddrSpec& Uri(std::string_view text) { return Value<SipHdrId::ReferTo>("<" + std::string(text) + ">").uri; }

  // The text, or the encoder's code.
  static std::string Encoded(const SipMsg& message, const SipEncOptions& options = {.ulMaxLineLen = kSipNullU32}) {
    SipRefStringPtr text;
    const uint32_t code = SipEncSIPMsg(&gSipSystemMemCp, options, message, text.out());
    return TextOrCode(code, text);
  }

  static std::string Encoded(SipHdrId id, const void* value, const SipEncHdrOptions& options = {}) {
    SipRefStringPtr text;
    const uint32_t code = SipEncHdrToRefString(&gSipSystemMemCp, options, id, value, text.out());
    return TextOrCode(code, text);
  }

  static std::string TextOrCode(uint32_t code, const SipRefStringPtr& text) {
    EXPECT_EQ(code == kSipOk, static_cast<bool>(text));
    return code == kSipOk ? std::string(SipSmViewRefString(text.get())) : std::to_string(code);
  }

  void SetBody(std::string_view text) {
    SipStringBufferPtr body;
    SipSbCreateStringBuffer(&gSipSystemMemCp, 8, 8, body.out());
    SipSbCopyStringInner(*body, text);
    // The local reference to the buffer ends with this function, so the message must keep one of
    // its own.
    EXPECT_EQ(SipDsmSetBodyToMsg(*msg, body.get()), kSipOk);
  }

  MsgRef arena;
};
