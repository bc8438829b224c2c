// What the dialog layer reads from a message. Each gives an empty value for what the message lacks.
#pragma once

#include <optional>
#include <string_view>

#include "message/model/message.h"
#include "ua/dialog/types.h"

namespace ua {

inline std::string_view TagOf(const SipNameAddr* party) { return party != nullptr ? party->strTag.View() : ""; }
inline std::string_view CallIdOf(const SipMsg& msg) { return msg.pCallID ? msg.pCallID->strCallId.View() : ""; }
inline uint32_t SequenceOf(const SipMsg& msg) { return msg.pCseq != nullptr ? msg.pCseq->iSequence : kSipCSeqNotSet; }
inline SipContact* ContactOf(const SipMsg& msg) { return SipDsmGetTopHdrItemFromMsg<SipHdrId::Contact>(msg); }
inline SipRouteList* RecordRouteOf(const SipMsg& msg) { return SipDsmGetHdrFromMsg<SipHdrId::RecordRoute>(msg); }
inline const SipAddrSpec& RequestUriOf(const SipMsg& request) { return request.firstLine.requestLine.requestUri; }
inline bool IsSet(const SipAddrSpec& uri) { return uri.iURISchemeType != SipUriScheme::None && uri.pValue != nullptr; }

inline std::string_view BranchOf(const SipMsg& msg) {
  const SipVia* top = SipFirstItem(msg.pViaList);
  return top != nullptr ? top->strBranch.View() : "";
}

inline bool HasBranch(const SipMsg& msg, const SipString* branch) { return branch && branch->View() == BranchOf(msg); }

// Nothing for a method that creates no dialog.
constexpr std::optional<DialogCreator> CreatorOf(SipMethodType method) {
  switch (method) {
    case SipMethodType::Invite: return DialogCreator::Invite;
    case SipMethodType::Subscribe: return DialogCreator::Subscribe;
    case SipMethodType::Refer: return DialogCreator::Refer;
    default: return std::nullopt;
  }
}

constexpr DialogUserType UserOf(DialogCreator creator) {
  return creator == DialogCreator::Invite ? DialogUserType::Session : DialogUserType::Subscription;
}

// Whether the method's Contact changes a target.
constexpr bool IsTargetRefresh(SipMethodType method) {
  return CreatorOf(method) || method == SipMethodType::Update || method == SipMethodType::Notify;
}

}  // namespace ua
