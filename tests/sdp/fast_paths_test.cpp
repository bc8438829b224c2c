// The codec's fast paths against its plain ones: random bodies, made by changing bodies that take most lines and
// codecs in a few places, decode alike both ways, and what decodes is written alike both ways, into outputs of every
// size around the text's.
#include <array>
#include <random>
#include <string>

#include "fixture.h"
#include "rich_body.h"
#include "sdp/core/fast_paths.h"

namespace {

constexpr std::string_view kOffer = R"(v=0
o=ada 3970381204 3970381205 IN IP4 127.0.0.1
s=-
c=IN IP4 127.0.0.1
b=AS:1920
t=0 0
m=audio 41000 RTP/AVP 9 0 8 18 101
a=rtpmap:9 G722/8000
a=rtpmap:0 PCMU/8000
a=rtpmap:8 PCMA/8000
a=rtpmap:18 G729/8000
a=fmtp:18 annexb=no
a=rtpmap:101 telephone-event/8000
a=fmtp:101 0-15,32,36
a=ptime:20
a=sendrecv
m=video 41002 RTP/AVP 106
b=AS:1856
a=rtpmap:106 H264/90000
a=fmtp:106 profile-level-id=42801f;packetization-mode=1;max-mbps=108000;max-fs=3600
a=rtcp-fb:106 nack pli
a=rtcp-fb:106 ccm fir
a=x-longer-than-sixteen:value
a=content:main
a=sendrecv
)";

// What a change puts in: the delimiters and words that steer the readers, and numbers at the bounds of the writers.
constexpr std::string_view kPieces[] = {
    " ",
    "/",
    ":",
    ";",
    "=",
    ",",
    "-",
    "\t",
    "\n",
    "\r",
    "0",
    "9",
    "99",
    "100",
    "9999",
    "10000",
    "999999",
    "4294967295",
    "65536",
    "4294967296",
    "a=",
    "m=",
    "b=",
    "c=",
    "rtpmap:",
    "fmtp:",
    "PCMU",
    "pcmu",
    "G729",
    "annexb=",
    "mode=",
    "telephone-event",
    "packetization-mode=",
    "IN IP4 ",
    "RTP/AVP",
    "x-",
    "sendrecv",
    "rtcp-fb:",
    "nack",
    "ccm",
    "trr-int",
    "*",
};

std::string Changed(std::string body, std::mt19937& random) {
  std::uniform_int_distribution<int> changes(1, 3);
  for (int count = changes(random); count > 0 && !body.empty(); --count) {
    const size_t at = std::uniform_int_distribution<size_t>(0, body.size() - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0: body.erase(at, std::uniform_int_distribution<size_t>(1, 8)(random)); break;
      case 1: body.insert(at, kPieces[std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(random)]); break;
      case 2: body[at] = static_cast<char>(std::uniform_int_distribution<int>(' ', '~')(random)); break;
      default: {
        const size_t start = body.rfind('\n', at) + 1;  // A whole line, written again behind itself.
        const size_t end = body.find('\n', at);
        body.insert(end == std::string::npos ? body.size() : end + 1, body.substr(start, end - start + 1));
      }
    }
  }
  return body;
}

class SdpFastPaths : public SdpTest {
 protected:
  void TearDown() override {
    sdp::gFastPaths = true;
    SdpTest::TearDown();
  }

  uint32_t DecodeWith(bool fast, std::string_view body, SdpPduSetPtr& decoded) {
    sdp::gFastPaths = fast;
    return library->Decode(body, decoded);
  }

  std::string EncodeWith(bool fast, SdpPduSet& decoded, uint16_t capacity) {
    sdp::gFastPaths = fast;
    std::string text;
    const uint32_t result = library->Encode(decoded, text, capacity);
    return result == kSdpOk ? text : Failure(result);
  }
};

TEST_F(SdpFastPaths, GiveWhatThePlainPathsGiveOnRandomBodies) {
  constexpr int kBodies = 4000;
  constexpr int kCapacityReach = 8;
  const std::array seeds = {Crlf(kOffer), Crlf(kRichBody)};
  std::mt19937 random(20261229);
  int decodedBoth = 0;
  for (int i = 0; i < kBodies; ++i) {
    const std::string body = Changed(seeds[i % seeds.size()], random);
    SCOPED_TRACE(body);
    SdpPduSetPtr fast;
    SdpPduSetPtr plain;
    const uint32_t fastResult = DecodeWith(true, body, fast);
    ASSERT_EQ(fastResult, DecodeWith(false, body, plain));
    if (fastResult != kSdpOk) continue;
    ++decodedBoth;
    const std::string written = EncodeWith(false, *plain, UINT16_MAX);
    ASSERT_EQ(EncodeWith(true, *fast, UINT16_MAX), written);
    ASSERT_EQ(EncodeWith(true, *plain, UINT16_MAX), written);
    const int size = static_cast<int>(written.size());
    const auto capacity = static_cast<uint16_t>(
        std::max(1, size + std::uniform_int_distribution<int>(-kCapacityReach, kCapacityReach)(random)));
    ASSERT_EQ(EncodeWith(true, *fast, capacity), EncodeWith(false, *fast, capacity)) << capacity;
  }
  EXPECT_GT(decodedBoth, kBodies / 2);  // Most changes leave a body that decodes, so that the writers are compared.
}

}  // namespace
