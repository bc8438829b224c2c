// The m= line of a BFCP stream, RFC 4583.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// Appends the whole media description. Failures are only logged.
void SipSdpEncodeBfcpParam(SdpPdu& pdu, const SipBfcpParam& param);

SipBfcpParam SipSdpDecodeBfcpParam(media::MediaIn line);

// a=setup and a=connection (RFC 4145); one whose token is 0 is left out.
uint32_t SipcSdpAdptSetTcpSetupAndConnection(media::MediaOut line, uint32_t setup, uint32_t connection);

namespace media {

bool IsBfcpLine(MediaIn line);

}  // namespace media
