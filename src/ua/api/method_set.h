// Sets of methods, for the tables of rules.
#pragma once

#include <cstdint>

#include "message/model/tokens.h"

namespace ua {

// One bit for each method, at the position of its number in SipMethodType, so that membership is
// tested with a single AND. INVITE and ACK together are kInvite | kAck, with two bits set.
struct MethodSet {
  uint32_t ulBits = 0;

  // An invalid method gives the empty set. The check comes before the shift, which is undefined
  // for 32 or more.
  static constexpr MethodSet Of(SipMethodType method) {
    return {SipIsValidMethod(method) ? 1U << static_cast<uint32_t>(method) : 0};
  }
  // False for an invalid method even in kAll, since the set it is compared with is empty.
  constexpr bool Has(SipMethodType method) const { return (ulBits & Of(method).ulBits) != 0; }
  constexpr MethodSet operator|(MethodSet other) const { return {ulBits | other.ulBits}; }
  constexpr MethodSet operator-(MethodSet other) const { return {ulBits & ~other.ulBits}; }
};

namespace methods {

constexpr MethodSet kNone;
// Holds all 32 bits, including those of no method, so AllBut also covers a method that has no
// constant here.
constexpr MethodSet kAll{UINT32_MAX};
constexpr MethodSet kExtension = MethodSet::Of(SipMethodType::Extension);
constexpr MethodSet kInvite = MethodSet::Of(SipMethodType::Invite);
constexpr MethodSet kAck = MethodSet::Of(SipMethodType::Ack);
constexpr MethodSet kOptions = MethodSet::Of(SipMethodType::Options);
constexpr MethodSet kBye = MethodSet::Of(SipMethodType::Bye);
constexpr MethodSet kCancel = MethodSet::Of(SipMethodType::Cancel);
constexpr MethodSet kRegister = MethodSet::Of(SipMethodType::Register);
constexpr MethodSet kInfo = MethodSet::Of(SipMethodType::Info);
constexpr MethodSet kPrack = MethodSet::Of(SipMethodType::Prack);
constexpr MethodSet kSubscribe = MethodSet::Of(SipMethodType::Subscribe);
constexpr MethodSet kNotify = MethodSet::Of(SipMethodType::Notify);
constexpr MethodSet kUpdate = MethodSet::Of(SipMethodType::Update);
constexpr MethodSet kMessage = MethodSet::Of(SipMethodType::Message);
constexpr MethodSet kUnsubscribe = MethodSet::Of(SipMethodType::Unsubscribe);
constexpr MethodSet kRefer = MethodSet::Of(SipMethodType::Refer);
constexpr MethodSet kPublish = MethodSet::Of(SipMethodType::Publish);

constexpr MethodSet AllBut(MethodSet excepted) { return kAll - excepted; }

}  // namespace methods
}  // namespace ua
