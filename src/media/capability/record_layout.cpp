// Hosts and the BFCP module are compiled against these sizes and offsets.
#include <cstddef>

#include <ucsip/bfcp_module.h>
#include <ucsip/conference_param.h>
#include <ucsip/media_channel.h>

// A mismatch stops the build, so nothing is checked or paid for at run time. The size alone misses
// two fields of equal size that trade places, which is why offsets are pinned as well.
#define SIZE(type, size) static_assert(sizeof(type) == (size))
// The field may be a nested member or an array element with a constant index, as in the uses
// below.
#define AT(type, field, offset) static_assert(offsetof(type, field) == (offset))

SIZE(MediaAacCap, 440);
AT(MediaAacCap, usPayloadType, 12);
AT(MediaAacCap, aucEngineData, 24);
AT(MediaAacCap, bCPresent, 154);
AT(MediaAacCap, bHasConfig, 156);
AT(MediaAacCap, aucConfig, 164);
AT(MediaAacCap, usPriority, 428);

SIZE(MediaAudioCap, 5236);
AT(MediaAudioCap, ulDtmfPayloadType, 16);
AT(MediaAudioCap, bHasAac, 149);
AT(MediaAudioCap, astAac, 152);
AT(MediaAudioCap, stG7221_48k.usPayloadType, 3702);
AT(MediaAudioCap, stG7221_24k, 3704);
AT(MediaAudioCap, stG7221_32k, 3716);
AT(MediaAudioCap, stG719.usFramesPerPacket, 3732);
AT(MediaAudioCap, stIlbc.usPayloadType, 3744);
AT(MediaAudioCap, stOpus.usPayloadType, 3760);
AT(MediaAudioCap, stRed, 3776);
AT(MediaAudioCap, ausPriority[SIP_E_AUDIO_SLOT_AAC], 3818);
// This is 28 bytes past the AAC slot, so a new slot value between the two moves it and fails here
// even if the size of the record stays the same.
AT(MediaAudioCap, ausPriority[SIP_E_AUDIO_SLOT_OPUS], 3846);
AT(MediaAudioCap, ulPacketTime, 3852);

SIZE(MediaH263Cap, 104);
AT(MediaH263Cap, stRtcpFb, 92);
SIZE(MediaH263CustomCap, 688);
AT(MediaH263CustomCap, aucOptions, 16);
AT(MediaH263CustomCap, bHasPar, 72);
AT(MediaH263CustomCap, ulMaxBitRate, 588);
AT(MediaH263CustomCap, usEntryNumber, 594);
AT(MediaH263CustomCap, stRtcpFb, 676);
SIZE(MediaH264Cap, 140);
AT(MediaH264Cap, MaxBR, 40);
AT(MediaH264Cap, stRtcpFb, 128);
AT(MediaH264Cap, ausPayloadTypeByMode, 134);
SIZE(MediaH264EcCap, 216);
AT(MediaH264EcCap, ucSendSsrcCount, 4);

SIZE(MediaVideoCap, 7300);
AT(MediaVideoCap, stH261.stRtcpFb, 180);
AT(MediaVideoCap, astH263, 188);
// Five records of 104 bytes from offset 188 end at 188 + 520 = 708, so growth of MediaH263Cap
// shifts this field and those after it.
AT(MediaVideoCap, astH264, 708);
AT(MediaVideoCap, astH263Custom, 1396);
AT(MediaVideoCap, stRtv, 6900);
AT(MediaVideoCap, stH264Uc, 7044);
AT(MediaVideoCap, ulH263Plus, 7068);
AT(MediaVideoCap, stH264Ec, 7080);

SIZE(MediaRdcCap, 104);
AT(MediaRdcCap, ulPayloadType, 96);

SIZE(SipcSessionInfo, 704);
AT(SipcSessionInfo, stAddr, 280);
AT(SipcSessionInfo, aszConfId, 308);
SIZE(SipcSrtpKey, 48);
SIZE(SipcSrtpSuite, 224);
AT(SipcSrtpSuite, ulKeyDerivationRate, 208);
SIZE(SipcSrtpInfo, 688);
AT(SipcSrtpInfo, enSelectedSuite, 12);
SIZE(SipcMediaChanInfo, 76);
AT(SipcMediaChanInfo, aszIcePwd, 41);
AT(SipcMediaChanInfo, enDir, 68);

SIZE(SipMediaCaps, 20120);
// At offset 19940 this set has its BFCP flag, while MediaCapSet has its BFCP record there. The two
// are therefore not interchangeable from that point on.
AT(SipMediaCaps, bHasBfcpCap, 19940);
SIZE(SipCapBlock, 23888);
AT(SipCapBlock, astChanInfo, 3460);
// The media set closes the block: 3768 + 20120 = 23888, the size asserted above. A field added
// after it changes the size of SipCapBlock.
AT(SipCapBlock, stMediaCaps, 3768);
SIZE(SipLocalMediaCap, 35304);
SIZE(MediaCapSet, 37048);
AT(MediaCapSet, stBfcp, 19940);
AT(MediaCapSet, bHasBfcpCap, 20052);
AT(MediaCapSet, bIsAnswer, 36881);
AT(MediaCapSet, stEngineData, 36884);
SIZE(SipCapCmpRecord, 111168);

SIZE(SipNoStdCap, 88);
AT(SipNoStdCap, bHasArq, 68);
SIZE(SipMediaCfg, 80);
AT(SipMediaCfg, ulBfcpTlsPort, 56);
SIZE(SipChanCryptoKey, 160);
AT(SipChanCryptoKey, ulMkiLength, 40);
SIZE(SipConfParam, 1228);

SIZE(SipChanMediaAddr, 52);
SIZE(SipChanVideoPayload, 24);
AT(SipChanVideoPayload, usLevel, 8);
// The audio and video parts of u overlap, so their offsets are checked separately, and growth of
// either can change the size of the whole record.
SIZE(SipChanParam, 864);
AT(SipChanParam, bEncrypted, 16);
AT(SipChanParam, u.stAudio.enCodec, 36);
AT(SipChanParam, u.stAudio.stRemoteAddr, 68);
AT(SipChanParam, u.stAudio.bDtmf, 224);
AT(SipChanParam, u.stAudio.stG7221.usPayloadType, 246);
AT(SipChanParam, u.stAudio.stAac, 256);
// This lies 20 bytes into stAac, but 24 bytes into MediaAacCap. The two AAC records differ in
// layout and can't be copied as one block.
AT(SipChanParam, u.stAudio.stAac.aucEngineData, 276);
AT(SipChanParam, u.stAudio.stAac.ulConfigLength, 412);
AT(SipChanParam, u.stAudio.bNetAdaptation, 696);
AT(SipChanParam, u.stVideo.enCodec, 40);
AT(SipChanParam, u.stVideo.enProfile, 52);
AT(SipChanParam, u.stVideo.bSupportFir, 80);
AT(SipChanParam, u.stVideo.stRemoteAddr, 92);
AT(SipChanParam, u.stVideo.usPayloadCount, 628);
AT(SipChanParam, u.stVideo.bNonInterleaved, 684);
AT(SipChanParam, u.stVideo.bAnnexJ, 690);
AT(SipChanParam, u.stVideo.MaxFS, 708);
AT(SipChanParam, u.stVideo.enContent, 724);
AT(SipChanParam, u.stVideo.bH264Ec, 744);

SIZE(SipBfcpParam, 1092);
SIZE(SipBfcpCfg, 20);
SIZE(SipBfcpLogCfg, 280);
AT(SipBfcpLogCfg, aulOptions, 272);
SIZE(KivBfcpService, 48);
SIZE(KivBfcpSession, 192);
AT(KivBfcpSession, aszFingerprint, 64);
SIZE(KivBfcpTls, 1552);
// The offset of the second element depends on the element size as well as on where the array
// starts, so a change in either shows here.
AT(KivBfcpTls, astIdentity[1], 912);
