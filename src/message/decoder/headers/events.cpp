// Subscriptions and publications: Event, Allow-Events, Subscription-State (RFC 3265), Refer-Sub (RFC 4488) and the
// entity tags (RFC 3903).
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// Event names are compared byte by byte.
template <typename Kind>
bool ReadEventName(Cursor& in, Kind& kind, SipString*& otherText) {
  std::string_view name;
  return in.Value(kDotlessValue, name) && StoreKeyword(in, name, kind, otherText, Case::Exact);
}

// package *("." template)
bool ReadEventType(Cursor& in, SipEventType& out) {
  if (!ReadEventName(in, out.iEventPackage, out.pstrEventPackage)) return false;
  while (in.Separator('.')) {
    SipEventTemplate* const item = SipParseAppendListItem(in, out);
    if (item == nullptr || !ReadEventName(in, item->iTemplate, item->pstrTemplate)) return false;
  }
  return true;
}

constexpr Param<SipEvent> kEventParams[] = {{"id", TextOnce<&SipEvent::pstrId, kDotlessValue>}};

bool ReadReason(Cursor& in, SipSubscriptionState& out) {
  return in.NewIfAbsent(out.pReason) &&
         ReadKeywordOnce(in, SipSubReasonType::None, out.pReason->iReason, out.pReason->pstrReason);
}

constexpr Param<SipSubscriptionState> kStateParams[] = {
    {"expires", NumberOnce<&SipSubscriptionState::ulExpires>},
    {"reason", ReadReason},
    {"retry-after", NumberOnce<&SipSubscriptionState::ulRetryAfter>},
};

// What is left of a value, up to its end.
void SkipValue(Cursor& in) {
  constexpr CharSet kUnbroken = kInLine - " \t";
  while (!in.AtValueEnd() && !in.Run(kUnbroken).empty()) {
  }
}

}  // namespace

// event-type *(";" param)
bool SipDecodeEvent(Cursor& in, SipEvent& out) {
  return ReadEventType(in, out.stEventType) && ReadParams(in, kEventParams, out, out.pParams) && in.End();
}

bool SipDecodeAllowEvents(Cursor& in, SipEventTypeList& out) { return ReadList(in, out, ReadEventType); }

// state *(";" param). A parameter that cannot be read ends the reading but keeps the state and what came before it:
// the state is what a subscriber must know, and a NOTIFY that ends a subscription ends it however it words the rest.
bool SipDecodeSubscriptionState(Cursor& in, SipSubscriptionState& out) {
  out.ulExpires = out.ulRetryAfter = kSipNullU32;
  if (!ReadKeyword(in, out.iSubState, out.pstrSubState)) return false;
  if (ReadParams(in, kStateParams, out, out.pParams) && in.End()) return true;
  if (in.Code() == kSipNoMemory) return false;
  in.Recode(kSipOk);
  SkipValue(in);
  return in.End();
}

// ("true" / "false") *(";" generic-param)
bool SipDecodeReferSub(Cursor& in, SipReferSub& out) {
  out.bReferSub = kSipNullU32;
  std::string_view value;
  if (!in.Token(value)) return false;
  const bool wanted = SipParseIsNameEqualNoCase("true", value);
  if (!wanted && !SipParseIsNameEqualNoCase("false", value)) return in.Fail();
  out.bReferSub = wanted ? 1 : 0;
  return ReadGenericParams(in, out.pParams) && in.End();
}

bool SipDecodeSipIfMatch(Cursor& in, SipEntityTag& out) { return in.Read(kTokenValue, out.strEntityTag) && in.End(); }

}  // namespace decoder
