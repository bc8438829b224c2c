// Decodes arbitrary text as a message, with its headers decoded at once and kept raw; reads every header, clones the
// message, encodes it, edits the text and decodes it again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/bringup/porting_table.h"
#include "message/decoder/decoder.h"
#include "message/decoder/encoded_message.h"
#include "message/model/header_operations.h"
#include "message/model/message_factory.h"
#include "support/decoder_input.h"

namespace {

constexpr SipHdrSet kNoHeader = {};

void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "The check at line %d failed.\n", line);
  std::abort();
}

uint32_t Decode(const SipHdrSet& mask, std::string_view text, MsgRef& msg) {
  SipParseResult result{};
  Check(SipDsmCreateMsg(msg.out()) == kSipOk);
  const uint32_t code = SipParseNwMsg(mask, Terminated(text), *msg, result);
  Check(result.ulConsumed <= text.size());
  return code;
}

// A message's buffer memory hides overruns and leaks from the sanitizer, so each value is decoded on the heap too.
void DecodeOnHeap(const SipMsg& raw) {
  for (const SipRawHdr* header : raw.NonDecodedHdrs()) {
    for (const SipString* line : header->Items()) {
      void* value = nullptr;
      void* copy = nullptr;
      SipParseDetail detail;
      const SipHdrId id = header->enHdrType;
      Check(SipDsmCreateHdr(id, &gSipSystemMemCp, value) == kSipOk);
      if (SipParseHeader(&gSipSystemMemCp, id, *line, value, detail) == kSipOk) {
        Check(SipDsmCloneHdr(id, &gSipSystemMemCp, value, copy) == kSipOk);
        Check(SipDsmCompareHdr(id, value, copy) == kSipOk);
        SipDsmFreeHdr(id, &gSipSystemMemCp, copy);
      }
      SipDsmFreeHdr(id, &gSipSystemMemCp, value);
    }
  }
}

void Edit(const SipRefString* text) {
  constexpr int32_t kPort = 5070;
  SipRefStringPtr edited;
  SipTptFindHdrInEncMsg(SipSmViewRefString(text), "Content-Length");
  SipTptSetViaTransportInEncMsg(&gSipSystemMemCp, text, SipTransportType::Sctp, edited.out());
  SipTptSetTopViaInEncMsg(&gSipSystemMemCp, text, SipTransportType::Tcp, edited.out(), kPort, {});
}

void Exercise(const SipHdrSet& mask, std::string_view text) {
  MsgRef msg;
  const uint32_t code = Decode(mask, text, msg);
  for (uint32_t id = 1; id <= kSipHdrCount; ++id) SipDsmGetHdrFromMsg(static_cast<SipHdrId>(id), *msg);
  DecodeOnHeap(*msg);
  if (code != kSipOk) return;

  MsgRef clone;
  SipRefStringPtr encoded;
  SipRefStringPtr encodedClone;
  Check(SipDsmCloneMsg(*msg, clone.out()) == kSipOk);
  // A few values that are accepted have no text, such as a History-Info index above INT32_MAX.
  if (SipEncSIPMsg(&gSipSystemMemCp, {}, *msg, encoded.out()) != kSipOk) return;
  Check(SipEncSIPMsg(&gSipSystemMemCp, {}, *clone, encodedClone.out()) == kSipOk);
  // A clone may order its headers differently.
  Check(SipSmGetLenFromRefString(encoded.get()) == SipSmGetLenFromRefString(encodedClone.get()));

  MsgRef again;
  Check(Decode(mask, SipSmViewRefString(encoded.get()), again) == kSipOk);
  Check(again->bRequest == msg->bRequest && again->iNoOfExtHdrs == msg->iNoOfExtHdrs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sipcfgRegisterSsp();
  return static_cast<int>(SipParseInit(&gSipSystemMemCp));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Exercise(kEveryHeader, text);
  Exercise(kNoHeader, text);

  SipRefStringPtr received;
  if (size != 0 &&
      SipSmCreateRefString(&gSipSystemMemCp, static_cast<uint32_t>(size), data, received.out()) == kSipOk) {
    Edit(received.get());
  }
  return 0;
}
