#include "ua/api/connection_check.h"

#include "ua/core/log.h"

namespace ua {
namespace {

constexpr uint32_t kLogFileId = 168;
constexpr uint32_t kLogBadConnection = 252;

constexpr uint32_t kStatBadConnection = 114;

bool Fits(const SipUaSpConnRec& record, SipSuConId suConId, const ConnectionRule& rule) {
  const bool owned = rule.enOwner == Owner::Any || record.ulSuConnId == suConId ||
                     (rule.enOwner == Owner::SameOrUnset && record.ulSuConnId == SipSuConId::None);
  return record.bIsUsed && record.ulCbObjIdx != kSipNullU32 && owned &&
         record.bCbType == rule.enType.value_or(record.bCbType);
}

uint32_t Refuse(const SipUaObj& ua, SipSpConId spConId, SipSuConId suConId, const SipUaSpConnRec* record,
                const ConnectionRule& rule) {
  const uint32_t refusal = rule.ulRefusal;
  SipUaStat(ua, kStatBadConnection);
  if (record == nullptr) {
    UA_LOG(ua, Error, kLogBadConnection, "ulSpConId= %u, RetVal = %u", Number(spConId), refusal);
  } else if (!rule.bLogsOwner) {
    UA_LOG(ua, Error, kLogBadConnection, "bIsUsed=%u, bCbType=%u, ulCbObjIdx=%u Return Val=%u ", record->bIsUsed,
           Number(record->bCbType), record->ulCbObjIdx, refusal);
  } else {
    UA_LOG(ua, Error, kLogBadConnection,
           "bIsUsed=%u, bCbType=%u, ulCbObjIdx=%u, CB ulSuConnId=%u, ulSuConId=%u, retval = %u", record->bIsUsed,
           Number(record->bCbType), record->ulCbObjIdx, Number(record->ulSuConnId), Number(suConId), refusal);
  }
  return refusal;
}

}  // namespace

uint32_t FindContext(uint16_t context, SipUaObj*& out) {
  out = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, out == nullptr, kApiBadArgument, "usUaCtxId = %u, SIP_UA_CONTEXT_NUMBER = %u", context,
               SIP_UA_CONTEXT_NUMBER);
  return kOk;
}

uint32_t FindConnection(uint16_t context, SipSpConId spConId, SipSuConId suConId, const ConnectionRule& rule,
                        Connection& out) {
  SIP_TRY(FindContext(context, out.ua));
  UA_REFUSE_IF(context, spConId == SipSpConId::None && rule.enWithoutId == WithoutId::BadArgument, kApiBadArgument,
               "usUaCtxId=%u ulSpConId=%u Return Val=%u", context, Number(spConId), kApiBadArgument);
  if (NamesNoConnection(spConId) && rule.enWithoutId == WithoutId::Lookup) {
    // Without either id, any connection that the application has not named yet would match.
    if (suConId != SipSuConId::None) spConId = SipUaSpConnTableGetSpConIdFrmSuConId(*out.ua, suConId);
    UA_REFUSE_IF(context, NamesNoConnection(spConId), rule.ulLookupFailure, "SuConId=%u Rteurn val=%u", Number(suConId),
                 rule.ulLookupFailure);
  }
  out.record = SipUaSpConnTableGetRec(*out.ua, spConId);
  if (out.record != nullptr && Fits(*out.record, suConId, rule)) return kOk;
  return Refuse(*out.ua, spConId, suConId, out.record, rule);
}

uint32_t Conclude(SipUaObj& ua, const Tally& tally, uint32_t result) {
  if (result == kOk) {
    if (tally.ulCounter) SipUaCount(ua, *tally.ulCounter);
  } else {
    if (tally.ulStatistic) SipUaStat(ua, *tally.ulStatistic);
    UA_LOG_ERROR(ua, "ulResult = %u", result);
  }
  return result;
}

}  // namespace ua

uint32_t SipUaApmPreProcAppParam(uint16_t context, SipSpConId spConId, SipSuConId suConId, ua::Connection& out) {
  constexpr ua::ConnectionRule kRule{
      {}, ua::kApiBadArgument, ua::Owner::SameOrUnset, ua::WithoutId::Lookup, ua::kApiBadArgument, true};
  return ua::FindConnection(context, spConId, suConId, kRule, out);
}
