/*
 * Publishes a line's presence, and sends a plain MESSAGE when the host asks for one.
 * SIP_PublishStatus finds the line's registration, and SipPublish then reuses the line's live
 * publication or starts a new one. Status, lifetime and entity tag live in the manager's
 * stPublication, from which SipDimAddPublication makes the headers and body of the next PUBLISH.
 * That state must therefore be up to date before the request is started.
 */
#include "app/out_of_dialog/publication.h"

#include <ucsip/presence.h>
#include <ucsip/utility.h>

#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/core/settings.h"
#include "app/headers/request_headers.h"
#include "app/out_of_dialog/machine.h"
#include "app/out_of_dialog/sending.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "message/model/status.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"

namespace {

// Seconds, asked for when a publication is created; a removal replaces it with 0.
constexpr uint32_t kPublishExpires = 600;

const char* NoteOf(uint32_t status) {
  switch (status) {
    case SIP_E_PUBLISH_OFFLINE: return "offline,";
    case SIP_E_PUBLISH_ONLINE:
    case SIP_E_PUBLISH_ONLINE_ALT: return "online,";
    case SIP_E_PUBLISH_BUSY:
    case SIP_E_PUBLISH_BUSY_ALT:
    case SIP_E_PUBLISH_BUSY_ALT2: return "busy,";
    case SIP_E_PUBLISH_DND: return "dnd,";
    case SIP_E_PUBLISH_BUSY_1:
    case SIP_E_PUBLISH_BUSY_1_ALT: return "busy,1";
    case SIP_E_PUBLISH_BUSY_2: return "busy,2";
    default: return nullptr;
  }
}

// Servers reserve one tuple id.
std::string NewTupleId() {
  constexpr uint32_t kReservedId = 1111111;
  const uint32_t id = SIP_Random();
  // The underscore keeps the id a valid XML ID, which may not begin with a digit. A draw of
  // 1111111 becomes "_4294967295".
  return std::string("_").append(std::to_string(id != kReservedId ? id : UINT32_MAX));
}

// Empty for a status that cannot be published.
std::string sipDimGenPresenceXmlBody(const SipManager& manager) {
  const uint32_t status = manager.stDimManager.stPublication.ulPubStatus;
  const char* note = NoteOf(status);
  if (note == nullptr) {
    APP_LOG_ERROR("unsupported publish status: %u! notice: only CC type status and DND was supported for PUBLISH",
                  status);
    return {};
  }
  XmlDocument document;
  const XmlNode presence = document.AddRoot("presence")
                               .AddAttribute("xmlns:myex", SipGetSettings().strXmlnsPresence)
                               .AddAttribute("xmlns:ots", "urn:oma:xml:prs:pidf:oma-pres")
                               .AddAttribute("xmlns:rpid", "urn:ietf:params:xml:ns:pidf:rpid")
                               .AddAttribute("xmlns:dm", "urn:ietf:params:xml:ns:pidf:data-model")
                               .AddAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance")
                               .AddAttribute("xmlns", "urn:ietf:params:xml:ns:pidf")
                               .AddAttribute("entity", manager.stLocalEnd.aszURI);
  const XmlNode tuple = presence.AddChild("tuple").AddAttribute("id", NewTupleId());
  // The basic status is open for every note, so going offline sends "open" with the note
  // "offline,". Only the note tells the states apart.
  tuple.AddChild("status").AddChild("basic", "open");
  const std::string ucNumber(TextOf(manager.stAccount.aszUcNumber));
  // The inner markup stands in a CDATA section, so an XML parser hands it on as text and not as
  // child elements.
  tuple.AddChild("extension")
      .AddAttribute("xmlns", "com:tavrel:ktr")
      .AddCdata("<dt>ip</dt><lo></lo><tz>-08:00</tz><at></at><ucno>" + ucNumber + "</ucno>");
  tuple.AddChild("note", note);

  std::string body = document.Serialise();
  APP_LOG_DEBUG("sipDimGenPresenceXmlBody: Xml body:\n %s", body.c_str());
  return body;
}

// A removal leaves ulPubStatus as it was and asks for a lifetime of 0, which ends a publication in
// RFC 3903. Any other new status becomes a modification, and must be stored here because the
// document is generated from ulPubStatus later.
void ChooseOperation(SipDimManager& dim, uint32_t status) {
  SipPublication& publication = dim.stPublication;
  if (status == SIP_E_PUBLISH_REMOVE) {
    dim.ulDimOpType = SipDimOpType::PublishRemove;
    publication.ulExpires = 0;
  } else if (status != publication.ulPubStatus) {
    dim.ulDimOpType = SipDimOpType::PublishModify;
    publication.ulPubStatus = status;
  }
  // The same status again is whatever is due: a refresh, or a document that has not got through yet.
}

uint32_t SipPublish(const SipManager& registration, uint32_t status, bool withDocument) {
  APP_LOG_DEBUG("Account:%u, Status:%u", registration.Line(), status);
  // Looking for the line's live publication first keeps its entity tag in use; a fresh manager
  // would create a second publication at the server.
  SipManager* manager = SipMngFindIf(SipMngType::OutOfDialog, [&registration](const SipManager& one) {
    return one.Line() == registration.Line() && SipDimIsLivePublication(one);
  });
  if (manager != nullptr) {
    manager->ucSvrIndex = registration.ucSvrIndex;
    manager->stDimManager.stPublication.bWithDocument = withDocument;
    ChooseOperation(manager->stDimManager, status);
    // With an entity tag, the server has acknowledged the publication. If bSendAgain is set after
    // the call below, the removal is waiting behind a PUBLISH under way, and the host gets kOk
    // instead of the call's own result.
    const bool removesKnown =
        status == SIP_E_PUBLISH_REMOVE && !manager->stDimManager.stPublication.strSipIfMatch.empty();
    // SipDimStartRequest would not do here: it frees a manager whose request cannot be started,
    // while this one holds a live publication and is read again on the next line.
    const uint32_t result = SipDimRequest(*manager);
    return removesKnown && manager->stDimManager.stPublication.bSendAgain ? kOk : result;
  }

  // Without a live publication there is nothing to withdraw, so this succeeds and sends nothing.
  if (status == SIP_E_PUBLISH_REMOVE) return kOk;
  manager = SipDimNewRequest(registration, SipMethodType::Publish, SipDimOpType::PublishInitial);
  if (manager == nullptr) return SIP_E_ERR_NO_MANAGER;
  // Fields not named here are reset. The entity tag is thus empty, and the first PUBLISH goes
  // without SIP-If-Match, which marks it as a new publication.
  manager->stDimManager.stPublication = {.ulPubStatus = status,
                                         .bWithDocument = withDocument,
                                         .ulExpires = kPublishExpires,
                                         .ulRetryInterval = kSipPublishRetryStep,
                                         .bMayRetry415 = true};
  return SipDimStartRequest(*manager);
}

}  // namespace

uint32_t SipDimAddPublication(SipAppMsg& request, SipManager& manager) {
  SipPublication& publication = manager.stDimManager.stPublication;
  // The user agent adds the host's own User-Agent, as it does to every request.
  SIP_TRY(SipAddEvent1(request, SipEventPackageType::Presence));
  if (!publication.strSipIfMatch.empty()) SIP_TRY(SipAddSIPIfMatch(request, publication.strSipIfMatch));
  SIP_TRY(SipAddExpires(request, publication.ulExpires));

  const SipDimOpType operation = manager.stDimManager.ulDimOpType;
  // Set afresh for each PUBLISH that is built, so it tells whether the latest one was a removal. A
  // removal also cancels a pending repeat.
  publication.bRemoved = operation == SipDimOpType::PublishRemove;
  if (publication.bRemoved) publication.bSendAgain = false;
  // A refresh or a removal refers to the published state by its entity tag and carries no body, as
  // RFC 3903 has it.
  if (publication.bRemoved || operation == SipDimOpType::PublishRefresh) return kOk;
  // Without a document the PUBLISH still goes, and keeps the publication alive.
  const std::string document = publication.bWithDocument ? sipDimGenPresenceXmlBody(manager) : std::string();
  // The text is empty both when the host wanted no document and when the status has no note, so
  // the warning alone does not show that generating it failed.
  if (document.empty()) {
    APP_LOG_WARNING("sipDimGenPresenceXmlBody return [%#x]!", kFailed);
    return kOk;
  }
  return SipAddBody(request, {SipMediaTypeKind::Application, SipMediaSubType::PidfXml}, document);
}

void SipDimReportPublishFailure(const SipManager& manager, uint32_t status) {
  // A status of 0 reaches the host as 408, so it need not know a special value for a missing
  // answer.
  HostNotify(&SipCallFnS::pfnPublishFailed, manager.Line(), status != 0 ? status : uint32_t{kSipStatusRequestTimeout});
}

uint32_t SIP_PublishStatus(uint32_t ulLineId, uint32_t enStatus, const SipPublishParam* pstParam) try {
  APP_ENTRY;
  if (ulLineId >= SIP_D_MAX_LINE) return SIP_E_ERR_PARAM;
  const SipManager* registration = SipDimRegistrationOf(ulLineId);
  if (registration == nullptr) return SIP_E_ERR_NOT_REGISTERED;
  // A null pstParam counts as a wish for no document.
  return SipPublish(*registration, enStatus, pstParam != nullptr && pstParam->bWithDocument != 0);
}
HOST_CATCH

uint32_t SIP_Options(uint32_t ulLineId) try {
  APP_ENTRY;
  if (ulLineId >= SIP_D_MAX_LINE) return SIP_E_ERR_PARAM;
  const SipManager* registration = SipDimRegistrationOf(ulLineId);
  if (registration == nullptr) return SIP_E_ERR_NOT_REGISTERED;
  // What goes out is a MESSAGE, to which nothing here gives a body. Its type None matches no
  // callback range and no failure row in operations.cpp, so the reports there pass over its
  // outcome in silence.
  SipManager* manager = SipDimNewRequest(*registration, SipMethodType::Message, SipDimOpType::None);
  return manager != nullptr ? SipDimStartRequest(*manager) : kFailed;
}
HOST_CATCH
