/*
 * Sends what a link could not send at once. ZantSendTask checks the link and hands a non-empty
 * store to Drain, which works oldest first: ZantSendDataFromBuff tries one message, SendRest
 * writes its remaining bytes, and Finish reports and removes it once it has left or waited too
 * long. Progress is noted in the store, so a half-written stream message resumes where it stopped.
 * A report to the user can delete the link, so code that goes on after one asks a LinkWatch first.
 * A requested shutdown waits for a run that finds nothing queued.
 */
#include "socket/io/send_task.h"

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/io/send_store.h"
#include "socket/io/socket_io.h"
#include "socket/link/transitions.h"
#include "socket/tli/tli.h"
#include "socket/tls/connect.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

// The request in ZantSendTask carries just ulSocketId, so the entries for the other identity
// fields stay empty.
constexpr IdentityRules kTaskRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"ulSocketId:%u;ZANT_MAX_SOCKET_NUM:%u.", {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::InvalidRecord,
    .stInUse = {"ulSocketId:%u, psSock->ulSocketId:%u.", {Shown::Id, Shown::RecordId}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};

// Pending leaves the message queued and open to the timeout check. Unsendable makes the caller
// return at once, as the user's callback may have deleted the link.
enum class Attempt { Sent, Pending, Unsendable };

// Unsigned subtraction carries the age across a wrap of the clock, less one: queued at 0xFFFFFFF0
// and checked at 5, the age is 21 - 1 = 20. An age equal to ulSendOverTime is not yet overdue, and
// kNone turns the limit off.
bool IsOverdue(const ZantSocketInfo& link, const ZantSendMsgInfo& info) {
  const uint32_t now = Now();
  const uint32_t age = now - info.ulInBufferTime - (now < info.ulInBufferTime ? 1 : 0);
  return link.ulSendOverTime != kNone && age > link.ulSendOverTime;
}

// In WaitSend, ZantSend still writes plain text, so the queue may drain then unless
// ucTlsAtOnceFlag is set.
bool MayDrain(const ZantSocketInfo& link) {
  const ZantTlsTcb& tls = link.sTlsTcb;
  return link.ulState == LinkState::Connected &&
         (!tls.ucTlsFlag || tls.MayWrite() || (tls.ucTlsState == TlsState::WaitSend && !link.ucTlsAtOnceFlag));
}

// The probe comes last, so the other cases skip it. With event readiness IsWritable is false, and
// a link that is neither SCTP nor asynchronous then sends only when the flag is set.
bool IsReadyToSend(const ZantSocketInfo& link, uint32_t flag) {
  return flag != 0 || link.ulTlProtocolType == Protocol::Sctp || link.ucBralSockMode == SocketMode::Asynchronous ||
         IsWritable(link);
}

void LogFailedWrite(const ZantSocketInfo& link, const QueuedMessage& message, uint32_t result) {
  if (message.enStore == Store::List) {
    ZANT_ERROR(Error::Failure,
               "Invoke function ZantSend failed, ulRetVal %u,ulSocketId %u, ulShrAssocId:%u, ulDataLen:%u, "
               "ulSendLen:%u,ulPayloadProtoId:%u, ulSendOverTime:%u.",
               result, link.ulSocketId, link.ulShrAssocId, message.sInfo.ulDataLen, message.ulSendedLen,
               link.ulPayloadProtoId, link.ulSendOverTime);
  } else {
    ZANT_ERROR(Error::Failure,
               "Invoke function ZantSend failed, ulRetVal %u,ulSocketId %u, ulShrAssocId:%u, ulDataLen:%u, "
               "ulPayloadProtoId:%u, ulSendOverTime:%u.",
               result, link.ulSocketId, link.ulShrAssocId, message.sInfo.ulDataLen, link.ulPayloadProtoId,
               link.ulSendOverTime);
  }
}

// Advances ulSendedLen in the caller's copy and then in the store. A TCP message of 1000 bytes
// with 400 sent offers 600; if 250 are taken, ulSendedLen becomes 650 and the attempt is Pending.
Attempt SendRest(ZantSocketInfo& link, QueuedMessage& message) {
  std::span<const uint8_t> data;
  if (ZantPickUpNakedSendData(link, message.sInfo.ulDataLen, message.pucData, data) != kSuccess) {
    return Attempt::Unsendable;
  }
  // In dynamic mode the callback gives the length anew on each attempt. If it is below what has
  // left already, subspan would be out of range.
  if (data.size() < message.ulSendedLen) {
    ZANT_ERROR(Error::BadPacketData, "Maybe:ulNakedLen:%zu < pTmpData->ulSendedLen:%u.", data.size(),
               message.ulSendedLen);
    return Attempt::Unsendable;
  }

  const std::span<const uint8_t> rest = data.subspan(message.ulSendedLen);
  uint32_t written = 0;
  if (const uint32_t result = ZantSend(link, rest, written); result != kSuccess) {
    // For an overdue message the caller logs the timeout instead.
    if (!IsOverdue(link, message.sInfo)) LogFailedWrite(link, message, result);
    return Attempt::Pending;
  }
  // A datagram leaves whole or is sent again.
  if (written == rest.size() || link.ulTlProtocolType == Protocol::Tcp) message.ulSendedLen += written;
  NoteBytesSent(link, message);
  return written == rest.size() ? Attempt::Sent : Attempt::Pending;
}

// The order matters. IsStreamMidMessage holds only for a Connected link, so it is asked before the
// link is marked down, and that happens before FinishOldest calls the user. Unestablish comes
// last, if the link has survived.
void Finish(ZantSocketInfo& link, const QueuedMessage& message, SendOutcome outcome, uint32_t reportedLen) {
  uint32_t& plainMsgNum = link.sTlsTcb.ulTlsPlainMsgNum;
  // The test for 0 keeps the unsigned count from wrapping.
  if (plainMsgNum != 0) plainMsgNum = message.enStore == Store::HugeHold ? 0 : plainMsgNum - 1;

  const bool broken = outcome == SendOutcome::TimedOut && IsStreamMidMessage(link, message.ulSendedLen);
  if (broken) MarkStreamBroken(link);
  const LinkWatch watch(link);
  FinishOldest(link, message, outcome, reportedLen);
  if (watch.IsAlive() && message.enStore != Store::HugeHold) CheckCongestionCease(link);
  if (watch.IsAlive() && broken) ReportEvent(link, LinkEvent::Unestablish);
}

// One deferred send, from whichever store has the oldest message. It succeeds when that has left completely.
uint32_t ZantSendDataFromBuff(ZantSocketInfo& link, uint32_t flag) {
  std::optional<QueuedMessage> message = OldestMessage(link);
  if (!message) return kFailure;
  const uint32_t length = message->sInfo.ulDataLen;
  const uint32_t restLen = length - message->ulSendedLen;  // Means nothing for a packet.
  // Fixed before SendRest advances ulSendedLen: for 1000 bytes with 400 sent by earlier attempts,
  // the ring reports 600 and the other stores 1000.
  const uint32_t reportedLen = message->enStore == Store::Ring ? restLen : length;

  const bool ready = IsReadyToSend(link, flag);
  const Attempt attempt = ready ? SendRest(link, *message) : Attempt::Pending;
  if (attempt == Attempt::Sent) {
    Finish(link, *message, SendOutcome::Sent, reportedLen);
    return kSuccess;
  }
  if (attempt == Attempt::Unsendable) return kFailure;

  // Reached for a socket that is not writable too, so a message expires even when nothing can be
  // written. The failure returned ends Drain, so a run expires one message at most.
  if (IsOverdue(link, message->sInfo)) {
    ZantStatSocketInfoUpdate(LinkStat::SendFailMsg, IdOf(link),
                             ready && message->enStore == Store::HugeHold ? restLen : length);
    Finish(link, *message, SendOutcome::TimedOut, reportedLen);
    return ZANT_FAIL(Error::SendTimedOut, "Sending data FAIL!Maybe sending overtime.");
  }
  if (!ready) {
    ZANT_WARNING(Error::NotWritable, "Select Fail!ulSocketId=%u;iWidth=%u;ulResult=%u;ulIsWriteFdSet=%u;ulRet=%u",
                 link.ulSocketId, link.ulShrAssocId + 1, 0u, 0u, 0u);
  }
  return kFailure;
}

void Drain(ZantSocketInfo& link, uint32_t flag) {
  const LinkWatch watch(link);
  for (uint32_t i = 0; i < Options().ulConfigMaxSendData; ++i) {
    // IsAlive must be asked before MayDrain, which reads the link.
    if (ZantSendDataFromBuff(link, flag) != kSuccess || !watch.IsAlive() || !MayDrain(link)) return;
  }
}

}  // namespace

void ZantSendTask(uint32_t ulSocketId, uint32_t ulFlag) {
  if (!IsInitialised()) return;
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kTaskRules);
  if (!link) return;
  if (link->ulState != LinkState::Connected) {
    return ZANT_WARNING(Error::NotEstablished, "psSock->ulState:%u.", link->ulState);
  }
  if (!MayDrain(*link)) return;
  if (!gsZantDbSndRcvGlobal.ucSendIsValid) {
    return ZANT_ERROR(Error::SendBuffersOff, "The send func is not valid or the send buff pointer is NULL!");
  }

  if (IsSendBuffered(*link)) {
    if (CheckSendStore(*link) != kSuccess) return;
    // Returns even if the drain empties the store, so clearing the flag and completing a shutdown
    // are left to a later run.
    if (QueuedMessageNum(*link) != 0) return Drain(*link, ulFlag);
  }
  link->ucInSendListFlag = 0;
  if (link->ucTcpShutdownFlag == TcpShutdown::Requested) CompleteShutdown(*link);
}

// TLS is ended while the sending direction is still open. Doing so may delete the link, hence the
// watch before the link is used again.
uint32_t zant::CompleteShutdown(ZantSocketInfo& link) {
  if (link.sTlsTcb.ucTlsFlag && !link.sTlsTcb.IsShutLocally()) {
    const LinkWatch watch(link);
    ZantDeleteTlsConnect(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime);
    if (!watch.IsAlive()) return kFailure;
  }
  SIP_TRY(ZantTliShutdown(link.ulAssocId, net::kShutSend));
  link.ucTcpShutdownFlag = TcpShutdown::Done;
  return kSuccess;
}

void zant::MarkStreamBroken(ZantSocketInfo& link) {
  // An accepted link takes sends even after it has failed, and keeps its socket. This one must not.
  if (link.ucConnectType == ConnectType::Server) link.ucTcpShutdownFlag = TcpShutdown::Done;
  MarkLinkDown(link);
}
