// Single writes and reads on a link's socket, TLS object or association. The caller holds the link's lock.
#pragma once

#include <cstdint>
#include <span>

#include "socket/core/link_record.h"
#include "socket/tls/adapter.h"

// A full socket is a success with fewer bytes, or none.
uint32_t ZantSend(ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& ulSendLen);

// Sends at once, if the link can, and answers with one of the results of ZantSendData. With dynamic buffers the data is
// the user's packet, and the callback that opens it may delete the link.
uint32_t ZantTliDirectSendData(ZantSocketInfo& link, uint32_t ulLength, void* pucData, uint32_t& ulSendLen);

// The bytes of a user's packet. It fails when the callback has deleted the link.
uint32_t ZantPickUpNakedSendData(const ZantSocketInfo& link, uint32_t ulPacketLen, void* pucPacketData,
                                 std::span<const uint8_t>& data);

// A full socket fails, or with ucConfigReturnNonBlockErrorForConnectionlessUDPSendto gives zant::kSendtoWouldBlock.
uint32_t ZantSendto(ZantSocketInfo& link, std::span<const uint8_t> data, const ZantSockAddr& sReceiver,
                    uint32_t& ulSendLen);

// `sSender` is set for connectionless UDP, whose length may be zant::kEmptyDatagram. `pstRecvDataInfo` is needed for
// SCTP partial delivery.
uint32_t ZantRecv(ZantSocketInfo& link, std::span<uint8_t> buffer, ZantSockAddr& sSender, uint32_t& ulLen,
                  ZantRecvDataInfo* pstRecvDataInfo);

namespace zant {

// Asks, without waiting, whether the socket takes more bytes. With readiness by events the answer is always no.
bool IsWritable(const ZantSocketInfo& link);

// Reads through the link's TLS object, and moves the TLS state when the peer has closed or the read has failed.
TlsResult ReadTls(ZantSocketInfo& link, std::span<uint8_t> buffer, uint32_t& length);

// Whether the peer has seen the start of a message of which `sentLen` bytes have been written, so that nothing else
// may follow on this stream.
bool IsStreamMidMessage(const ZantSocketInfo& link, uint32_t sentLen);

}  // namespace zant
