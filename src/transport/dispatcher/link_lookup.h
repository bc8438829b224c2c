// Finds the link that reaches a peer, or opens one.
#pragma once

#include <cstdint>

#include "transport/dispatcher/link_event.h"

// For the host's thread, before it builds a message that must name its link's port. Finds or opens the TCP or TLS
// link that `local`'s transport asks for and writes that port into `local`. `link` may be null. A TLS link qualifies
// only where it proves the peer that `peer` names.
uint32_t SipTptDGetTCPLocalPort(TptAddr& local, const TptAddr& remote, TptDLink* link, const TptDTlsPeer& peer);

namespace tptd {

enum class LinkCondition { Unusable, Connecting, Ready };

}  // namespace tptd

// From any thread.
tptd::LinkCondition siptptdIsGoodTcpLink(const TptDLink& link, bool isTls);

// The rest needs the dispatcher's mutex.

// `link` is the one to prefer, if it names any, and becomes the one to use; `local` gets its port. A new link is
// known to the link manager on return.
uint32_t TptDFindOrCreatTcpLink(TptDLink& link, TptAddr& local, const TptAddr& remote, const TptDTlsPeer& peer);
uint32_t TptDFindOrCreatSctpLink(TptDLink& link, const TptAddr& local, const TptAddr& remote);
