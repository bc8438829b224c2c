/*
 * Reads a received REFER into its manager and then starts the machine with ReferInd. The referrer
 * comes first, then the target, whose Replaces field, if it has one, makes the transfer attended
 * and supplies the call id and tags of the dialog to replace. The role and the REFER's id are
 * stored in the call, where there is one, before the event runs. A target that cannot be used
 * stops everything ahead of the event, and the caller gets a status to refuse with.
 */
#include "app/subscription/refer/received.h"

#include "app/core/engine.h"
#include "app/core/manager_pool.h"
#include "app/headers/uri_escaping.h"
#include "app/headers/uri_readers.h"
#include "app/subscription/events.h"
#include "host/log.h"
#include "message/decoder/decoder.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// Without a Referred-By header the far end of the call counts as the referrer. With neither, the
// field stays as it was.
void ReadReferrer(SipSubscribeManager& refer, const SipMsg& request, const SipManager* call) {
  if (const SipReferredBy* referrer = SipDsmGetHdrFromMsg<SipHdrId::ReferredBy>(request)) {
    SipFillUriInfoByUri(referrer->uri, refer.stReferredByEnd);
  } else if (call != nullptr) {
    refer.stReferredByEnd = call->stRemoteEnd;
  }
}

// The values go into a header of our next INVITE, so they must be a well-formed one, on a single line.
uint32_t ReadReplaces(SipManager& refer, SipMemCp* memory, std::string_view escaped) {
  // The line-break test has to sit between these steps: an escaped %0D%0A becomes a real break
  // only by unescaping, and the next step adds a line end of our own, which the header parser
  // needs.
  std::string text = SipUriUnescape(escaped);
  const bool isOneLine = text.find_first_of("\r\n") == std::string::npos;
  text.append("\r\n").append(kSipRawTextPadding, '\0');
  SipReplaces replaces{};
  SipParseDetail detail{};
  if (!isOneLine || SipParseHeader(memory, SipHdrId::Replaces, text, &replaces, detail) != kOk) {
    APP_LOG_ERROR("SipSubReferReqInd: REFERTO URI Replace is Error !");
    return kFailed;
  }
  if (SipSmView(replaces.pstrToTag).empty()) {
    APP_LOG_ERROR("SipSubReferReqInd: REFERTO URI Replace totag is Error !");
    return kFailed;
  }
  if (SipSmView(replaces.pstrFromTag).empty()) {
    APP_LOG_ERROR("SipSubReferReqInd: REFERTO URI Replace szFromTag is Error !");
    return kFailed;
  }
  // Copied only after all the checks, so a refused value leaves the earlier call id and tags
  // alone.
  CopyText(refer.aszCallId, replaces.stCallId.strCallId);
  CopyText(refer.aszToTag, *replaces.pstrToTag);
  CopyText(refer.aszFromTag, *replaces.pstrFromTag);
  APP_LOG_INFO("SipSubReferReqInd: REFERTO URI Replace CALLID is %s :", refer.aszCallId);
  APP_LOG_INFO("SipSubReferReqInd: REFERTO URI Replace totag is %s :", refer.aszToTag);
  APP_LOG_INFO("SipSubReferReqInd: REFERTO URI Replace szFromTag is %s :", refer.aszFromTag);
  return kOk;
}

// Gives the part that the call plays; nothing when the target cannot be used.
std::optional<SipTransferRole> ReadTarget(SipManager& refer, SipMemCp* memory, const SipAddrSpec& uri) {
  SipUriInfo& target = refer.stSubscribeManager.stReferToEnd;
  if (SipFillUriInfoByUri(uri, target) != kOk) return std::nullopt;
  APP_LOG_INFO("SipSubReferReqInd: referTo value is %s", std::string(target.WireText()).c_str());
  const SipUri* sipUri = uri.AsSipUri();
  // A target with no SIP URI has no header fields to search and so counts as a blind transfer.
  const SipNameValue* replaces =
      sipUri != nullptr ? SipDsmGetGenericParamByName(sipUri->pUriHeaders, "Replaces") : nullptr;
  if (replaces == nullptr) {
    APP_LOG_INFO("SipSubReferReqInd: transfer type is BLD transfer");
    return SipTransferRole::BlindTransferee;
  }

  APP_LOG_INFO("SipSubReferReqInd: transfer type is ATD transfer");
  // The target is written a second time without its header fields, so that sip:bob@host?Replaces=x
  // becomes sip:bob@host. Only the copy loses them; the message stays as received.
  SipUri bare = *sipUri;
  bare.pUriHeaders = nullptr;
  if (ReadReplaces(refer, memory, replaces->strValue) != kOk ||
      SipFillUriInfoByUri({.iURISchemeType = uri.iURISchemeType, .pValue = &bare}, target) != kOk) {
    return std::nullopt;
  }
  APP_LOG_INFO("SipSubReferReqInd: REFERTO URI is %s !", target.aszURI);
  return SipTransferRole::AttendedTransferee;
}

}  // namespace

uint32_t SipSubReferReqInd(SipManager& refer, SipMsg& request) {
  // A REFER belongs to the call named by ulReaderId. Only an automatic callback may do without
  // one, which is why the call is tested for null below.
  SipManager* call = SipMngFind(refer.stSubscribeManager.ulReaderId, SipMngType::Call);
  if (call == nullptr && !refer.stSubscribeManager.bAutoCallback) {
    APP_LOG_ERROR("SipSubReferReqInd: stSubscribeManager.ulReaderId is Error");
    return kSipStatusNotAcceptableHere;
  }
  ReadReferrer(refer.stSubscribeManager, request, call);
  if (const SipRouteItem* referTo = SipDsmGetHdrFromMsg<SipHdrId::ReferTo>(request)) {
    const std::optional<SipTransferRole> role = ReadTarget(refer, request.pMemCp, referTo->uri);
    if (!role) {
      APP_LOG_ERROR("SipSubReferReqInd: REFERTO URI is Error !");
      return kSipStatusBadRequest;
    }
    if (call != nullptr) call->stDialogManager.ulTRRole = *role;
  }
  // Has to be set before the event, since the machine calls the host from inside EsmStateProc and
  // the call must already lead to this REFER.
  if (call != nullptr) call->stDialogManager.ulRefId = refer.ulId;

  if (EsmStateProc(refer, {SipSubEvent::ReferInd, &request}) == kOk) return kOk;
  APP_LOG_ERROR("EsmStateProc fail, Error");
  return kSipStatusNotAcceptableHere;
}
