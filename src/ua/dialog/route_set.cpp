#include "ua/dialog/route_set.h"

#include "message/model/equality.h"
#include "message/model/header_operations.h"
#include "message/model/status.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/message_facts.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 137;

uint32_t UpdateTarget(SipUaDlgCb& dialog, const SipMsg& msg, SipContact& target, bool& changed) {
  changed = false;
  const SipContact* contact = ContactOf(msg);
  if (contact == nullptr) return kOk;
  if (IsSet(target.uri) && SipDsmIsContactItemEqual(kSipUriSkipNothing, *contact, target)) return kOk;
  SipContact copy{};
  SIP_TRY(SipDsmCopyContact(dialog.pstBufClone.get(), *contact, copy));
  target = copy;
  changed = true;
  return kOk;
}

bool IsLooseRouter(const SipRouteItem& route) { return route.uri.AsSipUri() && route.uri.AsSipUri()->usLr != 0; }

const SipAddrSpec* TargetOf(const SipUaDlgCb& dialog, const SipMsg& request) {
  if (IsSet(RequestUriOf(request))) return &RequestUriOf(request);
  if (IsSet(dialog.stRemoteTarget.uri)) return &dialog.stRemoteTarget.uri;
  return request.pTo != nullptr ? &request.pTo->uri : nullptr;
}

}  // namespace

uint32_t SipUaDlmAppendToRouteSet(SipUaDlgCb& dialog, const SipRouteList* routes) {
  for (const SipRouteItem* route : SipItems(routes)) {
    if (route == nullptr) return kMissingRouteEntry;
    SIP_TRY(SipDsmAppendHdrItemToHdr(SipHdrId::Route, dialog.pstBufClone.get(), route, &dialog.stRouteSet));
  }
  return kOk;
}

uint32_t SipUaDlmSaveRouteSetFromRecordRoute(SipUaDlgCb& dialog, const SipMsg& response) {
  auto routes = SipItems(RecordRouteOf(response));
  if (dialog.bOwnRecordRoute && !routes.empty()) routes = routes.first(routes.size() - 1);
  SipRouteList reversed{};
  for (const SipRouteItem* route : routes) {
    UA_TRY_AS(dialog, kDlmRouteSetFailed,
              SipDsmInsertTopHdrItemToHdr(SipHdrId::Route, dialog.pstBufClone.get(), route, &reversed));
  }
  dialog.stRouteSet = reversed;
  return kOk;
}

uint32_t SipUaDlmUpdateContactAndRouteSetFromRsp(SipUaDlgCb& dialog, const SipMsg& response) {
  bool changed = false;
  SIP_TRY(SipUaDlmUpdateRemoteTarget(dialog, response, changed));
  // Without Record-Route, a 2xx and a 1xx with a Contact leave an empty route; other responses say nothing of it.
  const bool tellsRoute = RecordRouteOf(response) != nullptr || SipIsSuccess(response.iStatusCode) ||
                          (SipIsProvisional(response.iStatusCode) && ContactOf(response) != nullptr);
  return tellsRoute ? SipUaDlmSaveRouteSetFromRecordRoute(dialog, response) : kOk;
}

uint32_t SipUaDlmUpdateLocalTarget(SipUaDlgCb& dialog, const SipMsg& msg, bool& changed) {
  UA_TRY_AS(dialog, kDlmLocalTargetFailed, UpdateTarget(dialog, msg, dialog.stLocalTarget, changed));
  return kOk;
}

uint32_t SipUaDlmUpdateRemoteTarget(SipUaDlgCb& dialog, const SipMsg& msg, bool& changed) {
  UA_TRY_AS(dialog, kDlmRemoteTargetFailed, UpdateTarget(dialog, msg, dialog.stRemoteTarget, changed));
  return kOk;
}

uint32_t SipUaDlmSetReqUriRouteHdr(const SipUaDlgCb& dialog, SipMsg& request) {
  const SipAddrSpec* target = TargetOf(dialog, request);
  UA_REFUSE_IF(dialog, target == nullptr, kDlmNoTarget);
  if (const SipRouteItem* first = SipFirstItem(&dialog.stRouteSet)) {
    UA_TRY_AS(dialog, kDlmCopyRouteFailed, SipDsmCloneHdrToMsg<SipHdrId::Route>(request, dialog.stRouteSet));
    if (!IsLooseRouter(*first)) {
      // A strict router wants to be the Request-URI, with the target as the last route.
      UA_TRY_AS(dialog, kDlmAppendRouteFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Route>(request, {.uri = *target}));
      SipDsmRmvFirstHdrItemFromMsg(SipHdrId::Route, request);
      target = &first->uri;
    }
  }
  if (target != &RequestUriOf(request)) UA_TRY_AS(dialog, kDlmRequestUriFailed, SipDsmSetReqUriToMsg(request, *target));
  return kOk;
}

const SipAddrSpec& SipUaDlmGetNextHop(const SipUaDlgCb& dialog, const SipMsg& request) {
  const SipRouteItem* first = SipFirstItem(&dialog.stRouteSet);
  return first != nullptr ? first->uri : RequestUriOf(request);
}
