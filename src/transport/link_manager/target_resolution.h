// Turns the host of a request's target, or of a response's top Via, into the addresses that the message is sent with
// (RFC 3263). Host's thread only.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"

constexpr uint32_t kSipHllmResolved = 0;
constexpr uint32_t kSipHllmPending = 1;  // The result function is called later, once, unless the query is cancelled.
constexpr uint32_t kSipHllmFailed = 2;

// Who asks. With the context and object id it names a waiting caller.
enum class SipHllmCaller : uint16_t { Dialog = 1, OutOfDialog = 2, Transport = 6 };

// Travels with a query and comes back with its result. Every pointer is the caller's, may be null, and must stay
// valid until the result or the cancellation. The link manager writes only the local port, into two of them.
struct SipHllmAuxData {
  const SipNameAddr* pstLocal;
  SipAddrSpec* pstLocalTarget;  // A sip or sips URI gets the local port.
  const SipViaList* pstVia;
  SipHostPort* pstSentBy;  // Gets the local port.
  SipRefString* hdlAsd;    // In a result: the query's handle, borrowed, unless the caller gave one here.
};

// `result` is kSipHllmResolved or kSipHllmFailed.
using SipHllmTgmResultFn = void (*)(uint16_t cxtId, uint32_t objId, uint32_t timeStamp, uint32_t result,
                                    uint32_t queryIdx, const TptNwInfo& network, SipHllmAuxData& aux);

// The object that wants a target. It has one query at a time: a new one cancels the one before.
struct SipHllmRequester {
  SipHllmCaller enCaller;
  uint16_t usCxtId;
  uint32_t ulObjId;
  uint32_t ulTimeStamp;  // Only handed back.
  SipHllmTgmResultFn pfnResult;
  SipRefString* hdlAsd;  // Borrowed; may be null.
};

// A query index is (DNS control block << 16) | address index. Callers keep it to ask for the next address. It is
// kSipNullU32 for a literal address, and this while a query is pending.
constexpr uint32_t kSipHllmQueryIdxPending = 0xFFFFFFFE;

// The target of a request: the line's server when the ASD is that of a registered line, else the host of `target`.
// With `nextAddress`, the one after `previousQueryIdx`; a name gives at most four, and a literal address only itself.
// `network` is read, and filled when the result is kSipHllmResolved; for TCP and TLS that opens the link.
uint32_t SipHllmResolveRemoteTarget(const SipHllmRequester& requester, const SipAddrSpec& target,
                                    uint32_t previousQueryIdx, bool nextAddress, uint32_t& queryIdx, TptNwInfo& network,
                                    SipHllmAuxData& aux);

// The target of a response (RFC 3263 section 5). `queryIdx` names the address to use, kSipNullU32 for the first, and
// becomes that of the one after it.
uint32_t SipHllmResolveVia(const SipHllmRequester& requester, const SipVia& via, uint32_t& queryIdx, TptNwInfo& network,
                           SipHllmAuxData& aux);

// Drops the object's pending query, if it has one, even when the result is already on its way through the host.
// Call it before freeing what the query's auxiliary data points to.
void SipHllmCancelResolve(SipHllmCaller caller, uint16_t cxtId, uint32_t objId);

namespace hllm {

// Sets the Contact port of one of the application's managers.
using UpdateContactPortFn = void (*)(uint32_t managerId, uint16_t port);

void CancelAllResolutions();

}  // namespace hllm

void SipHllmRegUpdateContactPortFn(hllm::UpdateContactPortFn function);
