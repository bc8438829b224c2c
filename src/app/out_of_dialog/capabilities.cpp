/*
 * Fills the answer to OPTIONS with an Accept for SDP, then with the extensions that
 * SipDiaAddInviteSupport adds; if the Accept fails, that error is returned first.
 */
#include "app/out_of_dialog/capabilities.h"

#include "app/call/outgoing/invite.h"
#include "app/headers/bodies.h"
#include "app/headers/request_headers.h"
#include "platform/util/result.h"

namespace {

constexpr SipContentType kOfferType = {SipMediaTypeKind::Application, SipMediaSubType::Sdp};

}  // namespace

uint32_t SipMngAddOptionsCapabilities(SipAppMsg& response, const SipManager& manager) {
  SIP_TRY(SipAddAccept(response, kOfferType));
  SipDiaAddInviteSupport(response, manager);
  return kOk;
}
