/*
 * Keeps the table of sessions in Context().pstSessions, where a session's index is its chanId, and
 * answers queries on them. Creation fills a free slot and destruction empties it, so a chanId can
 * be used again. Lookups hand out shared pointers, which keep a session alive for a caller even
 * after its slot is emptied. SipChanInit replaces the whole context and so has to come before any
 * session is created.
 */
#include "media/channel/session.h"

#include <algorithm>
#include <atomic>

#include "base/random_batch.h"
#include "media/bfcp/floor.h"
#include "media/bfcp/module.h"
#include "media/bfcp/service.h"
#include "media/channel/settings.h"
#include "platform/os/bounded.h"
#include "platform/os/memory.h"
#include "platform/util/text.h"

using media::ChanFlag;
using media::Context;
using media::FindSession;

namespace {

constexpr size_t kTableGrowth = 3;

// Indexed by the SipChanSdpState value in SetSdpState, so the order must follow that enum.
constexpr const char* kStateNames[] = {"IDLE", "S_OFFER", "R_OFFER", "COMARENOK", "COMAREOK", "invalid state"};

// Incremented before use, so the first session gets 1. SipChanInit does not reset it, and unlike a
// chanId a serial does not come round again when a slot is reused.
std::atomic<uint64_t> latestSerial{0};

// Finds the lowest empty slot. When there is none, the search ends at table.size(), which becomes
// the first new slot: with three sessions in three slots the id is 3 and the table grows to six.
// The slot is not reserved until the caller stores a session in it.
uint32_t FreeChanId() {
  auto& table = Context().pstSessions;
  const auto chanId = static_cast<uint32_t>(std::ranges::find(table, nullptr) - table.begin());
  if (chanId == table.size()) {
    APP_LOG_INFO("sipchannel session CB now new cnt[%zu]!!", table.size() + kTableGrowth);
    table.resize(table.size() + kTableGrowth);
  }
  return chanId;
}

bool HasFlag(uint32_t chanId, ChanFlag flag) {
  const auto session = media::PeekSession(chanId);
  if (!session) APP_LOG_ERROR("invalid chanlId[%u]!!", chanId);
  return session && session->Has(flag);
}

// The member pointer selects which block is copied. The default argument is evaluated where
// CopyBlock is called, so the log lines name the public getter.
uint32_t CopyBlock(uint32_t chanId, SipCapBlock SipChanSession::*block, SipCapBlock* out,
                   const char* caller = __builtin_FUNCTION()) {
  const auto session = FindSession(chanId, caller);
  if (!session) return SIP_E_ERR_PARAM;
  if (!out) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, caller, "param is null!!");
    return SIP_E_ERR_PARAM;
  }
  *out = (*session).*block;
  return kOk;
}

}  // namespace

// Runs when the last SessionPtr is dropped, which may be later than SipChanDestoryChannel. The
// SRTP entries can hold keys and are overwritten before the memory is released.
SipChanSession::~SipChanSession() {
  for (SipCapBlock* block : {&stLocalCap, &stRemoteCap}) OsWipe(block->astSrtpInfo, sizeof block->astSrtpInfo);
}

// The quiet lookup: an id past the table and an empty slot both give null, with no log line.
media::SessionPtr media::PeekSession(uint32_t chanId) {
  const auto& table = Context().pstSessions;
  return chanId < table.size() ? table[chanId] : nullptr;
}

media::SessionPtr media::FindSession(uint32_t chanId, const char* caller) {
  SessionPtr session = PeekSession(chanId);
  if (!session) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, caller, "invalid chanlssession[%u]!!", chanId);
  return session;
}

uint64_t media::LatestSessionSerial() { return latestSerial; }

void media::SetSdpState(SipChanSession& session, SipChanSdpState state) {
  // Logged before the assignment, as the old state is read from the session.
  APP_LOG_DEBUG("sdp state change from[%s]to[%s]", kStateNames[session.ucSdpStat], kStateNames[state]);
  session.ucSdpStat = state;
}

uint32_t SipChanInit() {
  // Has to come first, since it would undo the two FEC settings below.
  Context() = {};
  SipChanSetVideoFec(true);
  SipChanSetAuxFec(true);
  // A failed load is only logged; initialisation still succeeds.
  if (const uint32_t result = SipLoadBFCPLib(); result != kOk) APP_LOG_ERROR("Load BFCP lib ERROR!,ret=%u", result);
  return kOk;
}

void SipChanDeInit() {
  for (uint32_t chanId = 0; chanId < Context().pstSessions.size(); ++chanId) {
    // Sessions go before the library is unloaded, because destroying one also destroys its BFCP
    // session.
    if (media::PeekSession(chanId)) SipChanDestoryChannel(chanId);
  }
  // Assigning a new vector also gives up the old storage, which clear() would keep.
  Context().pstSessions = std::vector<media::SessionPtr>();
  Context().pstSpareCmpRecord.reset();
  // The service is stopped while its library is still loaded.
  if (Context().bBfcpStarted) SipChanStopBFCPService();
  SipUnloadBFCPLib();
  Context().bBfcpStarted = false;
}

namespace {

// RFC 4566 section 5.2: unique for each session and host. Kept within 63 bits for peers that read it as signed.
uint64_t DrawOriginId(uint32_t userId) {
  constexpr uint64_t kLargestId = INT64_MAX;
  uint64_t id = 0;
  if (SipRandomBytes(&id, sizeof(id)) != kOk) {
    APP_LOG_ERROR("CRYPT_random failed, session id %u", userId);
    // Without random bytes the user id serves instead, so that the session can still be created.
    return userId;
  }
  // Clears the top bit: 0xFFFFFFFFFFFFFFFF becomes 0x7FFFFFFFFFFFFFFF.
  return id & kLargestId;
}

}  // namespace

uint32_t SipChanCreateChannel(uint32_t userId, uint32_t* chanId) {
  if (!chanId) {
    APP_LOG_ERROR("param is null");
    return SIP_E_ERR_PARAM;
  }
  const media::SessionPtr session = OsNew<SipChanSession>();
  if (!session) {
    APP_LOG_ERROR("mem malloc failed!");
    return SIP_E_ERR_NO_MEMORY;
  }
  session->ulChanId = FreeChanId();
  session->ulUserId = userId;
  session->ulOriginId = DrawOriginId(userId);
  session->ulSerial = ++latestSerial;
  session->ucUsed = true;
  media::SetSdpState(*session, SIPCHAN_E_SDPOASTATE_IDLE);
  std::ranges::fill(session->aucChanDir, SIP_E_CHAN_DIR_CLOSED);
  // The session enters the table only now that it is filled in, so a lookup does not find it half
  // built.
  Context().pstSessions[session->ulChanId] = session;
  *chanId = session->ulChanId;
  APP_LOG_INFO("SIPDIALOG create channel chanid=%u", *chanId);
  return kOk;
}

uint32_t SipChanDestoryChannel(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  // Done while the slot is still filled, so that the chanId can still be looked up during the
  // call.
  SipChanDestroyBFCPSession(chanId);
  session->ucUsed = false;
  // Frees the slot for FreeChanId. The local pointer keeps the session alive until this function
  // returns.
  Context().pstSessions[chanId] = nullptr;
  APP_LOG_INFO("SIPCALL destroy channel chanid=%u", chanId);
  return kOk;
}

uint32_t SipChanSyncUserId(uint32_t chanId, uint32_t userId, uint32_t mngId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  session->ulUserId = userId;
  session->ulMngId = mngId;
  return kOk;
}

uint32_t SipChanGetCommonCap(uint32_t chanId, SipCapBlock* out) {
  return CopyBlock(chanId, &SipChanSession::stCommonCap, out);
}

uint32_t SipChanGetLocalCap(uint32_t chanId, SipCapBlock* out) {
  return CopyBlock(chanId, &SipChanSession::stLocalCap, out);
}

uint32_t SipChanGetRemoteCap(uint32_t chanId, SipCapBlock* out) {
  return CopyBlock(chanId, &SipChanSession::stRemoteCap, out);
}

bool SipChanIsVideoCall(uint32_t chanId) { return HasFlag(chanId, ChanFlag::VideoCall); }
bool SipChanIsNeedOpenChan(uint32_t chanId) { return HasFlag(chanId, ChanFlag::NeedOpen); }

bool SipChanHaveConfId(uint32_t chanId) {
  const auto session = FindSession(chanId);
  return session && session->stRemoteCap.stSessionInfo.aszConfId[0] != '\0';
}

bool SipChanHaveConferenceInfo(uint32_t chanId, SipConfParam* param) {
  const auto session = FindSession(chanId);
  // Fills in the peer's conference information only for a focus whose type and information are
  // both still empty. On false, param is left unchanged.
  if (!session || !param || !param->bIsFocus || param->acConfType[0] != '\0' || param->acConfInfo[0] != '\0') {
    return false;
  }
  const std::string_view info = TextOf(session->stRemoteCap.stSessionInfo.aszConferenceInfo);
  if (info.empty()) return false;
  CopyText(param->acConfInfo, info);
  APP_LOG_DEBUG("SipChan Have zarvox ConferenceInfo[%s]!!", param->acConfInfo);
  return true;
}

// The result 0 also stands for an unknown channel or a kind other than video and aux.
uint32_t SipChanGetStreamId(uint32_t chanId, uint32_t kind) {
  const auto session = FindSession(chanId);
  if (!session) return 0;
  const auto& channels = session->stRemoteCap.astChanInfo;
  if (kind == SIP_E_MEDIA_VIDEO) return channels[SIP_E_CHAN_VIDEO].ulStreamId;
  if (kind == SIP_E_MEDIA_AUX) return channels[SIP_E_CHAN_AUX].ulStreamId;
  APP_LOG_ERROR("stream id is error!");
  return 0;
}

SipChanIdrStream SipChanGetIdrStreamType(uint32_t chanId, uint32_t streamId) {
  const auto session = FindSession(chanId);
  if (!session) return SIPCHAN_E_IDR_BUTT;
  if (streamId == kSipChanAllStreams) return SIPCHAN_E_IDR_ALL;
  const auto& channels = session->stRemoteCap.astChanInfo;
  // When both channels have the same id, the stream counts as video: with both at 0, stream 0
  // gives SIPCHAN_E_IDR_VIDEO. So does an id that matches neither.
  const bool isAux =
      streamId == channels[SIP_E_CHAN_AUX].ulStreamId && streamId != channels[SIP_E_CHAN_VIDEO].ulStreamId;
  return isAux ? SIPCHAN_E_IDR_AUX : SIPCHAN_E_IDR_VIDEO;
}

uint32_t SipChanGetVideoOrientType(uint32_t chanId) {
  const auto session = FindSession(chanId);
  return session ? session->stCommonCap.stMediaCaps.stVideo.enOrientation : 0;
}
