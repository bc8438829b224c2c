/*
 * Applies a list of parameters, already split into names and values, to a SipUri.
 * SipParseApplyUriParams passes the items in order to Apply, which picks a handler from
 * kLateParams or copies an unknown parameter into the URI's generic list. The handlers overwrite
 * what an earlier parameter of that name has set, so they release old content before they store
 * new. The first failure stops the walk, and what was applied before it stays in the URI.
 */
#include "message/decoder/uri/late_params.h"

#include <algorithm>

#include "message/decoder/lexer/build.h"
#include "message/decoder/uri/host_port.h"
#include "platform/util/scope_guard.h"

namespace decoder {
namespace {

template <typename Record>
bool ReplaceKeyword(Cursor& in, std::string_view value, Record*& record) {
  if (value.empty()) return in.FailWith(kSipFailure);
  // The result is ignored on purpose of the flow here: a repeat goes on and replaces the record's
  // content.
  in.IsFirst(record != nullptr);
  if (!in.NewIfAbsent(record)) return false;
  // The binding goes by position, so a record needs exactly two members, the keyword first and its
  // text second.
  auto& [kind, otherText] = *record;
  SipSmFreeString(in.MemCp(), otherText);
  return StoreKeyword(in, value, kind, otherText);
}

bool ApplyTransport(Cursor& in, std::string_view value, SipUri& uri) {
  return ReplaceKeyword(in, value, uri.pTransport);
}

bool ApplyUser(Cursor& in, std::string_view value, SipUri& uri) { return ReplaceKeyword(in, value, uri.pUser); }

// PUBLISH counts as an extension method here.
bool ApplyMethod(Cursor& in, std::string_view value, SipUri& uri) {
  if (!ReplaceKeyword(in, value, uri.pMethod)) return false;
  if (uri.pMethod->iMethodType != SipMethodType::Publish) return true;
  // The type changes after the keyword lookup, and the name is then stored as text, because an
  // extension method is told by its text.
  uri.pMethod->iMethodType = SipMethodType::Extension;
  return in.Store(value, uri.pMethod->pstrMethodType);
}

bool ApplyTtl(Cursor& in, std::string_view value, SipUri& uri) {
  in.IsFirst(uri.usTtl != kSipNullU16);
  if (value.empty() || !kDigit.Covers(value)) return in.FailWith(kSipFailure);
  // A number above 255 is accepted but changes nothing: "64" sets 64, while "300" keeps the value
  // from before.
  uri.usTtl = static_cast<uint16_t>(BoundedNumber(value, UINT8_MAX).value_or(uri.usTtl));
  return true;
}

bool ApplyMaddr(Cursor& in, std::string_view value, SipUri& uri) {
  in.IsFirst(uri.pMaddr != nullptr);
  if (!in.NewIfAbsent(uri.pMaddr)) return false;
  // The record is reused for a repeat, so its old content is released before the decoder writes
  // into it.
  SipDsmFreeHostPortContent(in.MemCp(), *uri.pMaddr);
  if (!SipDecodeHostPort(in, value, *uri.pMaddr)) return in.Recode(kSipFailure);
  // The host decoder also succeeds on text without a host, so that case is refused here.
  return uri.pMaddr->stHost.iHostType != SipHostType::None || in.FailWith(kSipFailure);
}

bool ApplyLr(Cursor& in, std::string_view /*value*/, SipUri& uri) {
  in.IsFirst(uri.usLr != 0);
  uri.usLr = 1;
  return true;
}

struct LateParam {
  std::string_view name;
  bool (*fnApply)(Cursor& in, std::string_view value, SipUri& uri);
};

constexpr LateParam kLateParams[] = {
    {"transport", ApplyTransport}, {"user", ApplyUser}, {"method", ApplyMethod}, {"ttl", ApplyTtl},
    {"maddr", ApplyMaddr},         {"lr", ApplyLr},
};

bool Apply(Cursor& in, const SipNameValue& param, SipUri& uri) {
  for (const LateParam& known : kLateParams) {
    if (SipParseIsNameEqualNoCase(known.name, param.strName)) return known.fnApply(in, param.strValue, uri);
  }
  // Unlike the known parameters, a repeated unknown one is added again and replaces nothing.
  return SipParseAddGenericParamCopy(in, uri.pUriParams, param.strName, param.strValue);
}

}  // namespace

bool SipParseApplyUriParams(Cursor& in, SipUri& uri, SipGenericParamList*& params) {
  // Runs on each way out, also after a failure, and only once the walk below has finished reading
  // the items.
  const ScopeGuard empty([&] { SipDsmFreeGenericParamList(in.MemCp(), params); });
  const auto items = SipItems(params);
  return std::all_of(items.begin(), items.end(), [&](const SipNameValue* param) { return Apply(in, *param, uri); });
}

}  // namespace decoder
