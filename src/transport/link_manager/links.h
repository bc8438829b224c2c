// The link manager's record of every TCP and TLS link, with its idle and keep-alive timers. The host's, the
// dispatcher's and the tick thread all come here; the table's lock is never held across a call out.
#pragma once

#include <cstdint>

#include "transport/dispatcher/link_event.h"

struct TlsContext;

// Called on the dispatcher's thread, or the host's, when a link goes down that the stack did not delete itself.
using SipHllmLinkUnEstablishFn = void (*)(uint32_t appConnId, uint32_t linkTimeStamp);
void SipHllmRegLinkUnEstablishFn(SipHllmLinkUnEstablishFn function);
// Called on the host's thread: whether a registration or a dialog uses the link.
using SipHllmLinkInUseFn = bool (*)(uint32_t appConnId, uint32_t linkTimeStamp);
void SipHllmRegLinkInUseFn(SipHllmLinkInUseFn function);
// On the host's thread, once the layers above have handled a message that the link brought.
void SipHllmUpdateLinkUse(uint32_t appConnId, uint32_t linkTimeStamp);

// For the host's thread. The bulk deletes wait until the dispatcher has done each, and report no link as lost.
void SipHllmDelLinkAll();
void SipHllmDelAllTlsLink(bool isClient);
void SipHllmDelUnEstablishLink();
// The links that were accepted on that listener.
void SipHllmDelAcceptedLinks(const TptAddr& listener);
// Deletes the link in five seconds, unless a send uses it again before.
uint32_t SipHllmDisconnect(uint32_t appConnId, uint32_t linkTimeStamp);

// For the dispatcher. The look-ups give kSipNullU32, None or null for a link that has no record.

// On LinkCreated and LinkAccepted it writes the new connection id into `event`.
uint32_t TptPConnectEventIndtoHllm(TptDConnEvent& event, SipHllmEvent code);
uint32_t SipHllmGetLinkId(uint32_t appConnId, uint32_t linkTimeStamp);
uint32_t SipHllmGetTptConnId(uint32_t linkId, uint32_t linkTimeStamp);
// What the link was opened or accepted as; that never changes.
SipTransportType SipHllmGetLinkTransport(const TptDLink& link);
// Whether it may carry a message aimed at `peer`. A TLS link does where the peer need not be checked; otherwise only
// one that we opened and that checked the peer against no host that the message would not take: one opened unchecked
// for a peer that has since turned out to be a line's server does not, nor one that took a certificate for another
// name, nor one that the peer opened.
bool SipHllmProvesPeer(const TptDLink& link, const TptDTlsPeer& peer);
// Whom a TLS link that we opened proved its peer to be, while it lives and for a while after it has gone; nobody for
// one that checked no peer. A link that replaces it is to prove the same.
TptDTlsPeer SipHllmPeerOfLink(const TptDLink& link);
// Valid while the dispatcher's mutex is held.
TlsContext* SipHllmGetTptTlsCtx(uint32_t appConnId);
void SipHllmLinkUpdateKeepAliveTimer(uint32_t appConnId);
void SipHllmLinkUpdateConnectPersistentTimer(uint32_t appConnId);
// The link has brought a whole message, which is on its way to the host's thread. An accepted link that brings none
// within 32 s of its start is closed.
void SipHllmLinkCarriedMessage(const TptDLink& link);
// One that it brought has been handled, or was lost on its way. From any thread; after SipHllmUpdateLinkUse on the
// host's.
void SipHllmLinkMessageGone(uint32_t appConnId, uint32_t linkTimeStamp);
// Its stream can no longer be framed: the link closes in 32 s, which leaves time to answer what it brought.
void SipHllmAbandonLink(const TptDLink& link);
void SipHllmOnLinkReUsed(uint32_t appConnId, uint32_t linkTimeStamp);

uint32_t SipHllmGetNumOfAllocConCb();

namespace hllm {

// Both run while no other thread of the transport comes here.
uint32_t CreateLinkTable(uint32_t maxLinks);
void DestroyLinkTable();

}  // namespace hllm
