// The words and codec levels that every user of the library starts with.
#include "sdp/core/base_words.h"
#include "sdp/core/codec.h"
#include "sdp/core/values.h"

namespace sdp {
namespace {

// Fills the word tables and codec levels in one pass, from SdpRegBaseTokens down. Each step
// returns a code and SIP_TRY leaves at the first failure, so words registered before it stay in
// their tables. Tables are filled either with words that carry their own ids or with series, whose
// ids follow from the position of each word. The levels come after the words, and last of all the
// finished tables are compared with base_words::kAll.
uint32_t RegisterLineWords() {
  for (const BaseWords& vocabulary : base_words::kAll) SIP_TRY(RegisterWords(vocabulary.enTable, vocabulary.words));
  SIP_TRY(RegisterSeries(SdpTable::KeyMethod, {"clear", "base64", "uri", "prompt"}));
  return RegisterWords(SdpTable::Format,
                       {{"wb", format::kWb}, {"mc", format::kMc}, {"*", format::kAny}, {"$", format::kChoose}});
}

uint32_t RegisterAttributeWords() {
  // A series lists no ids, so the order here has to match the attr constants. A name inserted
  // before "ptime" would move it and the eleven names after it up by one.
  SIP_TRY(RegisterSeries(SdpTable::AttrName,
                         {"cat", "rtpmap", "keywds", "tool", "ptime", "recvonly", "sendrecv", "sendonly", "orient",
                          "type", "charset", "sdplang", "lang", "framerate", "quality", "fmtp"}));
  SIP_TRY(RegisterWords(SdpTable::AttrName, {{"maxptime", attr::kMaxptime},
                                             {"mid", attr::kMid},
                                             {"group", attr::kGroup},
                                             {"setup", attr::kSetup},
                                             {"connection", attr::kConnection},
                                             {"inactive", attr::kInactive},
                                             {"gpmd", attr::kGpmd},
                                             {"3gOoBTC", attr::k3gOoBtc},
                                             {"MGW_Identifier", attr::kMgwIdentifier}}));
  SIP_TRY(RegisterSeries(SdpTable::Orientation, {"portrait", "landscape", "seascape"}));
  SIP_TRY(RegisterSeries(SdpTable::ConferenceType, {"broadcast", "meeting", "moderated", "test", "H332"}));
  SIP_TRY(RegisterSeries(SdpTable::PacketTime, {"$"}));
  SIP_TRY(RegisterSeries(SdpTable::GroupSemantics, {"LS", "FID", "ANAT", "FEC"}));
  SIP_TRY(RegisterSeries(SdpTable::Setup, {"active", "passive", "actpass", "holdconn"}));
  return RegisterSeries(SdpTable::Connection, {"new", "existing"});
}

uint32_t RegisterEncodings() {
  using namespace encoding;
  // Ids count up from kTelephoneEvent: "PCMU", the nineteenth word, gets kTelephoneEvent + 18.
  // Case is ignored, so "pcmu" in a body finds the same entry.
  SIP_TRY(RegisterSeries(SdpTable::Encoding,
                         {"telephone-event",
                          "tone",
                          "mpa-robust",
                          "mp3",
                          "DIV4",
                          "G722",
                          "G723",
                          "G726-16",
                          "G726-24",
                          "G726-32",
                          "G726-40",
                          "G728",
                          "G729",
                          "G729D",
                          "G729E",
                          "GSM",
                          "GSM-EFR",
                          "PCMA",
                          "PCMU",
                          "LPC",
                          "L16",
                          "QCELP",
                          "CN",
                          "MPA",
                          "L8",
                          "RED",
                          "VDVI",
                          "CelB",
                          "JPEG",
                          "nv"},
                         SdpCase::Ignore, kTelephoneEvent));
  // A series of its own, as its ids start again at kDsrEs202050 whatever the length of the one
  // above; "dsr-es202212" is two past that.
  SIP_TRY(RegisterSeries(SdpTable::Encoding, {"dsr-es202050", "dsr-es202211", "dsr-es202212"}, SdpCase::Ignore,
                         kDsrEs202050));
  SIP_TRY(RegisterSeries(SdpTable::Encoding, {"BMPEG", "H224", "X-EVRC-QZ", "X-Q8K-QZ", "X-Q13K-QZ"}, SdpCase::Ignore,
                         kBmpeg));
  // The last two belong to the ATM vocabulary, but ordinary calls use them too.
  return RegisterWords(SdpTable::Encoding,
                       {{"-", kDash}, {"CLEARMODE", kClearmode}, {"X-G729a", kXG729a}, {"X-G7231-H", kXG7231H}});
}

uint32_t CreateLevels() {
  // The levels have to exist before RegisterLine, which files a codec under the level that LevelOf
  // picks for its line.
  for (const SdpLevel level : {SdpLevel::Session, SdpLevel::Media, SdpLevel::Attr, SdpLevel::Fmtp, SdpLevel::Gpmd}) {
    SIP_TRY(SdpCreateCodecLevel(level, true));
  }
  // The adaptors cast the untyped record to the type in the function's signature, so the compiler
  // cannot notice a codec registered for a line that holds another record.
  SIP_TRY(RegisterLine(SdpLine::Version, Decoder<SdpDecodeVersion>, Encoder<SdpEncodeVersion>));
  return RegisterLine(SdpLine::Info, Decoder<SdpDecodeTextLine>, Encoder<SdpEncodeStr>);
}

}  // namespace
}  // namespace sdp

uint32_t SdpRegBaseTokens() {
  SIP_TRY(sdp::RegisterLineWords());
  SIP_TRY(sdp::RegisterAttributeWords());
  SIP_TRY(sdp::RegisterEncodings());
  SIP_TRY(sdp::CreateLevels());
  // Taken only once every table is filled, from the same kAll that RegisterLineWords registered.
  // It tells whether the tables give those words the ids that the line readers assume when they
  // take short words directly. After a failed step it is not reached.
  sdp::gShortWordsHold = sdp::TablesGiveIds(sdp::base_words::kAll);
  return kSdpOk;
}
