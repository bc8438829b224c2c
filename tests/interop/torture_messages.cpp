/*
 * Supplies the requests that the torture test sends, each with the kind of answer that counts as
 * right and, for the invalid ones, a status code. Most texts are compile-time constants; Longreq
 * and Scalar02 assemble theirs at run time from repeated words and digits. TortureRequests joins
 * them all into one table on its first call, putting the shared SDP offer behind the constants
 * that need it through WithBody or WithSdp. Line ends, $host and $length stay as written here
 * until AsSent in the test rewrites them, and the line with the first $host also decides whether a
 * request travels over UDP or TCP.
 */
#include "torture_messages.h"

namespace {

using enum TortureAnswer;

// Comes to 150 octets once each LF has become CR LF. kDblreq writes that number out as a
// Content-Length, so a change to the size of this text has to be carried over there. It is a whole
// body and belongs directly behind the empty line that ends the headers.
constexpr std::string_view kSdp =
    "v=0\n"
    "o=mhandley 29739 7272939 IN IP4 127.0.0.1\n"
    "s=-\n"
    "c=IN IP4 127.0.0.1\n"
    "t=0 0\n"
    "m=audio 49217 RTP/AVP 0 12\n"
    "m=video 3227 RTP/AVP 31\n"
    "a=rtpmap:31 LPC\n";

// Section 3.1.1: valid messages.

constexpr std::string_view kWsinv =
    "INVITE sip:vivekg@chair-dnrc.example.com;unknownparam SIP/2.0\n"
    "TO :\n"
    " sip:vivekg@chair-dnrc.example.com ;   tag    = 1918181833n\n"
    "from   : \"J Rosenberg \\\\\\\"\"       <sip:jdrosen@example.com>\n"
    "  ;\n"
    "  tag = 98asjd8\n"
    "MaX-fOrWaRdS: 0068\n"
    "Call-ID: wsinv.ndaksdj@192.0.2.1\n"
    "Content-Length   : $length\n"
    "cseq: 0009\n"
    "  INVITE\n"
    "Via  : SIP  /   2.0\n"
    " /UDP\n"
    "    $host;branch=390skdjuw\n"
    "s :\n"
    "NewFangledHeader:   newfangled value\n"
    " continued newfangled value\n"
    "UnknownHeaderWithUnusualValue: ;;,,;;,;\n"
    "Content-Type: application/sdp\n"
    "Route:\n"
    " <sip:127.0.0.1;lr;unknownwith=value;unknown-no-value>\n"
    "v:  SIP  / 2.0  / TCP     spindle.example.com   ;\n"
    "  branch  =   z9hG4bK9ikj8  ,\n"
    " SIP  /    2.0   / UDP  192.168.255.111   ; branch=\n"
    " z9hG4bK30239\n"
    "m:\"Quoted string \\\"\\\"\" <sip:jdrosen@127.0.0.1> ; newparam =\n"
    "      newvalue ;\n"
    "  secondparam ; q = 0.33\n"
    "\n";

// The To header's display name holds an escaped BEL, NUL and DEL.
constexpr char kIntmeth[] =
    "!interesting-Method0123456789_*+`.%indeed'~ "
    "sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/;;*:&it+has=1,weird!*pas$wo~d_too.(doesn't-it)@example.com "
    "SIP/2.0\n"
    "Via: SIP/2.0/TCP $host;branch=z9hG4bK-.!%66*_+`'~\n"
    "To: \"BEL:\\\x07 NUL:\\\0 DEL:\\\x7F\" <sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/;;*@example.com>\n"
    "From: token1~` token2'+_ token3*%!.- <sip:mundane@example.com>;fromParam''~+*_!.-%="
    "\"\xD1\x80\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x82\xD0\xB0\xD1\x8E\xD1\x89\xD0\xB8\xD0\xB9\";tag=_token~1'+`*%!-.\n"
    "Call-ID: intmeth.word%ZK-!.*_+'@word`~)(><:\\/\"][?}{\n"
    "CSeq: 139122385 !interesting-Method0123456789_*+`.%indeed'~\n"
    "Max-Forwards: 255\n"
    "extensionHeader-!.%*+_`'~:\xEF\xBB\xBF\xE5\xA4\xA7\xE5\x81\x9C\xE9\x9B\xBB\n"
    "Content-Length: 0\n"
    "\n";

// The escapes in the Request-URI stand for ':' and '@', so the URI has to be split before it is
// decoded: the host is example.net, and all before the one literal '@' is the user part. In the
// Contact, %25%34%31 decodes once to the three characters %41; a second pass would turn them into
// an A. The parameter %6C%72 is lr spelt in escapes.
constexpr std::string_view kEsc01 =
    "INVITE sip:sips%3Auser%40example.com@example.net SIP/2.0\n"
    "To: sip:%75se%72@example.com\n"
    "From: <sip:I%20have%20spaces@example.net>;tag=938\n"
    "Max-Forwards: 87\n"
    "i: esc01.239409asdfakjkn23onasd0-3234\n"
    "CSeq: 234234 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "C: application/sdp\n"
    "Contact:\n"
    "  <sip:cal%6Cer@127.0.0.1;%6C%72;n%61me=v%61lue%25%34%31>\n"
    "Content-Length: $length\n"
    "\n";

// Each %00 is three ordinary characters here, so the array holds no NUL before its terminator and
// converts to std::string whole. The NUL arises only when a URI is decoded. The two Contacts then
// differ in length alone, one NUL against two, and code that treats the decoded user as a C string
// would see both as empty.
constexpr char kEscnull[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "To: sip:null-%00-null@example.com\n"
    "From: sip:null-%00-null@example.com;tag=839923423\n"
    "Max-Forwards: 70\n"
    "Call-ID: escnull.39203ndfvkjdasfkq3w4otrq0adsfdfnavd\n"
    "CSeq: 14398234 REGISTER\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Contact: <sip:%00@127.0.0.1>\n"
    "Contact: <sip:%00%00@127.0.0.1>\n"
    "L:0\n"
    "\n";

// A percent sign is an ordinary token character in a method, so this is not a REGISTER: decoding
// %47 and %45 would turn it into one. The CSeq repeats the same spelling and therefore matches. In
// the display names %Z is no escape either, and the quoted text has to be taken as it stands.
constexpr char kEsc02[] =
    "RE%47IST%45R sip:registrar.example.com SIP/2.0\n"
    "To: \"%Z%45\" <sip:resource@example.com>\n"
    "From: \"%Z%45\" <sip:resource@example.com>;tag=f232jadfj23\n"
    "Call-ID: esc02.asdfnqwo34rq23i34jrjasdcnl23nrlknsdf\n"
    "Via: SIP/2.0/TCP $host;branch=z9hG4bK209823\n"
    "CSeq: 29344 RE%47IST%45R\n"
    "Max-Forwards: 70\n"
    "Contact: <sip:alias1@127.0.0.1>\n"
    "Contact: <sip:alias2@127.0.0.1>\n"
    "Contact: <sip:alias3@127.0.0.1>\n"
    "l: 0\n"
    "\n";

// The display name in From touches the '<' with no space between, so a parser has to end the token
// at the bracket instead of waiting for white space.
constexpr char kLwsdisp[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: caller<sip:caller@example.com>;tag=323\n"
    "Max-Forwards: 70\n"
    "Call-ID: lwsdisp.1234abcd@funky.example.com\n"
    "CSeq: 60 OPTIONS\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "l: 0\n"
    "\n";

}  // namespace

namespace {

// Returns count copies of text in a row. The loop tests count before it decrements it, so zero or
// a negative count gives an empty string.
std::string Repeated(std::string_view text, int count) {
  std::string all;
  while (count-- > 0) all += text;
  return all;
}

// Stretches nearly every variable part of a request: display name, URI and header parameters, tag
// values, Call-ID, branch and an unknown header. Its first Via names TCP, so the test sends it
// over a connection and not as one datagram.
std::string Longreq() {
  const std::string extreme = Repeated("extreme", 34);
  const std::string amazing = Repeated("amazinglylongcallername", 8);
  // 412 characters as a header name: 8 for the prefix, 100 times 4, and 4 for the suffix.
  const std::string unknown = "Unknown-" + Repeated("Long", 100) + "Name";
  // Adjacent literals are joined by the compiler before any + is applied, so each + has a
  // std::string on at least one side. Splitting a literal with a + of its own could leave two char
  // pointers to add, which does not compile.
  std::string text =
      "INVITE sip:user@example.com SIP/2.0\n"
      "To: \"I have a user name of " +
      extreme + " proportion\"<sip:user@example.com:6000;unknownparam1=very" + Repeated("long", 40) +
      "value;longparam" + Repeated("name", 40) + "=shortvalue;very" + Repeated("long", 40) +
      "ParameterNameWithNoValue>\n"
      "F: sip:" +
      amazing + "@example.net;tag=12982424;unknownheaderparam" + Repeated("name", 40) + "=unknowheaderparam" +
      Repeated("value", 40) + ";unknownValueless" + Repeated("paramname", 40) +
      "\n"
      "Call-ID: longreq.one" +
      Repeated("really", 50) +
      "longcallid\n"
      "CSeq: 3882340 INVITE\n" +
      unknown + ": " + Repeated("unknown-long", 40) + "value; unknown-" + Repeated("long", 40) +
      "parameter-name = unknown-" + Repeated("long", 40) +
      "parameter-value\n"
      "Via: SIP/2.0/TCP $host;branch=z9hG4bK" +
      Repeated("longbranchvalue", 20) + "\n";
  // Counts down from sip33 to sip1, which makes 34 Via lines with the one above. These have to
  // follow the one with $host, because a response travels by the topmost Via, and that is the only
  // one that leads back to the test.
  for (int hop = 33; hop > 0; --hop) text += "Via: SIP/2.0/TCP sip" + std::to_string(hop) + ".example.com\n";
  // The remaining headers come after the whole Via list, and the offer follows the empty line.
  // kSdp is copied into a std::string because a string_view cannot be appended with + here.
  text +=
      "Max-Forwards: 70\n"
      "Contact: <sip:" +
      amazing +
      "@127.0.0.1>\n"
      "Content-Type: application/sdp\n"
      "l: $length\n"
      "\n" +
      std::string(kSdp);
  return text;
}

// Two requests in one datagram. The REGISTER has a Content-Length of 0 and so ends at the first
// empty line; the second empty line, the INVITE and its body are surplus octets that a receiver
// drops. The 150 belongs to the INVITE and is the size of kSdp with CR LF line ends.
constexpr std::string_view kDblreq =
    "REGISTER sip:example.com SIP/2.0\n"
    "To: sip:j.user@example.com\n"
    "From: sip:j.user@example.com;tag=43251j3j324\n"
    "Max-Forwards: 8\n"
    "I: dblreq.0ha0isndaksdj99sdfafnl3lk233412\n"
    "Contact: sip:j.user@127.0.0.1\n"
    "CSeq: 8 REGISTER\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw23492\n"
    "Content-Length: 0\n"
    "\n"
    "\n"
    "INVITE sip:joe@example.com SIP/2.0\n"
    "t: sip:joe@example.com\n"
    "From: sip:caller@example.net;tag=141334\n"
    "Max-Forwards: 8\n"
    "Call-ID: dblreq.0ha0isnda977644900765@192.0.2.15\n"
    "CSeq: 8 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw380234\n"
    "Content-Type: application/sdp\n"
    "Content-Length: 150\n"
    "\n";

// The semicolon and par=u%40example.net stand before the literal '@', so they are part of the user
// and not URI parameters; the host is example.com. The Accept header runs over three lines, joined
// because the second and third begin with white space.
constexpr char kSemiuri[] =
    "OPTIONS sip:user;par=u%40example.net@example.com SIP/2.0\n"
    "To: sip:j_user@example.com\n"
    "From: sip:caller@example.org;tag=33242\n"
    "Max-Forwards: 3\n"
    "Call-ID: semiuri.0ha0isndaksdj\n"
    "CSeq: 8 OPTIONS\n"
    "Accept: application/sdp, application/pkcs7-mime,\n"
    "        multipart/mixed, multipart/signed,\n"
    "        message/sip, message/sipfrag\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "l: 0\n"
    "\n";

// Only the top Via matters for the way back, and it says UDP. The transport named UNKNOWN sits
// further down the list, where it must not make the request fail. The TCP in the last Via does not
// make the test open a connection either, since ComesOverTcp reads just the line with $host.
constexpr char kTransports[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: <sip:caller@example.com>;tag=323\n"
    "Max-Forwards: 70\n"
    "Call-ID:  transports.kijh4akdnaqjkwendsasfdj\n"
    "Accept: application/sdp\n"
    "CSeq: 60 OPTIONS\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Via: SIP/2.0/SCTP t2.example.com;branch=z9hG4bKklasjdhf\n"
    "Via: SIP/2.0/TLS t3.example.com;branch=z9hG4bK2980unddj\n"
    "Via: SIP/2.0/UNKNOWN t4.example.com;branch=z9hG4bKasd0f3en\n"
    "Via: SIP/2.0/TCP t5.example.com;branch=z9hG4bK0a9idfnee\n"
    "l: 0\n"
    "\n";

// In the binary part \x43, \x30 and \x31 are spelt as escapes because a hex escape takes in every
// hex digit that follows: a plain C after \x01 would give a single \x1C. AsSent rewrites each LF,
// so a line feed byte added to the binary data would go out as two bytes.
constexpr char kMpart01[] =
    "MESSAGE sip:kumiko@example.org SIP/2.0\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bK-d87543-4dade06d0bdb11ee-1--d87543-;rport\n"
    "Max-Forwards: 70\n"
    "Route: <sip:127.0.0.1>\n"
    "Identity: r5mwreLuyDRYBi/0TiPwEsY3rEVsk/G2WxhgTV1PF7hHuLIK0YWVKZhKv9Mj8UeXqkMVbnVq37CD+813gvYjcBUaZngQmXc9WNZ"
    "SDNGCzA+fWl9MEUHWIZo1CeJebdY/XlgKeTa0Olvq0rt70Q5jiSfbqMJmQFteeivUhkMWYUA=\n"
    "Contact: <sip:fluffy@127.0.0.1>\n"
    "To: <sip:kumiko@example.org>\n"
    "From: <sip:fluffy@example.com>;tag=2fb0dcc9\n"
    "Call-ID: 3d9485ad0c49859b@Zmx1ZmZ5LW1hYy0xNi5sb2NhbA..\n"
    "CSeq: 1 MESSAGE\n"
    "Content-Transfer-Encoding: binary\n"
    "Content-Type: multipart/mixed;boundary=7a9cbec02ceef655\n"
    "Date: Sat, 15 Oct 2005 04:44:56 GMT\n"
    "User-Agent: CRAZY\n"
    "Content-Length: $length\n"
    "\n"
    "--7a9cbec02ceef655\n"
    "Content-Type: text/plain\n"
    "Content-Transfer-Encoding: binary\n"
    "\n"
    "Hello\n"
    "--7a9cbec02ceef655\n"
    "Content-Type: application/octet-stream\n"
    "Content-Transfer-Encoding: binary\n"
    "\n"
    "0\x82\x01R\x06\t*\x86H\x86\xF7\r\x01\x07\x02\xA0\x82\x01\x43\x30\x82\x01?\x02\x01\x01\x31\x0B\n"
    "--7a9cbec02ceef655--\n";

}  // namespace

namespace {

// Section 3.1.2: invalid messages.

constexpr std::string_view kBadinv01 =
    "INVITE sip:user@example.com SIP/2.0\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=134161461246\n"
    "Max-Forwards: 7\n"
    "Call-ID: badinv01.0ha0isndaksdjasdf3234nas\n"
    "CSeq: 8 INVITE\n"
    "Via: SIP/2.0/UDP $host;;,;,,\n"
    "Contact: \"Joe\" <sip:joe@127.0.0.1>;;;;\n"
    "Content-Length: $length\n"
    "Content-Type: application/sdp\n"
    "\n";

// Announces 9999 octets, while the offer behind it has 150. In a datagram the end of the body is
// known, so the shortfall can be seen at once and is answered with 400; the Via has to stay on UDP
// for that, as a stream would leave the receiver waiting for the rest.
constexpr std::string_view kClerr =
    "INVITE sip:user@example.com SIP/2.0\n"
    "Max-Forwards: 80\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=93942939o2\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "Call-ID: clerr.0ha0isndaksdjweiafasdk3\n"
    "CSeq: 8 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bK-39234-23523\n"
    "Content-Type: application/sdp\n"
    "Content-Length: 9999\n"
    "\n";

// The negative Content-Length is the reason for the 400. Neither the Max-Forwards of 254 nor the
// CSeq of 0 is out of range, so a refusal because of those would be right only by chance.
constexpr std::string_view kNcl =
    "INVITE sip:user@example.com SIP/2.0\n"
    "Max-Forwards: 254\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=32394234\n"
    "Call-ID: ncl.0ha0isndaksdj2193423r542w35\n"
    "CSeq: 0 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "Content-Type: application/sdp\n"
    "Content-Length: -999\n"
    "\n";

// Four numbers are out of range. The CSeq is 2 to the power of 65, which leaves 0 when cut to 64
// bits; Max-Forwards is above 255; the Expires is a 1 with a hundred zeros; and the expires of the
// Contact does not fit into 32 bits. One 400 answers them all, so the test cannot tell which of
// them was noticed.
std::string Scalar02() {
  return "REGISTER sip:example.com SIP/2.0\n"
         "Via: SIP/2.0/TCP $host;branch=z9hG4bK342sdfoi3\n"
         "To: <sip:user@example.com>\n"
         "From: <sip:user@example.com>;tag=239232jh3\n"
         "CSeq: 36893488147419103232 REGISTER\n"
         "Call-ID: scalar02.23o0pd9vanlq3wnrlnewofjas9ui32\n"
         "Max-Forwards: 300\n"
         "Expires: 1" +
         Repeated("0", 100) +
         "\n"
         "Contact: <sip:user@127.0.0.1>;expires=280297596632815\n"
         "Content-Length: 0\n"
         "\n";
}

// The quote that opens in To is never closed, so the bracketed URI lies inside the unfinished
// string. A scan for the closing quote has to stop at the end of the header and not run on into
// From.
constexpr std::string_view kQuotbal =
    "INVITE sip:user@example.com SIP/2.0\n"
    "To: \"Mr. J. User <sip:j.user@example.com>\n"
    "From: sip:caller@example.net;tag=93334\n"
    "Max-Forwards: 10\n"
    "Call-ID: quotbal.aksdj\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "CSeq: 8 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Content-Type: application/sdp\n"
    "Content-Length: $length\n"
    "\n";

}  // namespace

namespace {

// A request that ends in the usual offer.
std::string WithBody(std::string_view head) { return std::string(head) + std::string(kSdp); }

// The head of a request with the usual offer behind it.
std::string WithSdp(std::string_view head) {
  // Takes a head that ends with the line end of its last header and has no Content-Type,
  // Content-Length or empty line, since all three are added here. A head that already has its
  // empty line goes to WithBody; given to this function, it would have the added headers land in
  // its body.
  return std::string(head) + "Content-Type: application/sdp\nContent-Length: $length\n\n" + std::string(kSdp);
}

// Angle brackets belong around a URI in a header, not in the request line, so the Request-URI does
// not parse and 400 is due. The Via has no branch, which alone would not make the request invalid.
constexpr char kLtgtruri[] =
    "INVITE <sip:user@example.com> SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.net;tag=39291\n"
    "Max-Forwards: 23\n"
    "Call-ID: ltgtruri.1@192.0.2.5\n"
    "CSeq: 1 INVITE\n"
    "Via: SIP/2.0/UDP $host\n"
    "Contact: <sip:caller@127.0.0.1>\n";

// The space after the semicolon splits the request line into four words where three are allowed.
// The To has a tag, so a receiver that let the line pass might look for a dialog and answer 481,
// which the table does not accept: the request line has to be judged first. The CSeq is large but
// still below 2 to the power of 31.
constexpr char kLwsruri[] =
    "INVITE sip:user@example.com; lr SIP/2.0\n"
    "To: sip:user@example.com;tag=3xfe-9921883-z9f\n"
    "From: sip:caller@example.net;tag=231413434\n"
    "Max-Forwards: 5\n"
    "Call-ID: lwsruri.asdfasdoeoi2323-asdfwrn23-asd834rk423\n"
    "CSeq: 2130706432 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw2395\n"
    "Contact: <sip:caller@127.0.0.1>\n";

// Two spaces stand on either side of the Request-URI. With Either, a 400 passes and so does the
// busy refusal that follows when the call is taken.
constexpr char kLwsstart[] =
    "INVITE  sip:user@example.com  SIP/2.0\n"
    "Max-Forwards: 8\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.net;tag=8814\n"
    "Call-ID: lwsstart.dfknq234oi243099adsdfnawe3@example.com\n"
    "CSeq: 1893884 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw3923\n"
    "Contact: <sip:caller@127.0.0.1>\n";

// Two spaces follow the version in the request line. They are easily lost to an editor that trims
// line ends, but here they stand inside the literal, before the \n.
constexpr char kTrws[] =
    "OPTIONS sip:remote-target@example.com SIP/2.0  \n"
    "Via: SIP/2.0/TCP $host;branch=z9hG4bK1324923\n"
    "Call-ID: trws.oicu34958239neffasdhr2345r\n"
    "Accept: application/sdp\n"
    "CSeq: 238923 OPTIONS\n"
    "Max-Forwards: 70\n"
    "To: <sip:remote-target@example.com>\n"
    "From: <sip:local-resource@example.com>;tag=329429089\n"
    "Content-Length: 0\n"
    "\n";

// The Request-URI has a header part, which decodes to a Route with a bracketed URI. Such a part
// has no place in a request line. Either lets the receiver refuse the request or go on with the
// call.
constexpr char kEscruri[] =
    "INVITE sip:user@example.com?Route=%3Csip:example.com%3E SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.net;tag=341518\n"
    "Max-Forwards: 7\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "Call-ID: escruri.23940-asdfhj-aje3br-234q098w-fawerh2q-h4n5\n"
    "CSeq: 149209342 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n";

// The Date ends in EST, while SIP allows GMT only. A call can be handled without its Date, so the
// result depends on whether the receiver reads that header at all.
constexpr char kBaddate[] =
    "INVITE sip:user@example.com SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.net;tag=2234923\n"
    "Max-Forwards: 70\n"
    "Call-ID: baddate.239423mnsadf3j23lj42--sedfnm234\n"
    "CSeq: 1392934 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Date: Fri, 01 Jan 2010 16:00:00 EST\n"
    "Contact: <sip:caller@127.0.0.1>\n";

// The URI in Contact has a '?' but no angle brackets around it, which the grammar forbids because
// the end of the URI becomes unclear. kRegescrt holds the same kind of URI in brackets and is
// Valid.
constexpr char kRegbadct[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:user@example.com;tag=998332\n"
    "Max-Forwards: 70\n"
    "Route: <sip:127.0.0.1;lr>\n"
    "Call-ID: regbadct.k345asrl3fdbv@10.0.0.1\n"
    "CSeq: 1 REGISTER\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Contact: sip:user@127.0.0.1?Route=%3Csip:sip.example.com%3E\n"
    "l: 0\n"
    "\n";

// The fault lies in To, where spaces stand between the angle brackets and the URI. The commas in
// the display names are harmless, as they are quoted; kBaddn shows them without quotes.
constexpr char kBadaspec[] =
    "OPTIONS sip:user@example.org SIP/2.0\n"
    "Via: SIP/2.0/UDP $host\n"
    "Max-Forwards: 70\n"
    "From: \"Bell, Alexander\" <sip:a.g.bell@example.com>;tag=433423\n"
    "To: \"Watson, Thomas\" < sip:t.watson@example.org >\n"
    "Call-ID: badaspec.sdf0234n2nds0a099u23h3hnnw009cdkne3\n"
    "Accept: application/sdp\n"
    "CSeq: 3923239 OPTIONS\n"
    "l: 0\n"
    "\n";

// Without quotes a display name is a row of tokens, and a comma is not a token character, so
// neither From nor To can be parsed. The runs of spaces after the colons are allowed and are not
// what earns the 400.
constexpr char kBaddn[] =
    "OPTIONS sip:t.watson@example.org SIP/2.0\n"
    "Via:     SIP/2.0/UDP $host\n"
    "Max-Forwards:      70\n"
    "From:    Bell, Alexander <sip:a.g.bell@example.com>;tag=43\n"
    "To:      Watson, Thomas <sip:t.watson@example.org>\n"
    "Call-ID: baddn.31415@c.example.com\n"
    "Accept: application/sdp\n"
    "CSeq:    3923239 OPTIONS\n"
    "l: 0\n"
    "\n";

// The version is wrong in the request line and in the Via alike. The receiver still has to read
// enough of that Via to send its 505 back. The check takes a plain 400 as well.
constexpr char kBadvers[] =
    "OPTIONS sip:t.watson@example.org SIP/7.0\n"
    "Via:     SIP/7.0/UDP $host;branch=kdjuw\n"
    "Max-Forwards:     70\n"
    "From:    A. Bell <sip:a.g.bell@example.com>;tag=qweoiqpe\n"
    "To:      T. Watson <sip:t.watson@example.org>\n"
    "Call-ID: badvers.31417@c.example.com\n"
    "CSeq:    1 OPTIONS\n"
    "l: 0\n"
    "\n";

// The method of the request line and that of the CSeq differ, and both are known methods, so the
// mismatch is all there is to refuse: 400 and no other code.
constexpr char kMismatch01[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=34525\n"
    "Max-Forwards: 6\n"
    "Call-ID: mismatch01.dj0234sxdfl3\n"
    "CSeq: 8 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "l: 0\n"
    "\n";

// The same mismatch as in kMismatch01, but with an unknown method in the request line. Whichever
// check comes first decides between 501 and 400, and both pass.
constexpr std::string_view kMismatch02 =
    "NEWMETHOD sip:user@example.com SIP/2.0\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=34525\n"
    "Max-Forwards: 6\n"
    "Call-ID: mismatch02.dj0234sxdfl3\n"
    "CSeq: 8 INVITE\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Content-Type: application/sdp\n"
    "l: $length\n"
    "\n";

}  // namespace

namespace {

// Section 3.2: transaction-layer semantics. The branch is the magic cookie alone.
constexpr char kBadbranch[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.org;tag=33242\n"
    "Max-Forwards: 3\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bK\n"
    "Accept: application/sdp\n"
    "Call-ID: badbranch.sadonfo23i420jv0as0derf3j3n\n"
    "CSeq: 8 OPTIONS\n"
    "l: 0\n"
    "\n";

// Section 3.3: application-layer semantics; section 3.4: backward compatibility.

constexpr char kInsuf[] =
    "INVITE sip:user@example.com SIP/2.0\n"
    "CSeq: 193942 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdj.insuf\n";

// The Request-URI is well formed but its scheme is unknown, hence 416 and not a parse error,
// though 400 passes too. To and From are ordinary SIP URIs, so only the request line can be the
// cause.
constexpr char kUnkscm[] =
    "OPTIONS nobodyKnowsThisScheme:totallyopaquecontent SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.net;tag=384\n"
    "Max-Forwards: 3\n"
    "Call-ID: unkscm.nasdfasser0q239nwsdfasdkl34\n"
    "CSeq: 3923423 OPTIONS\n"
    "Via: SIP/2.0/TCP $host;branch=z9hG4bKkdjuw39234\n"
    "Content-Length: 0\n"
    "\n";

// Has the same branch, From tag and CSeq as kUnkscm; only the Call-ID and the Request-URI set them
// apart. The scheme contains a dot, which is legal, and what follows it is not in the form of a
// SIP URI.
constexpr char kNovelsc[] =
    "OPTIONS soap.beep://192.0.2.103:3002 SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:caller@example.net;tag=384\n"
    "Max-Forwards: 3\n"
    "Call-ID: novelsc.asdfasser0q239nwsdfasdkl34\n"
    "CSeq: 3923423 OPTIONS\n"
    "Via: SIP/2.0/TCP $host;branch=z9hG4bKkdjuw39234\n"
    "Content-Length: 0\n"
    "\n";

// Here the Request-URI is ordinary, and the foreign schemes are in To, From and Contact. A
// registrar would have to make sense of To and Contact, while an endpoint that does not serve
// REGISTER need not, so either result passes.
constexpr char kUnksm2[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "To: isbn:2983792873\n"
    "From: <http://www.example.com>;tag=3234233\n"
    "Call-ID: unksm2.daksdj@hyphenated-host.example.com\n"
    "CSeq: 234902 REGISTER\n"
    "Max-Forwards: 70\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Contact: <name:John_Smith>\n"
    "l: 0\n"
    "\n";

// The unknown option in Require is what calls for 420. The two Proxy-Require headers are addressed
// to proxies, and an endpoint does not have to act on them.
constexpr char kBext01[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "To: sip:j_user@example.com\n"
    "From: sip:caller@example.net;tag=242etr\n"
    "Max-Forwards: 6\n"
    "Call-ID: bext01.0ha0isndaksdj\n"
    "Require: nothingSupportedHere\n"
    "Proxy-Require: noProxiesSupportThis, nothingSupportedHere\n"
    "Proxy-Require: NoNoNoNoNoNoNoNo\n"
    "CSeq: 8 OPTIONS\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "l: 0\n"
    "\n";

// Brings its own body, so its row in the table uses it without WithBody or WithSdp. The
// Content-Type has to be looked at before the body is parsed as SDP, or the answer would be about
// bad content instead of the 415.
constexpr char kInvut[] =
    "INVITE sip:user@example.com SIP/2.0\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=8392034\n"
    "Max-Forwards: 70\n"
    "Call-ID: invut.0ha0isndaksdjadsfij34n23d\n"
    "CSeq: 235448 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Content-Type: application/unknownformat\n"
    "Content-Length: $length\n"
    "\n"
    "<audio>\n"
    " <pcmu port=\"443\"/>\n"
    "</audio>\n";

// The credentials use an unknown scheme. A receiver that asks for no authentication can ignore
// them, and one that does would challenge, so the table leaves the answer open.
constexpr char kRegaut01[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "To: sip:j.user@example.com\n"
    "From: sip:j.user@example.com;tag=87321hj23128\n"
    "Max-Forwards: 8\n"
    "Call-ID: regaut01.0ha0isndaksdj\n"
    "CSeq: 9338 REGISTER\n"
    "Via: SIP/2.0/TCP $host;branch=z9hG4bKkdjuw\n"
    "Authorization: NoOneKnowsThisScheme opaque-data=here\n"
    "Content-Length:0\n"
    "\n";

// CSeq, Call-ID, From, To and Max-Forwards each occur twice with different values, though each may
// occur only once. There is a single Via, so the way back for the 400 stays clear even though the
// rest is ambiguous. The repeated Contact is not a fault.
constexpr std::string_view kMulti01 =
    "INVITE sip:user@company.com SIP/2.0\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKvscs\n"
    "Max-Forwards: 70\n"
    "CSeq: 5 INVITE\n"
    "Call-ID: multi01.98asdh@192.0.2.1\n"
    "CSeq: 59 INVITE\n"
    "Call-ID: multi01.98asdh@192.0.2.2\n"
    "From: sip:caller@example.com;tag=3413415\n"
    "To: sip:user@example.com\n"
    "To: sip:other@example.net\n"
    "From: sip:caller@example.net;tag=2923420123\n"
    "Content-Type: application/sdp\n"
    "l: $length\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "Max-Forwards: 5\n"
    "\n";

// The two Content-Length values, 13 and 5, contradict each other, and the body is longer than
// both. Picking either value would cut the text short, so 400 is the answer.
constexpr char kMcl01[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bK293423\n"
    "To: sip:user@example.com\n"
    "From: sip:other@example.net;tag=3923942\n"
    "Call-ID: mcl01.fhn2323orihawfdoa3o4r52o3irsdf\n"
    "CSeq: 15932 OPTIONS\n"
    "Content-Length: 13\n"
    "Max-Forwards: 60\n"
    "Content-Length: 5\n"
    "Content-Type: text/plain\n"
    "\n"
    "There's no way to know how many octets are supposed to be here.\n";

// A Max-Forwards of 0 forbids passing the request on, but not answering it at its destination. The
// check for Valid only rules out 400 and 500, so a 483 would go unnoticed here.
constexpr char kZeromf[] =
    "OPTIONS sip:user@example.com SIP/2.0\n"
    "Call-ID: zeromf.jfasdlfnm2o2l43r5u0asdfas\n"
    "CSeq: 39234321 OPTIONS\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw2349i\n"
    "Max-Forwards: 0\n"
    "To: sip:j.user@example.com\n"
    "From: sip:caller@example.net;tag=3ghsd41\n"
    "l: 0\n"
    "\n";

// With no angle brackets, whatever follows the semicolon is a parameter of the Contact header and
// not of the URI. kCparam02 is its counterpart.
constexpr char kCparam01[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Max-Forwards: 70\n"
    "From: sip:watson@example.com;tag=DkfVgjkrtMwaerKKpe\n"
    "To: sip:watson@example.com\n"
    "Call-ID: cparam01.70710@saturn.example.com\n"
    "CSeq: 2 REGISTER\n"
    "Contact: sip:+19725552222@127.0.0.1;unknownparam\n"
    "l: 0\n"
    "\n";

// The brackets enclose unknownparam, so it belongs to the URI and would have to be kept as part of
// the address.
constexpr char kCparam02[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "Max-Forwards: 70\n"
    "From: sip:watson@example.com;tag=838293\n"
    "To: sip:watson@example.com\n"
    "Call-ID: cparam02.70710@saturn.example.com\n"
    "CSeq: 3 REGISTER\n"
    "Contact: <sip:+19725552222@127.0.0.1;unknownparam>\n"
    "l: 0\n"
    "\n";

// Inside the brackets the '?' clearly starts the header part of the URI, so this Contact, here
// under its compact name M, is well formed. The escapes keep the inner brackets from ending the
// outer pair.
constexpr char kRegescrt[] =
    "REGISTER sip:example.com SIP/2.0\n"
    "To: sip:user@example.com\n"
    "From: sip:user@example.com;tag=8\n"
    "Max-Forwards: 70\n"
    "Call-ID: regescrt.k345asrl3fdbv@192.0.2.1\n"
    "CSeq: 14398234 REGISTER\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n"
    "M: <sip:user@127.0.0.1?Route=%3Csip:sip.example.com%3E>\n"
    "L:0\n"
    "\n";

// The caller accepts only a made-up text type, yet offers SDP. Refusing because no answer could be
// accepted and treating it as an ordinary call are both within Either.
constexpr char kSdp01[] =
    "INVITE sip:user@example.com SIP/2.0\n"
    "To: sip:j_user@example.com\n"
    "Contact: <sip:caller@127.0.0.1>\n"
    "From: sip:caller@example.net;tag=234\n"
    "Max-Forwards: 5\n"
    "Call-ID: sdp01.ndaksdj9342dasdd\n"
    "Accept: text/nobodyKnowsThis\n"
    "CSeq: 8 INVITE\n"
    "Via: SIP/2.0/UDP $host;branch=z9hG4bKkdjuw\n";

// Without Max-Forwards, branch or Content-Length, as RFC 2543 allowed.
constexpr std::string_view kInv2543 =
    "INVITE sip:UserB@example.com SIP/2.0\n"
    "Via: SIP/2.0/UDP $host\n"
    "From: <sip:+13035551111@ift.client.example.net;user=phone>\n"
    "Record-Route: <sip:UserB@example.com;maddr=127.0.0.1>\n"
    "To: sip:+16505552222@ss1.example.net;user=phone\n"
    "Call-ID: inv2543.1717@ift.client.example.com\n"
    "CSeq: 56 INVITE\n"
    "Content-Type: application/sdp\n"
    "\n";

}  // namespace

// Returns a view of a function-local static array, built on the first call and kept until the
// program ends, so callers may hold on to the span and to the texts in it. The names are views of
// string literals and last as long.
std::span<const TortureRequest> TortureRequests() {
  // intmeth contains a real NUL, so its length is passed explicitly; converted as a C string it
  // would stop in the middle of To. The - 1 drops the terminator of the literal. Other char arrays
  // convert by themselves, while a string_view has to go through one of the helpers. IsRightAnswer
  // reads the code only for Invalid.
  static const TortureRequest requests[] = {
      {"wsinv", Valid, 0, WithBody(kWsinv)},
      {"intmeth", Valid, 0, std::string(kIntmeth, sizeof kIntmeth - 1)},
      {"esc01", Valid, 0, WithBody(kEsc01)},
      {"escnull", Valid, 0, kEscnull},
      {"esc02", Valid, 0, kEsc02},
      {"lwsdisp", Valid, 0, kLwsdisp},
      {"longreq", Valid, 0, Longreq()},
      {"dblreq", Valid, 0, WithBody(kDblreq)},
      {"semiuri", Valid, 0, kSemiuri},
      {"transports", Valid, 0, kTransports},
      {"mpart01", Valid, 0, std::string(kMpart01, sizeof kMpart01 - 1)},
      {"badinv01", Unroutable, 0, WithBody(kBadinv01)},  // RFC 3261 section 18.2.2.
      {"clerr", Invalid, 400, WithBody(kClerr)},
      {"ncl", Invalid, 400, WithBody(kNcl)},
      {"scalar02", Invalid, 400, Scalar02()},
      {"quotbal", Invalid, 400, WithBody(kQuotbal)},
      {"ltgtruri", Invalid, 400, WithSdp(kLtgtruri)},
      {"lwsruri", Invalid, 400, WithSdp(kLwsruri)},
      {"lwsstart", Either, 0, WithSdp(kLwsstart)},  // The RFC lets a liberal element skip the spaces.
      {"trws", Either, 0, kTrws},                   // So it does here.
      {"escruri", Either, 0, WithSdp(kEscruri)},
      {"baddate", Either, 0, WithSdp(kBaddate)},
      {"regbadct", Either, 0, kRegbadct},  // An endpoint need not read the Contact of a REGISTER.
      {"badaspec", Invalid, 400, kBadaspec},
      {"baddn", Invalid, 400, kBaddn},
      {"badvers", Invalid, 505, kBadvers},
      {"mismatch01", Invalid, 400, kMismatch01},
      {"mismatch02", Invalid, 501, WithBody(kMismatch02)},
      {"badbranch", Either, 0, kBadbranch},  // Refused, or taken as an RFC 2543 transaction.
      {"insuf", Invalid, 400, WithSdp(kInsuf)},
      {"unkscm", Invalid, 416, kUnkscm},
      {"novelsc", Invalid, 416, kNovelsc},
      {"unksm2", Either, 0, kUnksm2},
      {"bext01", Invalid, 420, kBext01},
      {"invut", Invalid, 415, kInvut},
      {"regaut01", Either, 0, kRegaut01},
      {"multi01", Invalid, 400, WithBody(kMulti01)},
      {"mcl01", Invalid, 400, kMcl01},
      {"zeromf", Valid, 0, kZeromf},
      {"cparam01", Valid, 0, kCparam01},
      {"cparam02", Valid, 0, kCparam02},
      {"regescrt", Valid, 0, kRegescrt},
      {"sdp01", Either, 0, WithSdp(kSdp01)},
      // RFC 3261 section 8.1.1.8 makes Contact mandatory in an INVITE, and the dialog needs it; the 400 says so.
      {"inv2543", Either, 0, WithBody(kInv2543)},
  };
  // The span takes its size from the array, so a new row needs no count to be updated.
  return requests;
}
