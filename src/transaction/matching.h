// Which kind of transaction a message belongs to, which event it is there, and whether it matches a given one
// (RFC 3261 sections 17.1.3 and 17.2.3). Nothing here changes a block.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "transaction/machine.h"

namespace txn {

uint32_t SipTxnGetTopViaBranch(const SipMsg& msg, std::string_view& branch);

uint32_t SipTxnGetTxnType(const SipMsg& msg, Source source, Type& type);
uint32_t SipTxnGetEventID(const SipMsg& msg, Source source, Event& event);

// A server transaction's sent-by alone, whatever the method: how a CANCEL finds the request that it cancels (RFC 3261
// section 9.2).
uint32_t SipTxnMatchSentBy(Block& block, const SipMsg& received);
// The first of the blocks that the message matches.
uint32_t SipTxnFirstMatching(uint16_t txnCxtId, const SipMsg& received, std::span<const uint32_t> txnObjIds,
                             Matcher match, Block*& out);
// The first of the RFC 2543 transactions of one Call-ID that the message matches.
uint32_t SipTxnGetTxnBlkFrmListFor2543(uint16_t txnCxtId, const SipMsg& received, std::span<const uint32_t> txnObjIds,
                                       Block*& out);

// The method of the transaction's request, which a block knows even after it has let go of the request.
const SipMethod* MethodOf(Block& block);

// Whether the users and addresses of a received message are the transaction's. Always true unless the soft
// configuration asks for the check.
bool PassesStrictUserCheck(const Block& block, const SipMsg& received, const TptNwInfo& network);

}  // namespace txn
