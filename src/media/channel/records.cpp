/*
 * Turns a session's negotiated blocks into the parts that channel records share, and notes the
 * codec, payload type and bandwidth of a finished record in the session.
 */
#include "media/channel/records.h"

#include "media/capability/address.h"
#include "media/channel/comparison.h"
#include "platform/util/text.h"

namespace media {

void FillCommonParam(const SipChanSession& session, uint32_t chanKind, uint32_t dir, SipChanParam& param) {
  param.enMedia = HostMediaKind(chanKind);
  param.enDir = dir;
  param.bEncrypted = session.stCommonCap.astSrtpInfo[chanKind].ucUseEncrypt;
  if (chanKind == SIP_E_CHAN_AUX) return;
  const uint32_t agreed = session.stCommonCap.astChanInfo[chanKind].enDir;
  // A direction that was not agreed is virtual: if we may only send, the TX record is real and the
  // RX record is virtual.
  param.bIsVirtualChan = !(dir == SIP_E_CHAN_DIR_TX ? Sends(agreed) : Receives(agreed));
}

SipChanMediaAddr ChannelAddress(const SipCapBlock& block, uint32_t chanKind) {
  const SipcMediaChanInfo& channel = block.astChanInfo[chanKind];
  SipChanMediaAddr addr{};
  // An unknown version gives a zeroed address without ports. Past this check, whatever is not IPv4
  // is taken as IPv6.
  if (channel.stAddr.enVersion > SIP_E_MEDIA_IPV6) {
    APP_LOG_ERROR("unknow SIP ipversion, verion=%u", channel.stAddr.enVersion);
    return addr;
  }
  addr.enFamily = channel.stAddr.enVersion == SIP_E_MEDIA_IPV4 ? SIP_E_CHAN_FAMILY_IPV4 : SIP_E_CHAN_FAMILY_IPV6;
  CopyText(addr.aszAddr, SipcSdpAdptChangeIpToStr(channel.stAddr));
  addr.usRtpPort = channel.usRtpPort;
  addr.usRtcpPort = channel.usRtcpPort;
  return addr;
}

void RememberChannel(SipChanSession& session, uint32_t chanKind, const SipChanParam& param) {
  // A record whose direction is not TX is filed under receive, and a later one for the same kind
  // and direction replaces it.
  OpenedChannel& opened = (param.enDir == SIP_E_CHAN_DIR_TX ? session.astTxChan : session.astRxChan)[chanKind];
  if (chanKind == SIP_E_CHAN_AUDIO) {
    opened = {param.u.stAudio.enCodec, param.u.stAudio.ulPayloadType, param.ulBandWidth};
  } else {
    opened = {param.u.stVideo.enCodec, param.u.stVideo.ulPayloadType, param.ulBandWidth};
  }
}

}  // namespace media
