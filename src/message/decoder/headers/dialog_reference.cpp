// The headers that name another dialog: Replaces (RFC 3891) and Join (RFC 3911).
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

constexpr std::string_view kEarlyOnly = "early-only";

constexpr Forms kCallIdValue{nullptr, false, MatchCallId};

// Any word character that no token has may open a quoted value, though only a double quote closes it.
size_t MatchLooselyQuoted(std::string_view text) {
  const char first = ByteAt(text, 0);
  const size_t body = kWord.Has(first) && !kToken.Has(first) ? MatchQuotedBody(From(text, 1)) : 0;
  return body != 0 ? 1 + body : 0;
}

constexpr GenericRules kOtherParams = {{&kToken, false, MatchLooselyQuoted}};

constexpr Param<SipReplaces> kParams[] = {
    {"to-tag", TextOnce<&SipReplaces::pstrToTag, kCallIdValue>},
    {"from-tag", TextOnce<&SipReplaces::pstrFromTag, kCallIdValue>},
    {kEarlyOnly, Sets<&SipReplaces::bEarlyOnly, true>, ParamForm::Name},
};

}  // namespace

// callid *(";" param)
bool SipDecodeReplaces(Cursor& in, SipReplaces& out) {
  std::string_view text;
  if (!in.Value(kCallIdValue, text)) return false;
  if (SipParseIsNameEqualNoCase(kEarlyOnly, text)) return in.Fail();
  if (!in.Store(text, out.stCallId.strCallId)) return false;
  while (in.Separator(';')) {
    if (!in.Value({&kWord}, text)) return false;
    const Param<SipReplaces>* const param = FindParam<SipReplaces>(in, kParams, text);
    if (!(param != nullptr ? param->fnRead(in, out) : ReadGenericParam(in, text, out.pParams, kOtherParams)))
      return false;
  }
  return in.End();
}

// As Replaces, but early-only has no field and becomes the last parameter.
bool SipDecodeJoin(Cursor& in, SipJoin& out) {
  SipReplaces dialog{};
  const bool read = SipDecodeReplaces(in, dialog);
  out = {dialog.stCallId, dialog.pstrFromTag, dialog.pstrToTag, dialog.pParams};
  return read && (!dialog.bEarlyOnly || SipParseAddGenericParam(in, out.pParams, kEarlyOnly) != nullptr);
}

}  // namespace decoder
