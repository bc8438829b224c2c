// The messages that the transaction layer makes itself: error responses with their Warning, 100 and ACK.
#pragma once

#include <cstdint>
#include <optional>

#include "transaction/machine.h"

namespace txn {

enum class Warning : int32_t {
  None = -1,
  InternalError,
  TerminatedByUser,
  UserSilent,
  NetworkSilent,
  ServerUnavailable,
  TransportError,
  PeerSilent,
  Rejected,
  MergedRequest,
};

// The place that made a response, which its Warning tells the peer.
struct Origin {
  uint32_t ulFileId;
  uint32_t ulLine;
};
#define TXN_HERE \
  txn::Origin { kLogFileId, __LINE__ }

struct Diagnosis {
  Warning enText = Warning::None;
  Origin stOrigin = {};
  uint32_t ulCode = 0;
  std::optional<Position> position;
};

// Adds nothing for Warning::None.
uint32_t SipTxnSetAndAppendWarningHdr(uint16_t txnCxtId, const TptAddr& local, const Diagnosis& diagnosis,
                                      SipMsg& response, SipRefString* asd);

// Answers the request through its server transaction, as if the TU had. The transaction may have ended afterwards.
uint32_t SipTxnSendStatefulRespToPeer(Block& block, int32_t status, const Diagnosis& diagnosis = {},
                                      SipRefString* asd = nullptr);
// Answers a request that no transaction took; anything but a request other than ACK is left alone. `network` is as
// received. With `retryAfter`, the response asks the peer to wait that many seconds.
void SipTxnSendStatelessRespToPeer(uint16_t txnCxtId, const SipMsg& request, const TptNwInfo& network, int32_t status,
                                   const Diagnosis& diagnosis, SipRefString* asd,
                                   std::optional<uint32_t> retryAfter = std::nullopt);

// A failure to send it is of no consequence.
void SendOwnTrying(Block& block);

// RFC 3261 section 17.1.1.3.
uint32_t SipTxnCreateAndSendAckFor300to699Resp(Block& block, const SipMsg& response);

// Sets the transport of the top Via, and its port to that of `source` if there is one.
uint32_t SipTxnSetTopViaTptAndPort(SipMsg& target, const SipMsg* source, SipTransportType transport);

}  // namespace txn
