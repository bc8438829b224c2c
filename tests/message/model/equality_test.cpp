/*
 * Compares decoded URIs, contact items and header values in pairs, and checks whether they are
 * equal or which kind of difference is reported. The literals are decoded first, so the
 * comparisons work on the model and not on the text.
 */
#include "message/model/equality.h"

#include "message/model/element_walk.h"
#include "model_fixture.h"

namespace {

using enum SipHdrId;
using Equality = ModelTest;

TEST_F(Equality, Uris) {
  // Host, scheme and transport ignore case, but the user does not. In sip URIs a parameter such as
  // x counts only when both have it: x=1 equals a URI without it, but not one with X=2. A tel URI
  // with an extra parameter differs. UINT32_MAX sets every skip bit, yet the address is still
  // compared.
  const struct {
    const char* a;
    const char* b;
    bool equal;
    uint32_t skip = kSipUriSkipNothing;
  } kCases[] = {
      {"sip:u@HOST", "sip:u@host", true},
      {"sip:U@h", "sip:u@h", false},
      {"sip:U@h", "sip:u@h", true, kSipUriSkipUserInfo},
      {"sip:u:p@h", "sip:u@h", false},
      {"sips:h", "sip:h", false},
      {"sip:h:5060", "sip:h", false},
      {"sip:127.0.0.1", "sip:127.0.0.2", false, UINT32_MAX},
      {"sip:h;transport=tcp", "sip:h", false},
      {"sip:h;transport=WS", "sip:h;transport=ws", true},
      {"sip:h:1;transport=tcp;method=BYE;maddr=m;ttl=1?a=1", "sip:h?a=2", true, kSipUriSkipForDialog},
      {"sip:h;user=phone", "sip:h", false, kSipUriSkipForDialog},
      {"sip:h;x=1", "sip:h", true},
      {"sip:h;x=1", "sip:h;y=2;X=2", false},
      {"sip:h;x=1;x=2", "sip:h;x=1;x=2", true},
      {"sip:h;x=1;x=2", "sip:h;x=1", false},
      {"tel:+1-2;a=1;b=2", "tel:+12;b=2;a=1", true},
      {"tel:+12;a=1", "tel:+12;a=1;b=2", false},
      {"tel:1;phone-context=a.com", "tel:1;phone-context=b.com", false},
      {"urn:service:SOS.Fire", "urn:service:sos.fire", true},
      {"urn:service:sos", "urn:service:sos.fire", false},
      {"HTTP://a/B", "http://a/b", true},
      {"ftp://a/b", "http://a/b", false},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(SipDsmIsUriEqual(row.skip, Uri(row.a), Uri(row.b)), row.equal) << row.a << " " << row.b;
    // Swapped sides must agree: a comparison that walked only the first URI's parameters would
    // miss the extra b=2 of a tel row in one order.
    EXPECT_EQ(SipDsmIsUriEqual(row.skip, Uri(row.b), Uri(row.a)), row.equal) << row.b << " " << row.a;
  }
}

TEST_F(Equality, Contacts) {
  // Order and letter case of parameter names do not matter, but an added expires or display name
  // does.
  const auto items =
      Value<Contact>("<sip:h>;a=1;b=2,<sip:h>;B=2;a=1,<sip:h>;a=1;b=2;expires=1,A <sip:h>;a=1;b=2").Items();
  EXPECT_TRUE(SipDsmIsContactItemEqual(0, *items[0], *items[1]));
  EXPECT_FALSE(SipDsmIsContactItemEqual(0, *items[0], *items[2]));
  EXPECT_FALSE(SipDsmIsContactItemEqual(0, *items[0], *items[3]));
}

TEST_F(Equality, ValuesTellTheirFirstDifference) {
  const auto compare = [&]<SipHdrId Id>(std::integral_constant<SipHdrId, Id>, const char* a, const char* b) {
    // Both values are in use at once, so the second Value call must leave the first one alive.
    return SipDsmCompareHdr(Id, &Value<Id>(a), &Value<Id>(b));
  };
  constexpr std::integral_constant<SipHdrId, Allow> kAllow;
  constexpr std::integral_constant<SipHdrId, From> kFrom;
  constexpr std::integral_constant<SipHdrId, Via> kVia;
  EXPECT_EQ(compare(kAllow, "INVITE", "BYE"), kSipFailure);
  EXPECT_EQ(compare(kAllow, "INVITE", "INVITE,BYE"), kSipDsmCountDiffers);
  // Neither is a known method, so the difference found is one of text.
  EXPECT_EQ(compare(kAllow, "A", "B"), kSipDsmStringDiffers);
  EXPECT_EQ(compare(kFrom, "A <sip:h>", "<sip:h>"), kSipFailure);
  EXPECT_EQ(compare(kFrom, "<sip:i>", "<sip:h>"), kSipDsmUriDiffers);
  EXPECT_EQ(compare(kVia, "SIP/2.0/UDP h", "SIP/2.0/UDP 127.0.0.1"), kSipDsmChoiceDiffers);
  EXPECT_EQ(compare(kVia, "SIP/2.0/UDP 127.0.0.2", "SIP/2.0/UDP 127.0.0.1"), kSipDsmIpv4Differs);
}

}  // namespace
