// Gives arbitrary bytes to every reader of notification bodies, and to the inflater. A multipart body has the boundary
// "b".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/bringup/porting_table.h"
#include "app/subscription/bodies/dialog_info.h"
#include "app/subscription/bodies/gzip.h"
#include "app/subscription/bodies/presence.h"
#include "app/subscription/bodies/reginfo.h"
#include "app/subscription/bodies/text_bodies.h"
#include "app/subscription/bodies/yeb.h"
#include "message/decoder/decoder.h"
#include "platform/crypto/base64.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Each size is deduced from the array's type, so the search stays inside the field. A char[4] that
// holds four letters and no terminator fails the check.
template <size_t... Sizes>
void CheckTerminated(const char (&... texts)[Sizes]) {
  (Check(std::memchr(texts, '\0', Sizes) != nullptr), ...);
}

void ReadXml(std::string_view body) {
  // The three readers share this list, so the later ones start with whatever the earlier ones left
  // in it.
  SipPresenceList list;
  sipSubProcessPresenceXmlBody(body, list);
  sipSubProcessPresenceXmlMultiPartBody(body, "b", list);
  sipSubProcessMultiPidfXmlBody(body, list);
  // Contacts and details are parallel lists, so whatever the readers did, neither may be longer
  // than the other.
  Check(list.astContacts.size() == list.astDetails.size());
  for (const SipPresenceContact& contact : list.astContacts) CheckTerminated(contact.aszAccount);
  for (const SipPresenceDetails& details : list.astDetails) CheckTerminated(details.aszName, details.aszMobile);

  uint32_t version = 0;
  SipPresenceContact party{};
  sipSubProcessDialogXmlBody(body, version, party);
  SipReginfoContact contact;
  sipXmlReadReginfo(body, {"sip:ann@example.test", "sip:ann@127.0.0.1"}, version, contact);
}

void ReadLines(std::string_view body) {
  SipMsgSummary summary{};
  uint32_t count = 0;
  SipProcessSimpleMsgBody(body, summary, count);
  Check(count <= SIP_D_MAX_MSG_SUMMARY);
  SipProcessCallCompletionBody(body);
  // This reader must give a nonzero result for any text, even an empty or malformed one.
  Check(SipProcessSipfragBody(body) != 0U);
}

void ReadBytes(std::string_view bytes) {
  SipYebOnlineList list;
  sipSubProcessQZYebOnlineBody(bytes, list);
  // A contact must cost at least one byte of input: 10 bytes may not yield 11 contacts. This keeps
  // the list's memory in proportion to the body.
  Check(list.astContacts.size() <= bytes.size());
  SipEUANetAddr directory{};
  sipSubProcessQZYebNetAddrBody(bytes, directory);
  CheckTerminated(directory.acAddr, directory.acUserName, directory.acPassword, directory.acPath, directory.acExtra);
  sipSubProcessAuthTypeBody(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sipcfgRegisterSsp();
  return static_cast<int>(SipParseInit(&gSipSystemMemCp));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  ReadXml(body);
  ReadLines(body);
  ReadBytes(body);
  // Text that happens to be valid Base64 goes through the binary readers a second time, in its
  // decoded form.
  if (const std::optional<std::string> decoded = JOV_BASE64Decode(body)) ReadBytes(*decoded);
  if (const std::optional<std::string> inflated = sipSubDecodeGzip(body, body.size())) {
    // The output is bounded by the input's size: 100 compressed bytes may give at most 100 times
    // kSipGzipMostGrowth. Only then is the text given to the XML readers.
    Check(inflated->size() <= body.size() * kSipGzipMostGrowth);
    ReadXml(*inflated);
  }
  return 0;
}
