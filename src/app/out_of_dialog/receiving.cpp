/*
 * Takes in requests that arrive outside a dialog, hands their bodies to the right handler and
 * settles the status of the answer. SipUaDimInd finds the line, assigns a manager, presets the
 * answer to 200 and passes the request to the state machine. SipDimProcessRequest then reads the
 * sender and the Call-ID, lets ProcessContent choose a handler by method and media type, and turns
 * a failure into a refusal. The content tables serve both to find handlers and to tell the peer
 * what can be read. Handlers may end the manager, so its id is compared before it is used again.
 */
#include "app/out_of_dialog/receiving.h"

#include <algorithm>
#include <span>
#include <vector>

#include "app/call/reports/notices.h"
#include "app/command/dispatch.h"
#include "app/command/joint_commands.h"
#include "app/core/line_lookup.h"
#include "app/core/manager_pool.h"
#include "app/core/new_message.h"
#include "app/core/ua_adaptor.h"
#include "app/headers/bodies.h"
#include "app/headers/readers.h"
#include "app/headers/request_headers.h"
#include "app/headers/uri_readers.h"
#include "app/out_of_dialog/machine.h"
#include "app/registration/instances.h"
#include "app/registration/reports.h"
#include "app/subscription/bodies/text_bodies.h"
#include "app/subscription/event_packages.h"
#include "app/subscription/notify/host_notices.h"
#include "host/log.h"
#include "message/model/keywords.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "ua/api/connections.h"
#include "ua/api/out_of_dialog.h"

namespace {

// A subtype that the stack does not know is compared with its case.
bool Is(const SipMediaType* type, SipMediaTypeKind kind, std::string_view subType) {
  return type != nullptr && type->iMediaType == kind &&
         SipTokenText(type->iSubMediaType, type->pstrSubMediaType) == subType;
}

uint32_t ProcessXmlCommand(SipManager& manager, const std::string& body) {
  return SipMngXmlAttrProc(manager.ulId, body);
}

uint32_t ProcessTaCommand(SipManager& manager, const std::string& body) {
  // The search covers the whole body. A match returns SIP_E_ERR_PARAM, which RefusalFor turns into
  // a 400 for a received request.
  for (const char* refused : {"cmd-type=271", "cmd-type=104"}) {
    if (!ContainsText(body, refused)) continue;
    APP_LOG_WARNING("%s, Not Support Info Type!", refused);
    return SIP_E_ERR_PARAM;
  }
  return SipMngInfoCmdNotifyProc(manager.Line(), manager.stRemoteEnd, body.c_str());
}

// Only the registrar knows the registration's Call-ID.
uint32_t ProcessForcedUnregistration(SipManager& manager, const std::string& body) {
  // Relies on aszCallId, which SipDimProcessRequest fills from the request before any body is
  // handled. A Call-ID that matches no registration of the line gives kOk, so the sender still
  // gets a 2xx although nothing was unregistered.
  if (SipGetRegManagerByCallID(manager.Line(), manager.aszCallId) != nullptr)
    return SipMngForceUnregProc(manager.ulId, body);
  APP_LOG_WARNING("reg instance not found!callid=%s", manager.aszCallId);
  return kOk;
}

// A body that the stack reads, and who it is for.
struct Content {
  SipMediaTypeKind enType;
  std::string_view strSubType;
  // May be null in a table that is used only to recognise types, as for NOTIFY. Only the INFO and
  // MESSAGE paths call through it, so their rows need a handler.
  uint32_t (*pfnProcess)(SipManager& manager, const std::string& body);
};

// Bodies of answers are looked up here too, through SipDimProcessAnswerBody, so a new row takes
// effect in both directions.
constexpr Content kInfoContents[] = {
    {SipMediaTypeKind::Application, "remotecontrol+xml", SipDimPorcessJointInfo},
    {SipMediaTypeKind::Application, "Tavrel-TAS", ProcessTaCommand},
    {SipMediaTypeKind::Text, "xml", ProcessXmlCommand},
    {SipMediaTypeKind::Application, "conference-info+xml", ProcessXmlCommand},
    {SipMediaTypeKind::Application, "tavrel-yeb-force-unreg", ProcessForcedUnregistration},
};

// A CPIM body brings a command, a unified message, or both; one with neither reaches no one, and is refused.
uint32_t ProcessCpim(SipManager& manager, const std::string& body) {
  // Kept because the command below may end the manager and leave the object with another id. The
  // later comparison then stops the unified message from being handled on behalf of a different
  // request. The body stays valid in that case, as it belongs to the caller and not to the
  // manager.
  const uint32_t id = manager.ulId;
  const size_t command = body.find("<inf>");
  // The command runs from the tag to the end of the body, without the CPIM headers in front. Its
  // result is ignored: a body with only a command counts as handled once it has been passed on.
  if (command != std::string::npos) SipMngXmlAttrProc(id, std::string_view(body).substr(command));
  if (!ContainsText(body, "MsgExt.msgSort"))
    return command != std::string::npos ? kOk : static_cast<uint32_t>(SIP_E_ERR_PARAM);
  if (manager.ulId != id) {
    APP_LOG_ERROR("Um ssd=0x%x pstDimManager id Error", id);
    return kFailed;
  }
  return SipMngUMMessageProc(id, manager.stRemoteEnd.aszURI, body.c_str());
}

constexpr Content kMessageContents[] = {
    {SipMediaTypeKind::Text, "xml", ProcessXmlCommand},
    {SipMediaTypeKind::Message, "CPIM", ProcessCpim},
};

constexpr Content kNotifyContents[] = {
    {SipMediaTypeKind::Application, "simple-message-summary", nullptr},
};

// An empty span means that the stack reads no body for the method. MayBeRefused then never refuses
// it, and SipDimAddReadable adds no Accept header.
std::span<const Content> ContentsOf(SipMethodType method) {
  switch (method) {
    case SipMethodType::Info: return kInfoContents;
    case SipMethodType::Message: return kMessageContents;
    case SipMethodType::Notify: return kNotifyContents;
    default: return {};
  }
}

// The result points into one of the constant tables, so it stays valid; null means that no row
// matches.
const Content* Find(std::span<const Content> contents, const SipMediaType& type) {
  const auto found =
      std::ranges::find_if(contents, [&](const Content& c) { return Is(&type, c.enType, c.strSubType); });
  return found != contents.end() ? &*found : nullptr;
}

uint32_t SipDimProcessInfoContent(SipManager& manager, const std::string& body, const SipMediaType& type) {
  if (const Content* content = Find(kInfoContents, type)) return content->pfnProcess(manager, body);
  // The type and subtype numbers are logged beside the text, since a subtype that the stack knows
  // is identified by its number.
  APP_LOG_WARNING("Not Support Info Type![%d][%d][%p][%.*s]", Number(type.iMediaType), Number(type.iSubMediaType),
                  static_cast<void*>(type.pstrSubMediaType), TEXT_ARGS(SipSmView(type.pstrSubMediaType)));
  return SIP_E_ERR_UNSUPPORTED;
}

uint32_t SipDimProcessMessageContent(SipManager& manager, const std::string& body, const SipMediaType& type) {
  if (const Content* content = Find(kMessageContents, type)) return content->pfnProcess(manager, body);
  if (type.iMediaType == SipMediaTypeKind::Text && type.iSubMediaType == SipMediaSubType::Other) {
    APP_LOG_ERROR("SipDimProcessMessageContent: Unknown type!");
  } else {
    APP_LOG_ERROR("ssd=0x%x got unknown dim message content type", manager.ulId);
  }
  return SIP_E_ERR_UNSUPPORTED;
}

uint32_t ProcessMessageSummary(uint32_t id, std::string_view body) {
  SipMsgSummary summary{};
  uint32_t count = 0;
  // Whatever the parser's error, the caller sees SIP_E_ERR_PARAM, so a malformed summary is
  // answered with 400 and not with the 500 of an unlisted error.
  if (const uint32_t result = SipProcessSimpleMsgBody(body, summary, count); result != kOk) {
    APP_LOG_ERROR("SipProcessSimpleMsgBody failed [%#x]!", result);
    return SIP_E_ERR_PARAM;
  }
  return SipMngSimpleMessageSummaryProc(id, count, summary);
}

// The type is null when the NOTIFY has no Content-Type. That is an error for a message summary,
// but fits a check-sync, which needs no body.
uint32_t SipDimProcessNotifyContent(uint32_t id, const std::string& body, const SipMediaType* type,
                                    const SipEvent& event) {
  const SipEventPackageType package = event.stEventType.iEventPackage;
  if (package == SipEventPackageType::MessageSummary) {
    if (type != nullptr && Find(kNotifyContents, *type) != nullptr) return ProcessMessageSummary(id, body);
    APP_LOG_WARNING("Not Support notify Type!");
    // A body of the wrong type leads to 415, and a missing Content-Type to 400.
    return type != nullptr ? SIP_E_ERR_UNSUPPORTED : SIP_E_ERR_PARAM;
  }
  // RFC 6665 section 4.1.3: the other packages of the stack come only in the subscriptions that asked for them.
  if (package != SipEventPackageType::Other) {
    APP_LOG_WARNING("Not Support notify Type!");
    return SIP_E_ERR_NO_SUBSCRIPTION;
  }

  const SipSubEventType eventType = sipSubGetSipEventType(&event);
  APP_LOG_DEBUG("SipDimProcessNotifyContent: enSipEventType[%d]", eventType);
  const std::string_view unknownSubType = type != nullptr ? SipSmView(type->pstrSubMediaType) : "";
  // Stays kOk for an event that neither branch below takes, so an unknown event is accepted and
  // ignored, not refused.
  uint32_t result = kOk;
  if (eventType == SIP_E_EVENT_TYPE_UA_PROFILE && unknownSubType == "simservs+xml") {
    APP_LOG_DEBUG("Recv Notify of UaProfile, ulId:%u", id);
    // The handler gets null, not an empty string, when the NOTIFY had no body.
    if ((result = SipMngUaProfileProc(id, body.empty() ? nullptr : body.c_str())) != kOk)
      APP_LOG_ERROR("SipMngUaProfileProc fail:%u", result);
  } else if (eventType == SIP_E_EVENT_TYPE_CHECK_SYNC && unknownSubType.empty()) {
    APP_LOG_DEBUG("Recv Notify of check sync");
    if ((result = SipMngCheckSyncNotifyProc(id, event)) != kOk)
      APP_LOG_ERROR("SipMngCheckSyncNotifyProc fail:%u", result);
  }
  return result;
}

// The type of a message that has both a Content-Type and a body; else null.
const SipMediaType* ReadContent(const SipMsg& message, std::string& body) {
  const SipMediaType* type = SipDsmGetHdrFromMsg<SipHdrId::ContentType>(message);
  if (type == nullptr) {
    APP_LOG_WARNING("SipDsmGetHdrFromMsg fail!");
    return nullptr;
  }
  if (SipGetBody(message, body) == kOk && !body.empty()) return type;
  APP_LOG_ERROR("SipGetBody fail!");
  return nullptr;
}

}  // namespace

// An answer without a typed body is normal and gives kOk. Otherwise the INFO table applies,
// whatever the method of the request that was answered.
uint32_t SipDimProcessAnswerBody(SipManager& manager, const SipMsg& response) {
  std::string body;
  const SipMediaType* type = ReadContent(response, body);
  return type != nullptr ? SipDimProcessInfoContent(manager, body, *type) : kOk;
}

namespace {

uint32_t ProcessContent(SipManager& manager, const SipMsg& request) {
  std::string body;
  if (request.MethodType() == SipMethodType::Notify) {
    // The result is ignored because a NOTIFY may come without a body; the string then stays empty
    // and the event decides what that means.
    SipGetBody(request, body);
    const SipEvent* event = SipDsmGetHdrFromMsg<SipHdrId::Event>(request);
    if (event != nullptr)
      return SipDimProcessNotifyContent(manager.ulId, body, SipDsmGetHdrFromMsg<SipHdrId::ContentType>(request),
                                        *event);
    APP_LOG_ERROR("SipDsmGetHdrFromMsg FAIL!");
    return kOk;
  }
  const SipMediaType* type = ReadContent(request, body);
  if (type == nullptr) return SIP_E_ERR_UNSUPPORTED;  // A body of no named type cannot be read.
  if (request.MethodType() == SipMethodType::Info) return SipDimProcessInfoContent(manager, body, *type);
  // Other methods give kOk even with a body, which nobody reads.
  return request.MethodType() == SipMethodType::Message ? SipDimProcessMessageContent(manager, body, *type) : kOk;
}

// None of the bodies that the stack reads comes compressed.
bool IsCoded(const SipMsg& request) {
  // Identity means no coding at all, so a request that names only that is read as usual. One other
  // coding in the list, such as gzip, is enough to refuse the body.
  return std::ranges::any_of(
      SipItems(SipDsmGetHdrFromMsg<SipHdrId::ContentEncoding>(request)),
      [](const SipEncoding* coding) { return coding->iEncodingType != SipEncodingType::Identity; });
}

// RFC 3261 section 8.2.3 and RFC 3428 section 7: a body that the stack does not read is refused, and one that it
// could not serve is not answered with a 2xx.
struct Refusal {
  uint32_t ulResult;
  int32_t iStatus;
};

constexpr Refusal kRefusals[] = {
    {SIP_E_ERR_UNSUPPORTED, kSipStatusUnsupportedMediaType},
    {SIP_E_ERR_NO_SUBSCRIPTION, kSipStatusCallDoesNotExist},
    {SIP_E_ERR_PARAM, kSipStatusBadRequest},
};

// A result without a row, such as kFailed from a handler, becomes 500. The table therefore needs
// only the errors that are the sender's doing.
int32_t RefusalFor(uint32_t result) {
  const auto found = std::ranges::find(kRefusals, result, &Refusal::ulResult);
  return found != std::end(kRefusals) ? found->iStatus : kSipStatusServerInternalError;
}

bool HasBody(const SipMsg& request) { return SipSbGetStringBufferLen(request.pMsgBody) != 0; }

// An INFO or MESSAGE without a body (a keep-alive) is only answered, as are the other methods.
bool MayBeRefused(const SipMsg& request) {
  const SipMethodType method = request.MethodType();
  // A NOTIFY can be refused even without a body, because its event alone may be at fault, as when
  // no subscription asked for it.
  return method == SipMethodType::Notify || (!ContentsOf(method).empty() && HasBody(request));
}

}  // namespace

uint32_t SipDimProcessRequest(SipManager& manager, const SipMsg& request) {
  // The sender is taken from the From header, so nothing can be processed without it. This return
  // leaves the preset answer as it is.
  if (request.pFrom == nullptr) {
    APP_LOG_ERROR("No From header! ");
    return kFailed;
  }
  // The remote end and the Call-ID must be in the manager before ProcessContent runs: the CPIM and
  // TAS handlers pass on the first, and a forced unregistration is matched by the second.
  SIP_TRY(SipFillUriInfoByUri(request.pFrom->uri, manager.stRemoteEnd));
  SipGetCallID(manager, request);

  const uint32_t id = manager.ulId;
  const bool refusable = MayBeRefused(request);
  const bool coded = refusable && HasBody(request) && IsCoded(request);
  const uint32_t result = coded ? static_cast<uint32_t>(SIP_E_ERR_UNSUPPORTED) : ProcessContent(manager, request);
  // The id is compared before the answer is touched, since a changed id means that the manager now
  // belongs to something else. A keep-alive INFO also leaves here: ProcessContent returns
  // SIP_E_ERR_UNSUPPORTED for it, but it is not refusable and keeps its 200.
  if (result == kOk || !refusable || manager.ulId != id) return result;
  // A joint command has said its own answer.
  std::optional<uint32_t>& answer = manager.stDimManager.ulAutoResponse;
  // Only the preset 200 is replaced. An empty optional does not equal 200, so a request left for
  // the host to answer stays open; a status that a handler chose stays too. For a body of unknown
  // type, 200 becomes 415.
  if (answer == static_cast<uint32_t>(kSipStatusOk)) answer = RefusalFor(result);
  return result;
}

// Returns the status instead of storing it in ulAutoResponse. It sets neither the remote end nor
// the Call-ID, so the handlers work with what the manager already holds.
uint32_t SipDimServeMessage(SipManager& manager, const SipMsg& message) {
  if (!HasBody(message)) return kSipStatusOk;
  const uint32_t result =
      IsCoded(message) ? static_cast<uint32_t>(SIP_E_ERR_UNSUPPORTED) : ProcessContent(manager, message);
  return result == kOk ? kSipStatusOk : RefusalFor(result);
}

// Tells the peer what it may send instead. For MESSAGE the Accept header lists text/xml and
// message/CPIM, straight from the handler table, so it cannot drift from what is really read. A
// method without a table gets only Accept-Encoding.
uint32_t SipDimAddReadable(SipAppMsg& response, SipMethodType method) {
  std::vector<SipContentType> types;
  for (const Content& content : ContentsOf(method)) types.push_back({content.enType, content.strSubType});
  if (!types.empty()) SIP_TRY(SipAddAccept1(response, types));
  constexpr SipToken<SipEncodingType> kIdentity[] = {SipEncodingType::Identity};
  return SipAddAcceptEncoding(response, kIdentity);
}

namespace {

// For a request that has no manager, and so no state machine to answer it. If the response cannot
// be made or sent, the connection is deleted here, because nothing else in this path would release
// it.
void Refuse(uint16_t context, SipSpConId spConId, const SipMsg& request, uint32_t status) {
  const SipAppMsgPtr refusal = SipMngNewResponse(status);
  if (!refusal || SipUaDimRsp(context, spConId, request.MethodType(), *refusal) != kOk)
    SipUaDeleteConnection(context, spConId, SipSuConId::None);
}

}  // namespace

// The request must not be null, as it is dereferenced at once.
void SipUaDimInd(uint16_t context, SipSpConId spConId, SipMsg* request, const SipUaIndInfo& info) {
  const std::optional<uint32_t> line = SipMngLookupLineId(*request, info.pstPeerAddr);
  if (!line) {
    // RFC 3261 section 8.2.2.1: the user is not ours.
    APP_LOG_WARNING("line not found:%#08x<->%#08x!", Number(spConId), kSipNoManager);
    return Refuse(context, spConId, *request, kSipStatusNotFound);
  }
  SipManager* manager = SipMngAssignManager(*line, SipMngType::OutOfDialog);
  // With no manager free, the request is turned down with 488 straight away.
  if (manager == nullptr) return Refuse(context, spConId, *request, kSipStatusNotAcceptableHere);
  SipUaAdoptConnection(*manager, context, spConId, kSipNullU32, info);
  manager->stDimManager.enMethod = request->MethodType();
  // Must be set before SipDimReqInd, because processing changes this value only where it still
  // finds 200. Set afterwards, it would overwrite a refusal or answer a request that waits for the
  // host.
  manager->stDimManager.ulAutoResponse = kSipStatusOk;
  // A failure is only logged, and the manager is not touched after this call, in which it may have
  // ended.
  if (const uint32_t result = SipDimReqInd(*manager, *request); result != kOk)
    APP_LOG_ERROR("SipDimReqInd fail, Error = %u", result);
}
