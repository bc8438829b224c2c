// The component's road to an SCTP transport. This platform has none, so the adapter in use refuses and counts every
// request. One that accepts overrides them, and calls the handlers of sctp/handlers.h.
#pragma once

#include <cstdint>
#include <span>

#include "socket/core/types.h"

// The commands of ZantTliSctpConfigAssocControl.
inline constexpr uint32_t ZANT_SCTP_NUM_IN_STREAMS = 10;
inline constexpr uint32_t ZANT_SCTP_NUM_OUT_STREAMS = 11;

struct ZantSctpErrorInfo {
  uint32_t ulErrorCode = 0;
  uint16_t usStreamId = 0;
};

// The association that an option is about, and for some options the first part of their value.
struct ZantSctpObjectId {
  uint32_t ulAssocId = zant::kNone;
  uint8_t aucData[40] = {};
};

namespace zant {

// Results of the two receive requests beside kSuccess and kFailure.
inline constexpr uint32_t kSctpMessageTooLarge = 2;
inline constexpr uint32_t kSctpNoData = kNone;

// The one socket option that the component keeps to itself.
inline constexpr uint32_t kSctpOptionPayloadProtoId = 3;

// What the option maps give for an option that is known but has no counterpart on this platform.
inline constexpr uint32_t kSctpNoPlatformOption = 0xFF;

class SctpAdapter {
 public:
  virtual uint32_t ZantTliSctpRegisterSu(uint32_t& ulSctpAppId);
  virtual uint32_t ZantTliSctpRegisterNotifyCallBackFunc(uint32_t ulSctpAppId);
  virtual uint32_t ZantTliSctpUnRegisterSu(uint32_t ulSctpAppId);

  virtual uint32_t ZantTliSctpSocket(uint32_t ulSctpAppId, uint32_t& ulAssocId);
  virtual uint32_t ZantTliSctpClose(uint32_t ulAssocId);
  virtual uint32_t ZantTliSctpBind(uint32_t ulAssocId, const ZantSockAddr& sLocal);
  // Both take the stream counts that are asked for, and leave those that were agreed and the peer's addresses.
  virtual uint32_t ZantTliSctpAccept(uint32_t ulAssocId, uint8_t ucBlockFlag, ZantSctpPara& sPara, ZantSockAddr& sPeer,
                                     uint32_t& ulNewAssocId);
  virtual uint32_t ZantTliSctpConnect(uint32_t ulAssocId, uint8_t ucBlockFlag, ZantSctpPara& sPara,
                                      ZantSockAddr& sPeer);
  virtual uint32_t ZantTliSctpGetAssocSrcPort(uint32_t ulAssocId, uint16_t& usPort);

  // Sends the whole message or nothing. Without a destination it goes to the primary address.
  virtual uint32_t ZantTliSctpSend(uint32_t ulAssocId, const ZantIpAddr* psDestination, std::span<const uint8_t> data,
                                   uint32_t ulPayloadProtoId);
  virtual uint32_t ZantTliSctpReceive(uint32_t ulAssocId, uint16_t usStreamId, uint8_t ucBlockFlag,
                                      std::span<uint8_t> buffer, uint32_t& ulRecvLen, uint32_t& ulPayloadProtoId);
  virtual uint32_t ZantTliSctpReceivePartialData(uint32_t ulAssocId, uint16_t usStreamId, uint8_t ucBlockFlag,
                                                 std::span<uint8_t> buffer, uint32_t& ulRecvLen,
                                                 ZantRecvDataInfo& sInfo);
  virtual uint32_t ZantTliGetRecUserDataErrorInfo(uint32_t ulAssocId, ZantSctpErrorInfo& sInfo);
  virtual uint32_t ZantTliDiscardSctpData(uint32_t ulAssocId, const ZantSctpErrorInfo& sInfo);

  virtual uint32_t ZantTliSctpConfigAssocControl(uint32_t ulAssocId, uint32_t ulCmd, uint32_t ulValue);
  virtual uint32_t ZantTliSctpSetOption(uint32_t ulObjectType, const ZantSctpObjectId& sObject, const void* pvValue);
  virtual uint32_t ZantTliSctpGetOption(uint32_t ulObjectType, const ZantSctpObjectId& sObject, void* pvValue);
  virtual uint32_t ZantTliSctpSetPrimaryAddress(uint32_t ulAssocId, const void* pvAddress);

 protected:
  ~SctpAdapter() = default;
};

// The adapter in use, as in `zant::Sctp().ZantTliSctpClose(id)`.
SctpAdapter& Sctp();

// Null puts the refusing adapter back. No other thread may be in the component.
void UseSctpAdapter(SctpAdapter* adapter);

}  // namespace zant

// From the user's option numbers to the adapter's. An unknown option fails and gives all-ones.
uint32_t ZantTliSctpAssocOptMap(uint32_t ulOpt, uint32_t& ulOsOpt);
uint32_t ZantTliSctpSockOptMap(uint32_t ulOpt, uint32_t& ulOsOpt);
