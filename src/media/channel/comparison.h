// Makes a session's common capability block from its local and remote ones.
#pragma once

#include "media/channel/session.h"

// SIP_E_ERR_NO_CAPABILITY when nothing is common; the common block is then as it was.
uint32_t SipChanCmpCap(SipChanSession& session);

// The direction in which we take part, from the two directions stated in SDP.
uint32_t SipChanReturnDirCmpResult(uint32_t localDir, uint32_t remoteDir);

namespace media {

constexpr bool Sends(uint32_t dir) { return dir == SIP_E_MEDIA_DIR_SENDRECV || dir == SIP_E_MEDIA_DIR_SENDONLY; }
constexpr bool Receives(uint32_t dir) { return dir == SIP_E_MEDIA_DIR_SENDRECV || dir == SIP_E_MEDIA_DIR_RECVONLY; }

}  // namespace media
