// Fills the SipChanParam of one direction of a channel with the preferred codec. The record must come zeroed.
// Transmit builders fail with SIP_E_ERR_NO_CAPABILITY and receive builders with SIP_E_ERR_NO_LOCAL_CAP.
#pragma once

#include "media/channel/session.h"

uint32_t sipchanGetAudioTxChanParam(SipChanSession& session, SipChanParam& param);
// Also gives the host the records of all codecs that may arrive.
uint32_t sipchanGetAudioRxChanParam(SipChanSession& session, SipChanParam& param);

uint32_t sipchanGetMainVideoTxChanParam(SipChanSession& session, SipChanParam& param);
uint32_t sipchanGetMainVideoRxChanParam(SipChanSession& session, SipChanParam& param);

// Which of the two is virtual follows from the floor and is left to the caller.
uint32_t sipchanGetAuxTxChanParam(SipChanSession& session, SipChanParam& param);
uint32_t sipchanGetAuxRxChanParam(SipChanSession& session, SipChanParam& param);

namespace media {

// What audio and video records have alike.
void FillCommonParam(const SipChanSession& session, uint32_t chanKind, uint32_t dir, SipChanParam& param);
SipChanMediaAddr ChannelAddress(const SipCapBlock& block, uint32_t chanKind);

// Notes the record in astTxChan or astRxChan.
void RememberChannel(SipChanSession& session, uint32_t chanKind, const SipChanParam& param);

}  // namespace media
