#include "ua/dialog/ended.h"

#include <algorithm>
#include <array>

#include "platform/os/clock.h"
#include "ua/dialog/message_facts.h"

namespace {

constexpr uint32_t kLifeInT1 = 64;  // RFC 3261 section 17.2.2: how long the peer's BYE may be repeated.
// Older ones are forgotten first, so that no peer can keep one; a dialog forgotten early only gets the 481 again.
constexpr size_t kRemembered = 64;

struct Ended {
  uint16_t usUaCxtId = 0;
  uint64_t ullKey = 0;
  uint64_t ullUntilMs = 0;
};

std::array<Ended, kRemembered> gEnded{};
size_t gNext = 0;

constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

// FNV-1a, with a step between the parts so that they cannot run into one another.
uint64_t Mix(uint64_t key, std::string_view part, bool anyCase) {
  for (const char byte : part) {
    const char folded = anyCase && byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    key = (key ^ static_cast<unsigned char>(folded)) * kFnvPrime;
  }
  return key * kFnvPrime;
}

// A Call-ID compares byte for byte, a tag in any case (RFC 3261 section 19.3).
uint64_t KeyOf(std::string_view callId, std::string_view localTag, std::string_view remoteTag) {
  return Mix(Mix(Mix(kFnvOffset, callId, false), localTag, true), remoteTag, true);
}

}  // namespace

void SipUaDlmNoteEndedDialog(const SipUaDlgCb& dialog) {
  if (!dialog.bOwnByeSent) return;
  const uint64_t life = uint64_t{kLifeInT1} * dialog.Ua().ulT1;
  gEnded[gNext] = {dialog.usUaCxtId, KeyOf(dialog.stCallId.View(), dialog.LocalTag(), dialog.RemoteTag()),
                   OsMonotonicMs() + life};
  gNext = (gNext + 1) % kRemembered;
}

bool SipUaDlmIsByeOfEndedDialog(const SipUaObj& ua, const SipMsg& request) {
  if (request.MethodType() != SipMethodType::Bye) return false;
  const uint64_t key = KeyOf(ua::CallIdOf(request), ua::TagOf(request.pTo), ua::TagOf(request.pFrom));
  const uint64_t now = OsMonotonicMs();
  return std::any_of(gEnded.begin(), gEnded.end(), [&](const Ended& ended) {
    return ended.usUaCxtId == ua.usUaCxtId && ended.ullKey == key && now < ended.ullUntilMs;
  });
}
