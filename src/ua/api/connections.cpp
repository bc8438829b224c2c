#include "ua/api/connections.h"

#include "ua/api/connection_check.h"
#include "ua/core/log.h"
#include "ua/dialog/records.h"
#include "ua/dialog/user.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/session/application_entries.h"
#include "ua/subscription/entries.h"

namespace {

using ua::Connection;
using ua::ConnectionRule;
using ua::Owner;
using ua::WithoutId;

constexpr uint32_t kLogFileId = 168;

constexpr ConnectionRule kNamed{{}, ua::kApiBadConnection, Owner::Same, WithoutId::BadArgument};
constexpr ConnectionRule kDeletable{{}, ua::kApiBadArgument, Owner::Same, WithoutId::Lookup};

struct Deletion {
  uint32_t (*pfnSession)(SipUaObj& ua, uint32_t index);
  uint32_t (*pfnDim)(SipUaObj& ua, uint32_t index);
  uint32_t ulForSubscription;
};

uint32_t Delete(uint16_t context, SipSpConId spConId, SipSuConId suConId, const Deletion& deletion) {
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, suConId, kDeletable, connection));
  UA_REFUSE_IF(context, connection.Type() == SipUaCbType::Subscription, deletion.ulForSubscription, "CB type = %u",
               Number(connection.Type()));
  const auto remove = connection.Type() == SipUaCbType::Session ? deletion.pfnSession : deletion.pfnDim;
  UA_TRY(context, remove(*connection.ua, connection.Index()));
  UA_LOG_INFO(context, " SPconn Id= %u,Su Conn Id=%u ", Number(spConId), Number(suConId));
  return kOk;
}

uint32_t FindDialog(uint16_t context, SipSpConId spConId, SipSuConId suConId, Connection& connection,
                    uint32_t& dialog) {
  SIP_TRY(SipUaApmPreProcAppParam(context, spConId, suConId, connection));
  UA_REFUSE_IF(context, connection.Type() == SipUaCbType::Dim, ua::kApiBadConnection,
               "SpConn Table CB type:%u, ret = %u", Number(connection.Type()), ua::kApiBadConnection);
  if (connection.Type() == SipUaCbType::Subscription) {
    return SipUaApmSumGetDlgId(*connection.ua, connection.Index(), dialog);
  }
  UA_TRY_AS(context, ua::ssm::kBadArgument, SipUaApmSsmGetDlgId(*connection.ua, connection.Index(), dialog));
  return kOk;
}

}  // namespace

uint32_t SipUaSetupAck(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  return SipUaCloneAck(context, spConId, SipSuConId::None, suConId);
}

uint32_t SipUaCloneAck(uint16_t context, SipSpConId spConId, SipSuConId oldSuConId, SipSuConId newSuConId) {
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, oldSuConId, kNamed, connection));
  connection.record->ulSuConnId = newSuConId;
  return connection.Type() == SipUaCbType::Session ? SipUaApmSsmNamed(*connection.ua, connection.Index()) : kOk;
}

uint32_t SipUaUpdateAsd(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipRefString* asd) {
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, suConId, kNamed, connection));
  switch (connection.Type()) {
    case SipUaCbType::Session: return SipUaSsmUpdateAsd(*connection.ua, connection.Index(), asd);
    case SipUaCbType::Subscription: return SipUaSumUpdateAsd(*connection.ua, connection.Index(), asd);
    case SipUaCbType::Dim: return SipUaDimUpdateAsd(*connection.ua, connection.Index(), asd);
    default:
      UA_LOG_ERROR(context, "bCbType=%d Return Val=%u", Number(connection.Type()), ua::kApiBadConnection);
      return ua::kApiBadConnection;
  }
}

uint32_t SipUaDeleteConnection(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  return Delete(context, spConId, suConId, {SipUaApmSsmDelete, SipUaApmDimDelete, kFailed});
}

uint32_t SipUaDeleteConnectionSilent(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  return Delete(context, spConId, suConId, {SipUaApmSsmDeleteSilent, SipUaApmDimDeleteSilent, ua::kApiBadConnection});
}

uint32_t SipUaDeleteTxnInfoSilent(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                                  uint32_t suTxnId) {
  UA_REFUSE_IF(context, spTxnId == kSipNullU32 && suTxnId == kSipNullU32, ua::kApiBadArgument,
               "ulSpTxnId = %u, ulSuTxnId = %u", spTxnId, suTxnId);
  Connection connection;
  uint32_t dialog = kSipNullU32;
  SIP_TRY(FindDialog(context, spConId, suConId, connection, dialog));
  const uint32_t session = connection.Type() == SipUaCbType::Session ? connection.Index() : kSipNullU32;
  return SipUaDlmDeleteTxnInfoSilent(*connection.ua, dialog, spTxnId, suTxnId, session);
}

uint32_t SipUaSsnOrSubSetDeleteTxnInfo(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                                       uint32_t suTxnId, bool deleteTxn) {
  UA_REFUSE_IF(context, spTxnId == kSipNullU32, ua::kApiBadArgument, "ulSpTxnId = %u, ulSuTxnId = %u", spTxnId,
               suTxnId);
  Connection connection;
  uint32_t dialog = kSipNullU32;
  SIP_TRY(FindDialog(context, spConId, suConId, connection, dialog));
  return SipUaDlmSetDlgTxnInfoDelFlag(*connection.ua, dialog, spTxnId, suTxnId, deleteTxn);
}
