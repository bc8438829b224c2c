// The functions through which the socket component calls a user.
//
// Each returns 0 for success. They run on the tick thread for what the tick finds and on the caller's thread for what
// a call causes, nearly always with the link's lock held. The lock is recursive, so a callback may call the component
// for the same link and may even delete it. Pointer arguments are valid during the call only. `pvPara` is null or
// points to the link's 32-bit VRF id.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

// `ulCause` is 0 except for SCTP. NoResource has no link: id and stamp are all-ones, and the remote end may be null.
using ZantConnectEventIndCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                                     const ZantSockAddr* psLocalAddr, const ZantSockAddr* psRemoteAddr,
                                                     zant::Protocol ulTlProtocolType, zant::LinkEvent ucEvent,
                                                     uint32_t ulCause, void* pvPara);

// `pucData` is one whole message, or null when `ulDataLen` bytes wait to be pulled with ZantRecvData.
using ZantRecvDataIndCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                                 const ZantSockAddr* psLocalAddr, const ZantSockAddr* psRemoteAddr,
                                                 zant::Protocol ulTlProtocolType, uint32_t ulRecvTime,
                                                 uint32_t ulDataLen, uint8_t* pucData, void* pvPara);

// Returns 0 to take an incoming connection, and may name it through `pulNewAppConnectId`; anything else refuses it.
using ZantNewConnectPendingCallBackFunc = uint32_t (*)(uint32_t ulListenAppConnId, uint32_t ulListenLinkId,
                                                       uint32_t ulListenEstTime, zant::Protocol ulListenProType,
                                                       uint32_t ulNewLinkId, uint32_t ulNewLinkEstTime,
                                                       const ZantSockAddr* pstListenAddr,
                                                       const ZantSockAddr* pstRemoteAddr, uint32_t* pulNewAppConnectId,
                                                       void* pvPara);

// The end of one queued message. With dynamic buffers `pucData` and `ulDataLength` are the user's packet.
using ZantSendDataResultCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                                    uint32_t ulAppContextId, uint32_t ulAppDataCbId,
                                                    uint32_t ulSendTime, const ZantSockAddr* psLocalAddr,
                                                    const ZantSockAddr* psRemoteAddr, zant::SendOutcome ucResult,
                                                    uint32_t ulSendedLen, uint32_t ulDataLength, void* pucData,
                                                    void* pvPara);

// Tells the length of the first message in a stream's bytes, or 0 when it cannot tell yet.
using ZantStreamConvertCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulDataLen,
                                                   uint8_t* pucData, uint32_t* pulMsgLen, void* pvPara);

// Takes whole messages out of a stream's bytes. It tells how many bytes it took, and how many must have piled up after
// those before it is worth calling again (0: any). The two bytes that follow the data are part of the buffer.
using ZantStreamConvertAndDataRecvCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId,
                                                              uint32_t ulLinkEstTime, const ZantSockAddr* psLocalAddr,
                                                              const ZantSockAddr* psRemoteAddr, uint32_t ulDataLen,
                                                              uint8_t* pucData, uint32_t* pulRecvDataLen,
                                                              uint32_t* pulExpectDataLen, void* pvPara);

// Called between a socket's creation and its bind. A failure aborts the creation of the link.
using ZantSetConnOptAfterCreateSockCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId,
                                                               uint32_t ulLinkEstTime, uint8_t ucServerFlag,
                                                               zant::Protocol ulTlProtocolType, void* pvPara);

// The three packet callbacks: find the bytes of a packet, keep a packet that is queued, and let go of a kept one.
using ZantSuiGetDataFromPacketCallBackFunc = uint32_t (*)(uint32_t ulPacketLen, void* pucPacket, uint32_t* pulDataLen,
                                                          const uint8_t** ppucData, void* pvPara);
using ZantSuiPacketDataCopyCallBackFunc = uint32_t (*)(uint32_t ulPacketLen, void* pucPacket, void** ppucCopy,
                                                       void* pvPara);
using ZantSuiPacketDataFreeCallBackFunc = uint32_t (*)(void* pucCopy, void* pvPara);

using ZantRecvSctpMaxDataEventFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId, zant::LinkEvent ucEvent,
                                                  void* pvPara);
using ZantRecvPartialDataIndFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                                const ZantSockAddr* psLocalAddr, const ZantSockAddr* psRemoteAddr,
                                                zant::Protocol ulTlProtocolType, uint32_t ulRecvTime,
                                                uint32_t ulDataLen, uint8_t* pucData, uint32_t ulPayloadProtoId,
                                                uint16_t usStreamId, uint16_t usStreamSeqNum, uint8_t ucIsFirstPart,
                                                uint8_t ucIsLastPart);

// The most of a datagram that an ICMP error quotes: an ICMPv6 message fills at most the 1,280 bytes that every IPv6
// link carries (RFC 4443 section 2.4), and the IPv6, ICMPv6, quoted IPv6 and UDP headers take 96 of them. ICMP quotes
// less.
inline constexpr uint32_t kZantMaxIcmpQuote = 1184;

// A datagram that a connectionless UDP link sent to `psRemoteAddr` met an ICMP error, `iErrNo` (RFC 1122 section
// 4.1.3.3), that refuses it: an unreachable or a parameter problem. The error quotes the datagram's first `ulQuoteLen`
// bytes, `pucQuote`, which live for the call. It runs on the tick thread under the link's lock, and must not delete the
// link.
using ZantDatagramRefusedCallBackFunc = uint32_t (*)(uint32_t ulAppConnectId, uint32_t ulLinkId,
                                                     const ZantSockAddr* psLocalAddr, const ZantSockAddr* psRemoteAddr,
                                                     int32_t iErrNo, const uint8_t* pucQuote, uint32_t ulQuoteLen);

struct ZantSuCallBackFunc {
  // These four are required.
  ZantConnectEventIndCallBackFunc pfZantConnectEventIndCallBackFunc = nullptr;
  ZantRecvDataIndCallBackFunc pfZantRecvDataIndCallBackFunc = nullptr;
  ZantNewConnectPendingCallBackFunc pfZantNewConnectPendingCallBackFunc = nullptr;
  ZantSendDataResultCallBackFunc pfZantSendDataResultCallBackFunc = nullptr;
  // At most one of these two frames TCP streams.
  ZantStreamConvertCallBackFunc pfZantStreamConvertCallBackFunc = nullptr;
  ZantStreamConvertAndDataRecvCallBackFunc pfZantStreamConvertAndDataRecvCallBackFunc = nullptr;
  ZantSetConnOptAfterCreateSockCallBackFunc pfZantSetConnOptAfterCreateSockCallBackFunc = nullptr;
  // All three together select dynamic send buffers.
  ZantSuiGetDataFromPacketCallBackFunc pfZantSuiGetDataFromPacketCallBackFunc = nullptr;
  ZantSuiPacketDataCopyCallBackFunc pfZantSuiPacketDataCopyCallBackFunc = nullptr;
  ZantSuiPacketDataFreeCallBackFunc pfZantSuiPacketDataFreeCallBackFunc = nullptr;
  // Optional: without it, ICMP errors are read and dropped, as are those that refuse nothing.
  ZantDatagramRefusedCallBackFunc pfZantDatagramRefusedCallBackFunc = nullptr;
};
