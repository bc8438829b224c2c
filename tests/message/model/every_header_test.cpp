/*
 * Decodes one message that carries a line for each header and checks, header by header, that the
 * value survives cloning, comparing, encoding and freeing. The same table serves twice: SetUp
 * joins its lines into the decoder's input, and the encoder must later give each line back
 * unchanged. ForEachValue walks ids and lines in step over the message that SetUp left in msg. Two
 * of the tests repeat a clone under an allocation limit that grows from zero, so that it fails at
 * one allocation after another before it succeeds.
 */
#include "model_fixture.h"

namespace {

// One line for each header, in id order and in the encoder's own spelling, using as many fields as a line can.
constexpr std::string_view kLines[] = {
    "Accept: application/sdp;level=1;q=0.8;x=y,text/*,*/*,model/mesh",
    "Accept-Encoding: gzip;q=0.5,br",
    "Accept-Language: en-gb;q=0.8,da",
    "Alert-Info: <http://example.com/moo.wav>;a=b",
    "Allow: INVITE,UNSUBSCRIBE,DANCE",
    "Authentication-Info: nextnonce=\"n\",qop=auth,rspauth=\"0a\",cnonce=\"c\",nc=00000001",
    "Authorization: Digest "
    "username=\"u\",realm=\"r\",nonce=\"n\",uri=\"sip:h\",response=\"0123456789abcdef0123456789abcdef\",algorithm=SHA-"
    "256,cnonce=\"c\",opaque=\"o\",qop=auth,nc=00000001,x=y",
    "Call-ID: a84b@h",
    "Call-Info: <http://example.com/a.jpg>;purpose=icon;a=b,<sip:h>;purpose=ring,<sip:i>",
    "Contact: "
    "\"A\"<sips:u:p@h:5061;transport=ws;user=dialstring;method=DANCE;ttl=3;maddr=127.0.0.2;lr;x=y?a=b&c=d>;q=0.05;"
    "expires=60;z,<im:u@127.0.0.1>",
    "Content-Disposition: recording;handling=maybe;a=b",
    "Content-Encoding: gzip,br",
    "Content-Language: fr,en",
    "Content-Length: 4",
    "Content-Type: multipart/mixed;boundary=b;a=b",
    "CSeq: 7 DANCE",
    "Date: Sun, 03 Jan 2099 04:05:06 GMT",
    "Error-Info: <sip:e@h>",
    "Expires: 3600",
    "From: Al <pres:a@h>;tag=1;x",
    "In-Reply-To: a@h,b",
    "Max-Forwards: 70",
    "Mime-Version: 1.0",
    "Min-Expires: 60",
    "Organization: Boxes by Bob",
    "Priority: whenever",
    "Proxy-Authenticate: Digest "
    "realm=\"r\",nonce=\"n\",domain=\"sip:h\",opaque=\"o\",stale=false,algorithm=MD5-sess,qop=\"auth,auth-int,x\",a=b",
    "Proxy-Authorization: Token a=b",
    "Proxy-Require: foo",
    "Record-Route: <sip:p1;lr>;a=b,<sip:p2;lr>",
    "Reply-To: Bob <tel:+1-201-555;ext=1-2;a=b;isub=9>",
    "Require: 100rel,timer",
    "Retry-After: 18(busy);duration=36;a=b",
    "Route: <sip:127.0.0.1:5070;lr>",
    "Server: box/1.2 (lab) core",
    "Subject: lunch",
    "Supported: replaces,norefersub",
    "Timestamp: 54.05 1.007",
    "To: <URN:service:sos.fire>",
    "Unsupported: join",
    "User-Agent: phone/2",
    "Via: SIP/2.0/UDP "
    "h:5060;branch=z9hG4bK1;ttl=16;maddr=127.0.0.3;received=127.0.0.4;rport=5070;alias;comp=sigcomp;x=y,SIP/2.0/WS "
    "127.0.0.1;rport",
    "Warning: 007 h \"text\"",
    "WWW-Authenticate: Digest realm=\"r\",nonce=\"n\",stale=true,algorithm=MD5",
    "RSeq: 9",
    "RAck: 9 7 INVITE",
    "Event: presence.winfo.x;id=4;a=b",
    "Allow-Events: refer,dialog",
    "Subscription-State: terminated;reason=bored;expires=0;retry-after=5;a=b",
    "Reason: Q.850;cause=16,X;text=\"t\"",
    "Session-Expires: 1800;refresher=uas;a=b",
    "Min-SE: 90;a=b",
    "Replaces: c@h;from-tag=f;to-tag=t;early-only;a=b",
    "Refer-To: <tel:7042;phone-context=example.com>",
    "Referred-By: <sip:r@h>;cid=\"c@h\";a=b",
    "P-Asserted-Identity: \"A\"<sip:a@h>,<tel:+1>",
    "P-Preferred-Identity: <sip:a@h>",
    "Service-Route: <sip:s;lr>",
    "Path: <sip:p;lr>",
    "Privacy: id;critical;x",
    "P-Associated-URI: <sip:a@h>",
    "P-Called-Party-ID: <sip:a@h>;a=b",
    "P-Visited-Network-ID: \"v n\";a=b,other",
    "P-Access-Network-Info: 3GPP-UTRAN-TDD;cgi-3gpp=1;utran-cell-id-3gpp=2;x",
    "P-Charging-Function-Addresses: ccf=c;ecf=e;a=b",
    "P-Charging-Vector: "
    "icid-value=1;orig-ioi=o;term-ioi=t;icid-generated-at=h;a=b;ggsn=g;auth-token=0a;pdp-info=\"pdp-item=1;pdp-sig=no;"
    "gcid=0b;flow-id=({1,2},{3,4})\"",
    "SIP-ETag: e1",
    "SIP-If-Match: e2",
    "Request-Disposition: proxy,no-queue",
    "P-Media-Authorization: 0A,1B",
    "Security-Client: digest;q=0.1;d-alg=md5;d-qop=auth;a=b",
    "Security-Server: ipsec-3gpp;alg=hmac-sha-1-96;prot=esp;mod=tun;ealg=aes-cbc;spi-c=1;spi-s=2;port-c=3;port-s=4",
    "Security-Verify: tls,other",
    "History-Info: <sip:a@h>;a=b;index=1.2.3",
    "Diversion: <sip:a@h>;reason=away;counter=1;limit=5;privacy=x;screen=no;a=b",
    "P-Early-Media: gated,x",
    "Resource-Priority: dsn.flash",
    "Accept-Resource-Priority: wps.3,q735.0",
    "Join: c@h;from-tag=f;to-tag=t;a=b",
    "Answer-Mode: Auto;require;a=b",
    "Priv-Answer-Mode: Later",
    "P-User-Database: <aaa://host.example.com>;a=b",
    "Geolocation: <sip:g@h>;inserted-by=h;used-for-routing;recipient=both;a=b",
    "Geolocation-Error: 100; Denied; inserter=h:1; code=\"c\"",
    "Accept-Contact: *;explicit;require;audio",
    "Reject-Contact: *;video",
    "P-Served-User: <sip:u@h>;sescase=term;regstate=reg;a=b",
    "P-Served-User-Identity: <sip:u@h>",
    "P-DCS-LAES: h:1; content=i:2; key=k; bcid=0A; cccid=0B",
    "Suppress-If-Match: e3",
    "Refer-Sub: false;a=b",
};
// Ids start at 1 and line number - 1 belongs to id number, so a header added without its line
// stops the build. Only the count is checked here; two lines in the wrong order would show when
// the encoded text is compared.
static_assert(std::size(kLines) == kSipHdrCount);

class EveryHeader : public ModelTest {
 protected:
  // The request line uses DANCE because the CSeq line of the table is "7 DANCE". X-Own adds an
  // extension header, which has no id and so no place in the table. The body is set after
  // decoding, and its four bytes agree with the table's "Content-Length: 4". If the decode fails,
  // the fatal assertion keeps the test itself from running.
  void SetUp() override {
    std::string text = "DANCE sip:h SIP/2.0\r\n";
    for (const std::string_view line : kLines) text.append(line).append("\r\n");
    ASSERT_EQ(Decode(text + "X-Own: 1\r\n\r\n"), kSipOk);
    SetBody("body");
  }

  // A fatal assertion inside check returns from the lambda alone, so the loop goes on and one
  // broken header does not hide the others. The trace names the header's line in each failure.
  template <typename Check>
  void ForEachValue(Check check) {
    for (uint32_t number = 1; number <= kSipHdrCount; ++number) {
      SCOPED_TRACE(kLines[number - 1]);
      const auto id = static_cast<SipHdrId>(number);
      const void* value = SipDsmGetHdrFromMsg(id, *msg);
      EXPECT_NE(value, nullptr);
      // The null test above does not end the loop either; a header without a value is reported and
      // skipped, as check would hand the null to the clone.
      if (value != nullptr) check(id, value, kLines[number - 1]);
    }
  }
};

TEST_F(EveryHeader, SurvivesACloneOnTheHeapAndIsWrittenAsItCame) {
  ForEachValue([](SipHdrId id, const void* value, std::string_view line) {
    void* clone = nullptr;
    ASSERT_EQ(SipDsmCloneHdr(id, &gSipSystemMemCp, value, clone), kSipOk);
    EXPECT_EQ(SipDsmCompareHdr(id, value, clone), kSipOk);
    // The clone is encoded, not the source, so a field that both the clone and the comparison
    // forgot would still be missed in the text. With kSipNullU32 as the line limit even the
    // longest line is expected back unfolded.
    EXPECT_EQ(Encoded(id, clone, {.bWithName = true, .ulMaxLineLen = kSipNullU32}), line);
    SipDsmFreeHdrContent(id, &gSipSystemMemCp, clone);
    EXPECT_EQ(SipDsmFreeHdr(id, &gSipSystemMemCp, clone), kSipOk);  // Finds nothing to free twice.
  });
}

TEST_F(EveryHeader, LeavesNothingBehindWhereverMemoryRunsOut) {
  ForEachValue([](SipHdrId id, const void* value, std::string_view) {
    void* clone = nullptr;
    // A header that needs n allocations fails in rounds 0 to n - 1 and leaves the loop in round n.
    // The limit lives for one round only, so the comparison and the release below run without it.
    for (size_t allowed = 0;; ++allowed) {
      const AllocationLimit limit(allowed);
      if (SipDsmCloneHdr(id, &gSipSystemMemCp, value, clone) == kSipOk) break;
      // A failed clone must hand back null and free its partial copy itself, since the caller then
      // has nothing left to free.
      ASSERT_EQ(clone, nullptr);
    }
    EXPECT_EQ(SipDsmCompareHdr(id, value, clone), kSipOk);
    SipDsmFreeHdr(id, &gSipSystemMemCp, clone);
  });
}

TEST_F(EveryHeader, ClonedMessageOutlivesItsSource) {
  // Taken as text now, because the source is gone by the time of the comparison.
  const std::string original = Encoded(*msg);
  MsgRef clone;
  for (size_t allowed = 0; !clone; ++allowed) {
    const AllocationLimit limit(allowed);
    const uint32_t code = SipDsmCloneMsg(*msg, clone.out());
    // The code and the pointer must agree both ways: no message on failure, and no success without
    // one.
    ASSERT_EQ(code == kSipOk, static_cast<bool>(clone));
  }
  // Drops the test's reference to the source, so whatever the clone had merely borrowed from it
  // would no longer be there for the encoder.
  msg.reset();
  EXPECT_EQ(Encoded(*clone), original);
  // Content-Language is the thirteenth line of the table but is written last, so a whole message
  // does not come out in id order.
  EXPECT_THAT(original, testing::EndsWith("Content-Language: fr,en\r\n\r\nbody"));
  EXPECT_EQ(clone->strBranchID->View(), "z9hG4bK1");
  // DANCE is kept as text, so the clone needs its own copy of the method's name and not just its
  // kind.
  EXPECT_EQ(clone->pSipMethod->pstrMethodType->View(), "DANCE");
}

}  // namespace
