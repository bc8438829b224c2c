// What goes with every indication to the application.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/ids.h"

// The pointers are valid only during the indication. The defaults are those of a record made without a message.
struct SipUaIndInfo {
  const TptAddr* pstLocalAddr = nullptr;
  const TptAddr* pstPeerAddr = nullptr;
  const SipUaConnIds* pstRelatedConn = nullptr;      // The connection in whose dialog a subscription was made.
  const SipUaConnIds* pstSpiralConn = nullptr;       // The older connection of a request that came back to us.
  const SipUaConnIds* pstCloneSpiralConn = nullptr;  // The same for a further INVITE from the same peer.
  const SipUaConnIds* pstReplacedConn = nullptr;     // The session that a Replaces header names.
  uint32_t ulCompartmentId = kSipNullU32;
  SipRefString* hdlAsd = nullptr;
  uint32_t ulRelCause = 0;  // Why the stack ended the connection.
  uint32_t ulAppConnectId = kSipNullU32;
  uint32_t ulLinkTimeStamp = kSipNullU32;
  uint32_t ulSsnTimerCase = 0;  // Which session-timer check a message passed only by leniency.
};

// The record points into `sdu`.
inline SipUaIndInfo SipUaUtilFillIndInfoFromSdu(const SipSdu& sdu) {
  return {.pstLocalAddr = &sdu.stSrcAddr,
          .pstPeerAddr = &sdu.stDstAddr,
          .ulCompartmentId = sdu.stCompInfo.ulCompartmentId,
          .hdlAsd = sdu.hdlAsd,
          .ulAppConnectId = sdu.ulAppConnectId,
          .ulLinkTimeStamp = sdu.ulLinkTimeStamp};
}
