// Every header's grammar, as text in and text out. The values are built on the heap, so that each case also shows
// that a value, whole or half built, can be freed.
#include "decoder_fixture.h"
#include "message/model/header_operations.h"

namespace {

using enum SipHdrId;

// A row without this flag expects false, so the table also checks that no repeat is reported where
// there is none.
constexpr bool kDuplicate = true;

// One value the parser takes. AcceptsAndStopsAtTheLineEnd adds the line end to text, parses it and
// compares what the encoder writes with encoded.
struct Accepted {
  SipHdrId id;
  std::string_view text;
  // A row that sets duplicate has to fill this field as well, so it writes "=" when the text comes
  // back unchanged.
  std::string_view encoded = "=";  // "=" stands for the text itself.
  bool duplicate = false;
};

// The encoded column shows what the decoder normalizes. `text/plain;q=0.5;q=0.7,` comes back as
// `text/plain;q=0.5`: the first q is kept, the trailing comma goes and the repeat is reported.
// What a repeat does depends on the header and parameter: both tags of a From stay, while of
// `stale=true,stale=FALSE` the last one counts and nothing is reported. Known words get their
// usual case (`GZIP` becomes `gzip`). An empty text can be a value too; for Accept-Encoding it is
// written as `identity`.
constexpr Accepted kAccepted[] = {
    {Accept, "*/*, TEXT/*;level=1;q=0.50;ext;e=[::1]", "*/*,text/*;level=1;q=0.5;ext;e=[::1]"},
    {Accept, "text/plain;q=0.5;q=0.7,", "text/plain;q=0.5", kDuplicate},
    {Accept, "", ""},
    {Accept, "text, */*", "text/*,*/*"},
    {AcceptEncoding, "GZIP;q=0.5, *;q=0, br", "gzip;q=0.5,*;q=0,br"},
    {AcceptEncoding, "", "identity"},
    {AcceptLanguage, "da, en-gb;Q=0.8, en;,*,", "da,en-gb;q=0.8,en,*"},
    {AlertInfo, "<http://h/ring.wav>;appearance=2,<sip:h>"},
    {Allow, "invite, ACK ,\r\n FOO,", "INVITE,ACK,FOO"},
    {AllowEvents, "presence.winfo, reg , Refer", "presence.winfo,reg,Refer"},
    {AnswerMode, "manual;REQUIRE;require;x=1", "Manual;require;x=1"},
    {AcceptContact, "*;audio;+sip.app=\"x\";explicit;require,*", "*;explicit;require;audio;+sip.app=\"x\",*"},
    {RejectContact, "*;require"},
    {AuthenticationInfo, "nextnonce=\"n\",qop=auth,rspauth=\"\",cnonce=\"c\",nc=00000002"},
    {Authorization,
     "dIgEsT username=\"u\",\r\n realm = \"r\", response=\"0f\", algorithm=\"md5-SESS\", qop=auth, nc=0000000a",
     "Digest username=\"u\",realm=\"r\",response=\"0f\",algorithm=MD5-sess,qop=auth,nc=0000000a"},
    {Authorization, "Digest algorithm=SHA-256, algorithm=MD5", "Digest algorithm=SHA-256", kDuplicate},
    {Authorization, "Digest realm=\"r\",integrity-protected=tls-yes"},
    {Authorization, "Digest integrity-protected=\"yes\",integrity-protected=no", "Digest integrity-protected=\"yes\"",
     kDuplicate},
    {Authorization, "Basic nc=1"},
    {WwwAuthenticate, "Digest realm=\"r\",stale=true,stale=FALSE,qop=\"auth, ,x\",ik=\"1\"",
     "Digest realm=\"r\",stale=false,qop=\"auth,x\",ik=\"1\""},
    {CallId, "a(1)\"@[::1] \r\n ", "a(1)\"@[::1]"},
    {CallInfo, "<http://h>;purpose=ICON;purpose=info;x=\"y\"", "<http://h>;purpose=icon;x=\"y\"", kDuplicate},
    {CallInfo, "<http://h>;x=,<http://i>;purpose=foo", "<http://h>;x,<http://i>;purpose=foo"},
    {Contact, "* ", "*"},
    {Contact, "*abc * <sip:h>"},
    {Contact, "\"Bob\" <sip:h>;q=0.05;expires=60, <sip:i>;q=1.000", "\"Bob\"<sip:h>;q=0.05;expires=60,<sip:i>;q=1"},
    {Contact, "<sip:h>;q=0.5;q=1", "=", kDuplicate},
    {Contact, "<sip:h>;expires=\"Mon, 01 Jan 2001 00:00:00 GMT\"", "<sip:h>;expires=3600"},
    {Contact, "sip:h;transport=tcp;expires=60", "<sip:h>;expires=60;transport=tcp"},
    {Contact, "sip:h;transport=tcp;user-id=7;lrx;ttl=300?x=1&q=2;y", "<sip:h;transport=tcp;user-id=7;lrx?x=1&q=2>;y"},
    {ContentDisposition, "Session;handling=REQUIRED;handling=optional", "session;handling=required", kDuplicate},
    {ContentDisposition, "attachment;filename=\"a b\""},
    {ContentEncoding, "*,gzip"},
    {ContentLanguage, "fr, de", "fr,de"},
    {ContentLength, "2147483647"},
    {ContentType, "MULTIPART/Mixed ; boundary=a:b=(c);boundary=d", "multipart/mixed;boundary=a:b=(c)"},
    {ContentType, "text sdp;charset=\"x\"", "text/sdp;charset=\"x\""},
    {ContentType, "x-a/*"},
    {CSeq, "2147483647\r\n\tinvite", "2147483647 invite"},
    {Date, "sat,13  nov 2010 99:29:00 gmt", "Sat, 13 Nov 2010 99:29:00 GMT"},
    {Diversion, "A<sip:h>;REASON=Away;counter=99;limit=1;privacy=off;screen=\"x\";reason;a=b",
     "A <sip:h>;reason=away;counter=99;limit=1;privacy=off;screen=\"x\";reason;a=b"},
    {Event, "presence.winfo.WINFO;ID=17;id=18;x=1.2", "presence.winfo.WINFO;id=17;x=1.2", kDuplicate},
    {Expires, "4294967294"},
    {From, "Ann\r\n Lee  <sip:h> ,;tag=1;x=\"q r\";y=[::1]", "Ann\r\n Lee <sip:h>;tag=1;x=\"q r\";y=[::1]"},
    {From, "\"a \\\"\xC3\xA9\"<sip:h>;tag=1;TAG=2", "\"a \\\"\xC3\xA9\"<sip:h>;tag=1;tag=2", kDuplicate},
    {From, "sip:h;transport=udp;transport=tcp?Subject=hi&P=1;tag=x", "<sip:h;transport=tcp?Subject=hi&P=1>;tag=x",
     kDuplicate},
    {From, "<sip:h;ttl=1;ttl=2>", "<sip:h;ttl=1>", kDuplicate},
    {To, "tel:+123;tag=9", "<tel:+123>;tag=9"},
    {Geolocation, "<cid:a@h>;inserted-by=h:5060;used-for-routing;recipient=both;x=\"y\",<sip:h>"},
    {GeolocationError, "200; No-Location; inserter=h:1; foo=bar,300; Denied; code=\"c\""},
    {HistoryInfo, "<sip:h?Reason=SIP%3B1>;index=1.2.10;index=2", "<sip:h?Reason=SIP%3B1>;index=2;index=1.2.10",
     kDuplicate},
    {HistoryInfo, "sip:h;x=1?h=v", "<sip:h?h=v>;x=1"},
    {InReplyTo, "a@b , c", "a@b,c"},
    {Join, "a;early-only;to-tag=1;from-tag=2;x", "a;from-tag=2;to-tag=1;x;early-only"},
    {MaxForwards, "0"},
    {MimeVersion, "1.25"},
    {MinSe, "90;x=[::1]"},
    {PAccessNetworkInfo, "ieee-802.11A;cgi-3gpp=1;cgi-3gpp=2;a = b;c;[::1]", "IEEE-802.11a;cgi-3gpp=1;a = b;c;[::1]",
     kDuplicate},
    {PAssertedIdentity, "\"O\" <sip:h> ;, tel:+1", "\"O\"<sip:h>,<tel:+1>"},
    {PChargingFunctionAddresses, "ccf=a;CCF=b;ecf=[::1];x=a:5060", "ccf=a;ecf=[::1];ccf=b;x=a:5060"},
    {PChargingVector, "ICID-VALUE = 1;orig-ioi=a;orig-ioi=b;foo", "icid-value=1;orig-ioi=a;foo", kDuplicate},
    {PChargingVector,
     "icid-value=1;z;ggsn=g;auth-token=0f;pdp-info=\"pdp-item=1;pdp-sig=no;gcid=1F;flow-id=({1 , 1},{1,2}),"
     "pdp-item=2;pdp-sig=yes;gcid=FF\";x=y"},
    {PDcsLaes, "sig.lan:5060; content=192.0.2.1:123; key=k; bcid=0f; cccid=1a2b;foo"},
    {PDcsLaes, "h;content=1.1.1.1;content=999.1.1.1", "h; content=1.1.1.1", kDuplicate},
    {PEarlyMedia, "Gated, foo", "gated,foo"},
    {PEarlyMedia, "", ""},
    {PMediaAuthorization, "0A1b,FF"},
    {PServedUser, "<sip:h>;sescase=foo;sescase=Orig;regstate=reg;regstate=x;a=b",
     "<sip:h>;sescase=orig;regstate=reg;a=b", kDuplicate},
    {PServedUserIdentity, "\"A\"<sip:h>"},
    {PUserDatabase, "<aaa://h:1;transport=tcp>;x=\"y\""},
    {PVisitedNetworkId, "a.net;x=h:1,\"b\""},
    {Priority, "URGENT", "urgent"},
    {Privacy, "ID ; header;x", "id;header;x"},
    {RAck, "5 4294967295 INVITE"},
    {RSeq, "1"},
    {Reason, "q.850;cause=16,sip;text=\"a\",q.850x", "Q.850;cause=16,SIP;text=\"a\",q.850x"},
    {RecordRoute, "<sip:10.0.0.1;lr=on;ftag=x>;q=5", "<sip:10.0.0.1;lr;ftag=x>;q=5"},
    {ReferSub, "FALSE;id=5", "false;id=5"},
    {ReferTo, "<sip:h>;tag=t;p=1", "<sip:h>;p=1;tag=t"},
    {ReferredBy, "Bob <sip:h>;cid=\"x.y@h\" ;cid=\"z@h\";p=\"c@d\"", "Bob <sip:h>;cid=\"x.y@h\" ;p=\"c@d\"",
     kDuplicate},
    {Replaces, "a@b;TO-TAG = 1;to-tag=3;from-tag=2;early-only", "a@b;from-tag=2;to-tag=1;early-only", kDuplicate},
    {RequestDisposition, "Proxy, No-Fork", "proxy,no-fork"},
    {Require, "100REL, 100relx,", "100rel,100relx"},
    {ResourcePriority, "DSN . Flash,wps.3", "DSN.Flash,wps.3"},
    {RetryAfter, "120 (a (b));duration=1;duration=2", "120(a (b));duration=1", kDuplicate},
    {SecurityClient,
     "ipsec-3gpp;alg=hmac-sha-1-96;prot=esp;mod=trans;ealg=aes-cbc;spi-c=4294967295;spi-s=0;port-c=1;port-s=2"},
    {SecurityVerify, "digest;d-alg=md5;q=0.5;q=1, foo;a=b", "digest;q=0.5;d-alg=md5,foo;a=b", kDuplicate},
    {Server, "Foo / 1.0 (a) Bar(x)", "Foo/1.0 (a) Bar (x)"},
    {SessionExpires, "1800; refresher = UAS;refresher=uac;duration=5", "1800;refresher=uas;duration=5", kDuplicate},
    {SipETag, "xyzzy"},
    {Subject, "Hello\r\n  w\xC3\xB6rld \t", "Hello\r\n  w\xC3\xB6rld"},
    {Subject, "", ""},
    {SubscriptionState, "Terminated;reason=Timeout;expires=60;expires=7;retry-after=30;reason",
     "terminated;reason=timeout;expires=60;retry-after=30;reason", kDuplicate},
    // A parameter that cannot be read costs what follows it, not the state.
    {SubscriptionState, "terminated;reason=reason=noresource;expires=0", "terminated;reason=reason"},
    {SubscriptionState, "active;expires=600;retry-after=abc;x=1", "active;expires=600"},
    {SubscriptionState, "active ; expires=4294967296", "active"},
    {SubscriptionState, "pending;expires=\r\n 5 6", "pending;expires=5"},
    {Supported, "", ""},
    {Timestamp, "54.05 3.007"},
    {Timestamp, "54. .5", "54 0.5"},
    {Via, "sip / 2.0 / tcp h : 1;received=::1;rport, X/1/Y [::1];alias;hidden;TTL",
     "SIP/2.0/TCP h:1;received=0000:0000:0000:0000:0000:0000:0000:0001;rport,X/1/Y [::1];alias;hidden;TTL"},
    {Via, "SIP/2.0/UDP h;ttl=255;maddr=m;branch=a;branch=b;rport=5060;rport",
     "SIP/2.0/UDP h;branch=a;ttl=255;maddr=m;rport=5060", kDuplicate},
    {Via, "SIP/2.0 udp 1.2.3.4.com", "SIP/2.0/udp 1.2.3.4.com"},
    {Warning, "301 [2001:db8::1]:5060 \"a\" , 007 123 \"\"", "301 [2001:db8::1]:5060 \"a\",007 123 \"\""},
};

// Texts of one header that fail with the same code. A header has several rows when its texts fail
// with different codes, as From does.
struct Refused {
  SipHdrId id;
  uint32_t code;
  // The vector allocates its elements, which is why this table is const while kAccepted can be
  // constexpr.
  std::vector<std::string_view> texts;
};

// Many texts lie just past a limit that kAccepted touches from the other side: CSeq takes
// 2147483647 and refuses 2147483648, a Via ttl may be 255 but not 256, and Expires takes
// 4294967294 and refuses 4294967296. A fault inside a shared part can bring that part's code
// instead of the header's own: `SIP/2.0/UDP h:70000` gives kSipParseBadHostPort, whereas a Via
// without a host gives 7062.
const Refused kRefused[] = {
    {Accept, 7034, {"text/", "text/,a/b", "a/b;q=1.5", "a/b;q=0.1234", "a/b;c", "a/b;c;d=e"}},
    {AcceptContact, 7091, {"", "audio", "*;", "*;audio=", "*;require=x"}},
    {AcceptEncoding, 7036, {"gzip,"}},
    {AcceptLanguage, 7035, {"en;q=1.5", "en-US2", "en;q=,fr", "abcdefghi"}},
    {AlertInfo, 7037, {"ring.wav", "<a b>", "<http://h>;"}},
    {Allow, 7015, {"INVITE ACK", ",ACK"}},
    {AllowEvents, 7016, {"presence;x=1", "presence,"}},
    {AnswerMode, 7087, {"", "Auto;require=1", "Auto x"}},
    {AuthenticationInfo, 7041, {"Digest qop=auth", "x=y"}},
    {Authorization,
     7043,
     {"Digest", "Basic YWJj", "Digest realm=r", "Digest response=\"x\"", "Digest nc=1", "Digest nc=000000001",
      "Digest qop=\"auth\"", "Digest algorithm=\"\"", "Digest a=b,", "Digest x realm=\"r\""}},
    {WwwAuthenticate, 7042, {"Digest qop=auth", "Digest qop=\"auth;x\"", "Digest stale=maybe", "Digest realm=\"open"}},
    {CallId, 7014, {"", "a@", "a b", "a@b@c", "a\r\n b"}},
    {CallInfo, 7039, {"http://h", "<http://h>;purpose=\"icon\""}},
    {Contact,
     7044,
     {"", "*;expires=0", "* ,<sip:h>", "* <sip:h>", "*<sip:h>", "<sip:h>;q=2", "<sip:h>;q=1.5",
      "<sip:h>;expires=4294967296", "<sip:h>;expires=abc", "<sip:h>;a=b 5",
      "<sip:h>;a=\"Mon, 01 Jan 2001 00:00:00 GMT\"", "<sip:h>,"}},
    {ContentDisposition, 7020, {"render x", "render;handling=\"optional\""}},
    {ContentEncoding, 7021, {"gzip;q=1"}},
    {ContentLanguage, 7019, {"", "*", "fr;q=1"}},
    {ContentLength, 7018, {"abc", "2147483648", "1 2"}},
    {ContentType, 7022, {"", "text x-foo", "text/plain;charset", "a/b,c/d"}},
    {CSeq, 7023, {"2147483648 BYE", "1BYE", "1 ", "1 BYE Via: x", "1 BYE\r\n Via: x", "1 \nVia: x"}},
    {Date,
     7025,
     {"13 Nov 2010 23:29:00 GMT", "Sat, 13 Nov 2010 23:29:00 UTC", "Sat, 3 Nov 2010 23:29:00 GMT",
      "Sat, 13 Nov 2010 23:29:00GMT"}},
    {Diversion, 7084, {"sip:h", "<sip:h>;", "<sip:h>;reason="}},
    {Diversion, kSipBadArgument, {"<sip:h>;counter=100", "<sip:h>;limit=a"}},
    {Event, 7051, {"", "presence.", "presence,reg", "refer;id=1.2"}},
    {Expires, 7017, {"4294967296", "00000000001", "5\r\n Via: x"}},
    {From,
     7046,
     {"", "Bob", "<sip:h>, <sip:i>", "<sip:h>;", "<sip:h>;x=", "\"a\" sip:h", "\"\x80\" <sip:h>", "<sip:h>;x?a=b"}},
    {From, kSipFailure, {"tel:+123;x=1?h=v", "sip:h;ttl=1x?h=v", "sip:h;maddr=\"\"?h=v", "sip:h;maddr;x=1?h=v"}},
    {From, kSipParseBadUri, {"<h>"}},
    {Geolocation, 7089, {"", "< sip:h >", "<sip:h>,", "<sip:h>;used-for-routing=1"}},
    {GeolocationError, 7090, {"100;text", "100;text;inserter=x", "100;text;code=a;foo=b", "4294967296;t;x"}},
    {HistoryInfo, 7082, {"<sip:h>;index=1.a", "<sip:h>;index=1.4294967296"}},
    {InReplyTo, 7052, {"a,", "a b"}},
    {MaxForwards, 7011, {"", "4294967295"}},
    {MimeVersion, 7012, {"1", "1.", "1.00000"}},
    {MinSe, 7013, {""}},
    {PAccessNetworkInfo, 7076, {"", "GSTN;", "GSTN,xDSL", "GSTN;cgi-3gpp=a:1", "\"x\";GSTN"}},
    {PAssertedIdentity, 7067, {"<sip:h>;x=1", "<sip:h>,"}},
    {PChargingFunctionAddresses, 7075, {"", "ccf=a,ccf=b", "ccf=a:5060"}},
    {PChargingVector,
     7074,
     {"x=1", "icid-value=a=1", "icid-value=1;icid-value=2", "icid-value=1;ggsn=g", "icid-value=1;ggsn=g;auth-token=x",
      "icid-value=1;ggsn=g;auth-token=0;pdp-info=\"pdp-item=12;pdp-sig=no;gcid=1\""}},
    {PDcsLaes, 7092, {"1.2.3", "host_1", "h;cccid=123456789"}},
    {PDcsLaes, kSipParseBadIpV4, {"192.0.2.256"}},
    {PEarlyMedia, 7085, {"gated,"}},
    {PMediaAuthorization, 7081, {"0A1g"}},
    {PServedUser, 7093, {"<sip:h>;foo sescase=term"}},
    {PServedUserIdentity, 7093, {"<sip:h>;sescase=orig"}},
    {PUserDatabase, 7088, {"<a b>", "<a>;x=[::1]"}},
    {PVisitedNetworkId, 7069, {"[::1]", "a,,b"}},
    {Priority, 7053, {"", "urgent normal"}},
    {Privacy, 7077, {"id;", "id id"}},
    {RAck, 7023, {"5 INVITE", "5 1 "}},
    {RAck, 7027, {"5 1 INVITE x"}},
    {RSeq, 7030, {"0"}},
    {Reason, 7056, {"SIP,", "SIP;"}},
    {ReferSub, 7106, {"yes", "true,x"}},
    {ReferredBy, 7065, {"<sip:h>;cid=abc"}},
    {Replaces, 7049, {"", "early-only", "abc@", "abc def", "abc;to-tag=", "abc;early-only=1"}},
    {RequestDisposition, 7080, {"proxyx", "proxy,"}},
    {Require, 7055, {"", "timer replaces"}},
    {ResourcePriority, 7065, {"dsn", "dsn.flash;x"}},
    {RetryAfter, 7057, {"4294967296", "12a", "1 (a) (b)", "1 (a", "1;duration=4294967296"}},
    {Route, 7045, {"", "<sip:h>,,<sip:i>"}},
    {SecurityClient,
     7083,
     {"digest;", "digest;bar,tls", "digest;q=2", "digest;d-alg", "ipsec-3gpp;alg=foo", "ipsec-3gpp;foo=1",
      "ipsec-3gpp;spi=4294967296", "ipsec-3gpp;port1=4294967296"}},
    {Server, 7028, {"", "Foo/", "Foo/1.0(x)", "(a)b"}},
    {SessionExpires, 7058, {"1800;refresher=server"}},
    {SipETag, 7079, {"a b"}},
    {Subject, 7064, {"a\x01"}},
    {SubscriptionState, 7059, {"", ";expires=5", "\"active\""}},
    {Timestamp, 7027, {"100000", ".5"}},
    {Unsupported, 7060, {""}},
    {Via,
     7062,
     {"SIP/2.0/UDP", "SIP/2.0/UDP h;ttl=256", "SIP/2.0/UDP h;branch", "SIP/2.0/UDP h;alias=1", "SIP/2.0/UDP h,"}},
    {Via, kSipParseBadHostPort, {"SIP/2.0/UDP h:70000", "SIP/2.0/UDP h;rport=65536", "SIP/2.0/UDP 1.2.3.4abc"}},
    {Via, kSipParseBadIpV6, {"SIP/2.0/UDP h;received=1:2"}},
    {Warning, 7061, {"399\th \"a\"", "3999 h \"a\"", "399 h", "399 h:x \"a\""}},
};

// Holds one header value at a time. id and value belong together, because the value is an untyped
// pointer and must be freed under the id it was created with.
class HeaderValues : public DecoderTest {
 protected:
  // Runs before the base class destructor, so the last value is freed while the decoder is still
  // started.
  ~HeaderValues() override { Free(); }

  // Replaces the held value by a new one and parses the text into it. The value stays in the
  // fixture whether parsing succeeds or not, so a half-built one is freed by the next call or by
  // the destructor.
  uint32_t Parse(SipHdrId newId, std::string_view text, SipMemCp* memCp = &gSipSystemMemCp) {
    // Has to come before id changes, or the old value would be freed as a header of the new kind.
    Free();
    id = newId;
    EXPECT_EQ(SipDsmCreateHdr(id, &gSipSystemMemCp, value), kSipOk);
    // The terminated copy of the text is gone when this returns, yet the tests read the value's
    // strings afterwards, so those strings must not point into it.
    return SipParseHeader(memCp, id, Terminated(text), value, detail);
  }

  // value is null until the first Parse, so a test that parses nothing has nothing to free.
  void Free() {
    if (value != nullptr) SipDsmFreeHdr(id, &gSipSystemMemCp, value);
  }

  // Id chooses both the grammar and the type of the cast, so the two cannot differ. The reference
  // points into the fixture's value and ends with the next Parse or Parsed call.
  template <SipHdrId Id>
  const SipHdrValue<Id>& Parsed(std::string_view text) {
    // ASSERT macros need a function that returns void. A failed parse is therefore recorded here,
    // and the caller goes on with the value as it stands.
    EXPECT_EQ(Parse(Id, text), kSipOk) << text;
    return *static_cast<const SipHdrValue<Id>*>(value);
  }

  SipHdrId id = None;
  void* value = nullptr;
  // Outcome of the last parse. stError matters after a success as well, because the flag for a
  // repeated parameter is in it.
  SipParseDetail detail{};
};

// Each row is followed by another header line, which the parser must leave alone.
TEST_F(HeaderValues, AcceptsAndStopsAtTheLineEnd) {
  for (const Accepted& row : kAccepted) {
    SCOPED_TRACE(row.text);
    const std::string line = std::string(row.text) + "\r\n";
    EXPECT_EQ(Parse(row.id, line + "Next: 1\r\n"), kSipOk);
    // The count includes the line end and any folds inside the value, but nothing of the `Next`
    // line.
    EXPECT_EQ(detail.ulConsumed, line.size());
    // Compared for each row in both directions, so a report that was not expected fails as well.
    EXPECT_EQ(detail.stError.bDuplicateParam != 0, row.duplicate);
    EXPECT_EQ(EncodedValue(id, value), row.encoded == "=" ? row.text : row.encoded);
  }
}

// Two round trips for each row: the value through a clone, and the clone's text through the parser
// again.
TEST_F(HeaderValues, ACloneAndTheEncodedTextKeepTheContent) {
  for (const Accepted& row : kAccepted) {
    SCOPED_TRACE(row.text);
    ASSERT_EQ(Parse(row.id, std::string(row.text) + "\r\n"), kSipOk);
    void* clone = nullptr;
    // The clone is a second value with memory of its own, which the fixture does not know of, so
    // this test frees it itself.
    ASSERT_EQ(SipDsmCloneHdr(id, &gSipSystemMemCp, value, clone), kSipOk);
    EXPECT_EQ(SipDsmCompareHdr(id, value, clone), kSipOk);
    // The text is taken from the clone, not from the original, so content lost in cloning shows up
    // in the second parse. It is a string of its own and outlives both values.
    const std::string encoded = EncodedValue(id, clone);
    SipDsmFreeHdr(id, &gSipSystemMemCp, clone);

    // The encoder's own output must be acceptable input. This call also frees the original value,
    // which is no longer needed.
    EXPECT_EQ(Parse(row.id, encoded + "\r\n"), kSipOk) << encoded;
    // Compares lengths, not texts: History-Info `index=1.2.10;index=2` is written as
    // `index=2;index=1.2.10`, and reading that may turn the order round again.
    EXPECT_EQ(EncodedValue(id, value).size(), encoded.size()) << encoded;  // A repeated parameter may change places.
  }
}

// Each refused text leaves a value that may be half built, and the next Parse frees it.
TEST_F(HeaderValues, RefusesWithTheHeadersCode) {
  for (const Refused& row : kRefused) {
    for (const std::string_view text : row.texts) {
      // One row covers many texts, so the message names the header and the text that failed.
      EXPECT_EQ(Parse(row.id, std::string(text) + "\r\n"), row.code) << SipDsmGetHdrInfo(row.id).name << ": " << text;
      // The low half of where identifies a source file, so it is not zero even when the position
      // in the upper half is 0.
      EXPECT_NE(detail.stError.where, 0U) << text;
    }
  }
}

// The texts here go to the parser without a line end, unlike those in the two tables.
TEST_F(HeaderValues, SomeValuesNeedTheirLineEnd) {
  // With a line end the same empty value is accepted, as the Supported row of kAccepted shows.
  EXPECT_EQ(Parse(Supported, ""), 7060U);
  EXPECT_EQ(Parse(Allow, "ACK,"), 7015U);
  EXPECT_EQ(Parse(HistoryInfo, "sip:h"), 7082U);
  EXPECT_EQ(Parse(CSeq, "1 "), 7023U);
  EXPECT_EQ(Parse(Timestamp, "54."), kSipOk);
  // All three bytes of `54.` count, and there is no line end to add.
  EXPECT_EQ(detail.ulConsumed, 3U);
}

// First cuts the text at each length, then makes the parser run out of memory at one point after
// another. No value may be left in a state that cannot be freed.
TEST_F(HeaderValues, SurvivesEveryTruncationAndEveryFailedAllocation) {
  for (const Accepted& row : kAccepted) {
    SCOPED_TRACE(row.text);
    // The result is ignored, because a shortened text may or may not still be valid. The lengths
    // start at 0, and the full text is left out.
    for (size_t length = 0; length < row.text.size(); ++length) Parse(row.id, row.text.substr(0, length));

    // Starts as the code that keeps the loop going, so that it runs at least once.
    uint32_t code = kSipNoMemory;
    // Built before the loop, so that only the parser works under the allocation limit.
    const std::string line = Terminated(std::string(row.text) + "\r\n");
    // Each pass allows one allocation more than the last, so the failure moves through the parser
    // until the memory suffices. Any other code ends the loop too.
    for (size_t allowed = 0; code == kSipNoMemory; ++allowed) {
      // Used for its side effects: it frees what the last pass left behind and creates a new
      // value. Whatever `;` put into that value is released on the next line, so the limited parse
      // starts with an empty one.
      Parse(row.id, ";");
      SipDsmFreeHdrContent(id, &gSipSystemMemCp, value);
      // The limit lasts until the end of the pass. It must be gone before the next Parse, which
      // needs memory to create a value.
      const AllocationLimit limit(allowed);
      code = SipParseHeader(&gSipSystemMemCp, id, line, value, detail);
    }
    // Tells a parse that finally had enough memory from a loop that ended with some other error.
    EXPECT_EQ(code, kSipOk);
  }
}

// What the encoded text cannot show.
TEST_F(HeaderValues, FillsTheFieldsThatLookAlikeAsText) {
  // Points into the fixture's value, so the checks on it have to come before the next Parsed call.
  const SipChallenge& challenge =
      *Parsed<WwwAuthenticate>("Digest realm=\"r\", qop=\"auth,auth-int\", stale=TRUE").ppChallenge[0];
  // The stored realm keeps its quotation marks.
  EXPECT_EQ(challenge.strRealm.View(), "\"r\"");
  ASSERT_EQ(challenge.pQopOptions->iNoOfQop, 2);
  EXPECT_EQ(challenge.pQopOptions->ppQop[0]->iQopType, SipQopType::Auth);
  EXPECT_EQ(challenge.pQopOptions->ppQop[1]->iQopType, SipQopType::AuthInt);
  EXPECT_EQ(challenge.iStale, SipStale::True);

  // An empty rport followed by one with a number is stored as a marker, not as 5060.
  EXPECT_EQ(Parsed<Via>("SIP/2.0/UDP h;rport;rport=5060").ppVia[0]->iRport, kSipRportEmptyRepeated);
  // `0.` has no digit after the point, and that is kept apart from a fraction of zero. The `q=1`
  // of the Security-Client check below gives a plain 0.
  EXPECT_EQ(Parsed<Contact>("<sip:h>;q=0.").ppContact[0]->stQValue.usQFraction, kSipNullU16);
  // `*` has no expires here, and the null value says so; 0 would be a real time.
  EXPECT_EQ(Parsed<Contact>("*").ulStarExpires, kSipNullU32);
  EXPECT_EQ(Parsed<SecurityClient>("tls;q=1").ppSecMechanism[0]->stQValue.usQFraction, 0);
  // In Content-Encoding `*` is not a wildcard but a coding name like any unknown one.
  EXPECT_EQ(Parsed<ContentEncoding>("*").ppEncoding[0]->iEncodingType, SipEncodingType::Other);
  // The boundary has its own place and does not appear among the general parameters, so that list
  // stays null.
  EXPECT_EQ(Parsed<ContentType>("multipart/mixed;boundary=\"b\"").pParams, nullptr);
  // Package names are compared with their case, so `Presence` is not the known package.
  EXPECT_EQ(Parsed<Event>("Presence").stEventType.iEventPackage, SipEventPackageType::Other);
  // The minor number is stored as a scaled fraction: the `2` of `1.2` becomes 2000. Code that
  // reads this field must not take it for the plain number.
  EXPECT_EQ(Parsed<MimeVersion>("1.2").ausVersion[SipMimeVersion::kMinor], 2000);
  // Without angle brackets and without a `?` part, the parameter belongs to the header and not to
  // the URI.
  EXPECT_EQ(Parsed<From>("sip:h;transport=tcp").uri.AsSipUri()->pTransport, nullptr);
  // Here a `?` part follows, so the method parameter is the URI's. PUBLISH is stored as an
  // extension method.
  EXPECT_EQ(Parsed<From>("sip:h;method=PUBLISH?a=b").uri.AsSipUri()->pMethod->iMethodType, SipMethodType::Extension);
  // An unknown parameter after the GPRS fields goes into their own extension list. The encoded
  // text would look the same if the header's general list held it.
  EXPECT_NE(Parsed<PChargingVector>("icid-value=1;ggsn=g;auth-token=0;x=y").pstGprsChargingInfo->pstExtension, nullptr);
}

// These numbers reach the peer.
TEST_F(HeaderValues, ReportsWhereItFailed) {
  // Expected error numbers are written out as literals, so a change to any of them fails here
  // before a peer sees it.
  struct Row {
    SipHdrId id;
    std::string_view text;
    // position is not always an offset into the whole text: for `SIP/2.0/UDP h;;` it is 1,
    // although the fault lies near the end.
    uint32_t position, fileId, line;
  };
  // The list type has to be named, since the loop cannot deduce one from nested braces.
  for (const Row& row : std::initializer_list<Row>{
           {Via, "SIP/2.0/UDP h;;", 1, 68, 4666},
           {Via, "SIP/2.0/UDP h extra", 5, 68, 5507},
           {Via, "SIP/2.0/UDP h_", 1, 20, 1502},
           {From, "<sip:a@b@c>", 2, 66, 6141},
           {From, "<sip:a@>", 0, 66, 7163},
           {From, "<tel:+1;=>", 1, 65, 1850},
           {CallId, "ab@", 3, 22, 53},
           {CSeq, "1BYE", 1, 24, 51},
           {CSeq, "1 @", 1, 47, 1523},
           {ContentLength, "x", 0, 31, 85},
           {Allow, "ACK bye", 3, 21, 1550},
       }) {
    // The return code is not checked here; the tests above cover the codes.
    Parse(row.id, row.text);
    // Packs two numbers into one: position 5 in file 68 is 5 * 65536 + 68 = 327748.
    EXPECT_EQ(detail.stError.where, row.position << 16 | row.fileId) << row.text;
    EXPECT_EQ(detail.stError.line, row.line) << row.text;
  }
}

}  // namespace
