// The standard ways to make a message. `out` gets one reference, and is null after any failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "message/model/message.h"

// Both have a CSeq that holds the method and no number yet.
uint32_t SipDsmCreateReqMsg(const SipMethod& method, SipMsg*& out);
uint32_t SipDsmCreateRspMsg(int32_t status, const SipMethod& method, SipMsg*& out);

// These two do not check the status, and say "Internal Error" when no reason is given.
uint32_t SipDsmCreateRspMsgWithReason(const SipMsg& source, SipMsg*& out, int32_t status,
                                      std::optional<std::string_view> reason = std::nullopt);
uint32_t SipDsmCreateRspMsgByMethod(const SipMethod& method, SipMsg*& out, int32_t status,
                                    std::optional<std::string_view> reason = std::nullopt);

// With the request's Call-ID, From, To, CSeq and Via, as far as it has them.
uint32_t SipDsmCreate100RspMsg(const SipMsg& request, SipMsg*& out);
// The same, and Record-Route when the status is below 300.
uint32_t SipDsmCreateRspFromReq(int32_t status, const SipMsg& request, SipMsg*& out);
inline uint32_t SipDsmCreateRspFromReqMsg(int32_t status, const SipMsg& request, SipMsg*& out) {
  return SipDsmCreateRspFromReq(status, request, out);
}
// Replaces those five headers of the response, and adds the request's Timestamp unless the response has its own.
uint32_t SipDsmCopyMandHdrsToRsp(const SipMsg& request, SipMsg& response);

// Copies each of the headers that `source` has, in the order given.
uint32_t SipDsmCopyHdrsToMsg(std::initializer_list<SipHdrId> ids, const SipMsg& source, SipMsg& target);

// A deep copy that shares the body. Raw headers stay raw.
uint32_t SipDsmCloneMsg(const SipMsg& source, SipMsg*& out);
uint32_t SipDsmCloneDecFailHdrListToMsg(const SipMsg& source, SipMsg& target);
uint32_t SipDsmCloneUndecHdrListToMsg(const SipMsg& source, SipMsg& target);
