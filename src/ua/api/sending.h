// Building the application's message on an existing connection, and handing it to the module that owns it.
#pragma once

#include <variant>

#include "ua/api/building/builder.h"
#include "ua/api/connection_check.h"
#include "ua/session/types.h"
#include "ua/subscription/entries.h"

namespace ua {

// The event for a session or for a subscription; a request outside dialogs needs none.
using UserEvent = std::variant<std::monostate, ssm::Event, SumEvent>;

// The arguments that the sending functions of the interface share.
struct Send {
  uint16_t usUaCxtId;
  SipSpConId ulSpConId;
  SipSuConId ulSuConId;
  uint32_t ulTxnId;  // The application's id of a request, or ours of the request being answered.
  SipMethodType enMethod;
  const SipAppMsg& stMsg;
};

// A request that starts a dialog, or needs none: it has From and To, and To has no tag unless `keepToTag`.
uint32_t BuildFirstRequest(const SipUaObj& ua, const SipAppMsg& source, SipMethodType method, BuiltMsg& out,
                           bool keepToTag = false);
// Whether a final response has the headers that its status calls for.
bool IsCompleteResponse(const SipUaObj& ua, const SipMsg& response);

// The status of an answer that could not be built.
constexpr int32_t kAnswerNotBuilt = 0;

// Refuses, with `refusal`, an answer that the application gave on the connection: `status` is its status, or
// kAnswerNotBuilt. A final answer is replaced at once by a plain 500 with a Warning, which ends the server
// transaction as any final answer would, so the peer does not wait for its timer; a provisional one leaves the
// request as it is, its final answer still to come. Returns `refusal`.
uint32_t RefuseAnswer(const Connection& connection, const Send& send, const UserEvent& event, int32_t status,
                      uint32_t refusal);

// The connection, of that type, for a request that neither makes nor ends one, or for its answer.
uint32_t FindConnectionForOtherRequest(const Send& send, SipUaCbType type, Connection& out);

}  // namespace ua

// `event` is of the connection's kind. A response must be final.
uint32_t SipUaApmCommonRequestReq(const ua::Connection& connection, const ua::Send& send, ua::UserEvent event);
uint32_t SipUaApmCommonRequestRsp(const ua::Connection& connection, const ua::Send& send, ua::UserEvent event);

// These find the connection, and the first two choose the event by its kind and the method.
uint32_t SipUaApmDlgUCommonReq(const ua::Send& send, const ua::Tally& tally = {});
uint32_t SipUaApmDlgUCommonRsp(const ua::Send& send, const ua::Tally& tally = {});
uint32_t SipUaApmDlgUBypassReq(const ua::Send& send, ua::UserEvent event, const ua::Tally& tally = {});
