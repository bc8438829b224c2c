/*
 * Supplies the refusing behaviour of the SCTP interface and the switch between adapters. Callers
 * reach the transport through Sctp(), which follows a pointer that starts at the refusing adapter
 * and is replaced by UseSctpAdapter. Each base method counts a failure and returns kFailure, so a
 * derived adapter that leaves a method out still refuses that request. The two option maps stand
 * apart from the adapter and only translate numbers.
 */
#include "socket/tli/sctp_adapter.h"

#include "socket/core/log.h"
#include "socket/info/statistics.h"

namespace zant {
namespace {

constexpr char kLogSource[] = "ZantTli";

// Association options 0 to 7 are known; larger numbers are not.
constexpr uint32_t kLastAssocOption = 7;

constexpr uint32_t kOptionInStreams = 0;
constexpr uint32_t kOptionOutStreams = 1;
constexpr uint32_t kLastSocketOption = 28;

// Empty because the base methods already refuse. It is needed because the base's protected
// destructor rules out a plain SctpAdapter object.
class RefusingAdapter final : public SctpAdapter {};

RefusingAdapter refusingAdapter;
// Never null, so Sctp() can dereference it without a test.
SctpAdapter* adapterInUse = &refusingAdapter;

uint32_t Refuse(GlobalStat counter = GlobalStat::TlApiSctpFailNum) {
  ZantStatGlobalInfoInc(counter);
  return kFailure;
}

// Gives the output a defined value before refusing, so that a caller who goes on to use it finds
// no stale id or length.
uint32_t RefuseWith(uint32_t& output, uint32_t value) {
  output = value;
  return Refuse();
}

// Takes the site from the caller, so that the log points to the adapter method and not to this
// helper.
uint32_t RefuseOption(const LogSite& site) {
  ZANT_ERROR_AT(site, Error::Failure, "ZANT_SCTP_VER flag Not defined!");
  return Refuse();
}

// Options 0 and 1 become commands 10 and 11. Option 3 gives kNone although it lies in the range,
// the rest up to 28 give kSctpNoPlatformOption, and 29 gives kNone.
uint32_t SocketCommandOf(uint32_t option) {
  if (option == kOptionInStreams) return ZANT_SCTP_NUM_IN_STREAMS;
  if (option == kOptionOutStreams) return ZANT_SCTP_NUM_OUT_STREAMS;
  return option == kSctpOptionPayloadProtoId || option > kLastSocketOption ? kNone : kSctpNoPlatformOption;
}

}  // namespace

SctpAdapter& Sctp() { return *adapterInUse; }

// Only the pointer is kept: the adapter must outlive its use here, and the caller remains its
// owner.
void UseSctpAdapter(SctpAdapter* adapter) { adapterInUse = adapter != nullptr ? adapter : &refusingAdapter; }

uint32_t SctpAdapter::ZantTliSctpRegisterSu(uint32_t& ulSctpAppId) { return RefuseWith(ulSctpAppId, kNone); }
uint32_t SctpAdapter::ZantTliSctpRegisterNotifyCallBackFunc(uint32_t) { return Refuse(); }
uint32_t SctpAdapter::ZantTliSctpUnRegisterSu(uint32_t) { return Refuse(); }
uint32_t SctpAdapter::ZantTliSctpSocket(uint32_t, uint32_t& ulAssocId) { return RefuseWith(ulAssocId, kNone); }
uint32_t SctpAdapter::ZantTliSctpClose(uint32_t) { return Refuse(); }
uint32_t SctpAdapter::ZantTliSctpBind(uint32_t, const ZantSockAddr&) { return Refuse(); }
uint32_t SctpAdapter::ZantTliSctpConnect(uint32_t, uint8_t, ZantSctpPara&, ZantSockAddr&) { return Refuse(); }
// Counted under TlApiOtherFailNum, apart from most other refusals; usPort is left as it was.
uint32_t SctpAdapter::ZantTliSctpGetAssocSrcPort(uint32_t, uint16_t&) { return Refuse(GlobalStat::TlApiOtherFailNum); }
uint32_t SctpAdapter::ZantTliSctpConfigAssocControl(uint32_t, uint32_t, uint32_t) { return Refuse(); }
uint32_t SctpAdapter::ZantTliSctpSetPrimaryAddress(uint32_t, const void*) { return RefuseOption(ZANT_SITE); }

// Only the new id is written; the stream counts and the peer's address stay as the caller passed
// them.
uint32_t SctpAdapter::ZantTliSctpAccept(uint32_t, uint8_t, ZantSctpPara&, ZantSockAddr&, uint32_t& ulNewAssocId) {
  return RefuseWith(ulNewAssocId, kNone);
}

uint32_t SctpAdapter::ZantTliSctpSend(uint32_t, const ZantIpAddr*, std::span<const uint8_t>, uint32_t) {
  return Refuse();
}

uint32_t SctpAdapter::ZantTliSctpReceive(uint32_t, uint16_t, uint8_t, std::span<uint8_t>, uint32_t& ulRecvLen,
                                         uint32_t&) {
  // The length becomes 0 but the result is kFailure, not kSctpNoData, so a refusal is not mistaken
  // for an empty queue.
  return RefuseWith(ulRecvLen, 0);
}

uint32_t SctpAdapter::ZantTliSctpReceivePartialData(uint32_t, uint16_t, uint8_t, std::span<uint8_t>,
                                                    uint32_t& ulRecvLen, ZantRecvDataInfo&) {
  return RefuseWith(ulRecvLen, 0);
}

uint32_t SctpAdapter::ZantTliGetRecUserDataErrorInfo(uint32_t, ZantSctpErrorInfo&) {
  return Refuse(GlobalStat::TlApiOtherFailNum);
}

uint32_t SctpAdapter::ZantTliDiscardSctpData(uint32_t, const ZantSctpErrorInfo&) {
  return Refuse(GlobalStat::TlApiOtherFailNum);
}

uint32_t SctpAdapter::ZantTliSctpSetOption(uint32_t, const ZantSctpObjectId&, const void*) {
  return RefuseOption(ZANT_SITE);
}

uint32_t SctpAdapter::ZantTliSctpGetOption(uint32_t, const ZantSctpObjectId&, void*) { return RefuseOption(ZANT_SITE); }

}  // namespace zant

uint32_t ZantTliSctpAssocOptMap(uint32_t ulOpt, uint32_t& ulOsOpt) {
  // Option 7 succeeds with kSctpNoPlatformOption, and 8 fails with kNone. Success thus means a
  // known option, not one that the platform can carry out.
  ulOsOpt = ulOpt <= zant::kLastAssocOption ? zant::kSctpNoPlatformOption : zant::kNone;
  return ulOsOpt != zant::kNone ? zant::kSuccess : zant::kFailure;
}

uint32_t ZantTliSctpSockOptMap(uint32_t ulOpt, uint32_t& ulOsOpt) {
  // Option 3 fails here just as an unknown one does, so a caller must deal with it before mapping.
  ulOsOpt = zant::SocketCommandOf(ulOpt);
  return ulOsOpt != zant::kNone ? zant::kSuccess : zant::kFailure;
}
