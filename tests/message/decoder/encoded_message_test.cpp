/*
 * Looks up and rewrites Via lines directly in the text of an encoded message. Request builds the
 * same message around a chosen top Via value, so an expected result is simply the builder called
 * with the changed value. The helpers keep the input in one ref string and take the result in
 * another.
 */
#include "message/decoder/encoded_message.h"

#include "decoder_fixture.h"

namespace {

// Surrounds the wanted line with near misses: a longer name that starts with Via, and a body line
// that looks like a header.
std::string Request(std::string_view topVia) {
  return "BYE sip:h SIP/2.0\r\nVia-Test: SIP/2.0/UDP x\r\nVIA : " + std::string(topVia) +
         "\r\nv:  SIP/2.0/UDP c\r\n\r\nBody: 1\r\n";
}

class EncodedMessage : public DecoderTest {
 protected:
  const SipRefString* Text(std::string_view text) {
    SipSmCreateRefString(&gSipSystemMemCp, static_cast<uint32_t>(text.size()), text.data(), original.out());
    return original.get();
  }
  uint32_t SetTransport(std::string_view text, SipTransportType transport) {
    return SipTptSetViaTransportInEncMsg(&gSipSystemMemCp, Text(text), transport, edited.out());
  }
  uint32_t SetTopVia(std::string_view text) {
    return SipTptSetTopViaInEncMsg(&gSipSystemMemCp, Text(text), SipTransportType::Tcp, edited.out(), 5070, {});
  }

  SipRefStringPtr original;
  SipRefStringPtr edited;
};

TEST_F(EncodedMessage, FindsAHeaderOnlyAmongTheHeaders) {
  const std::string text = Request("top");
  EXPECT_THAT(SipTptFindHdrInEncMsg(text, "Via", "v"), testing::StartsWith(" top\r\n"));
  EXPECT_THAT(SipTptFindHdrInEncMsg(text, {}, "V"), testing::StartsWith("  SIP/2.0/UDP c"));
  EXPECT_EQ(SipTptFindHdrInEncMsg(text, "Body"), nullptr);
  // In the start line a colon follows this text too, so the search has to begin after that line.
  EXPECT_EQ(SipTptFindHdrInEncMsg(text, "BYE sip"), nullptr);
}

TEST_F(EncodedMessage, ReplacesTheTransportToken) {
  ASSERT_EQ(SetTransport(Request("sip / 2.0 / udp a, SIP/2.0/UDP b"), SipTransportType::Sctp), kSipOk);
  EXPECT_EQ(SipSmViewRefString(edited.get()), Request("sip / 2.0 / SCTP a, SIP/2.0/UDP b"));
  EXPECT_EQ(SetTransport(Request("SIP/2.0/UDP a"), SipTransportType::Other), kSipFailure);
  EXPECT_EQ(SetTransport("BYE sip:h SIP/2.0\r\n\r\n", SipTransportType::Tcp), kSipFailure);
  // The first call had filled edited, so a failed call must not leave the earlier result there.
  EXPECT_FALSE(edited);
}

TEST_F(EncodedMessage, ChangesOnlyTheFirstViaItem) {
  ASSERT_EQ(SetTopVia(Request("SIP/2.0/UDP a:5060;branch=1, SIP/2.0/UDP b")), kSipOk);
  EXPECT_EQ(SipSmViewRefString(edited.get()), Request("SIP/2.0/TCP a:5070;branch=1,SIP/2.0/UDP b"));
  EXPECT_EQ(SetTopVia(Request("SIP/2.0/UDP")), 7062U);
  EXPECT_EQ(SetTopVia("BYE sip:h SIP/2.0\r\n\r\n"), kSipFailure);
}

}  // namespace
