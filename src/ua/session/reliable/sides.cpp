#include "ua/session/reliable/sides.h"

#include "ua/core/log.h"

namespace ua::ssm {
namespace {

constexpr uint32_t kLogFileId = kRel1xxFileId;

}  // namespace

uint32_t RunRel1xxMachine(const Rel1xxMachine& machine, SipUaSsmData& session, Rel1xxRecord& record, Rel1xxEvent event,
                          Input& input) {
  for (const Rel1xxTransition& transition : machine.astTransitions) {
    if (transition.enState != record.en1xxRelState || transition.enEvent != event) continue;
    const uint32_t result = transition.pfnHandler(session, record, input);
    if (result != kOk) UA_LOG_ERROR(session, "enRetVal = %u, enUas1xxRelEvent=%u", result, Number(event));
    return result;
  }
  UA_LOG_ERROR(session, "en1xxRelState=%u, %s=%u", Number(record.en1xxRelState), machine.pcEventName, Number(event));
  return kUnexpectedEvent;
}

uint32_t BeginRel1xx(const Rel1xxMachine& machine, SipUaSsmData& session, Input& input) {
  for (Rel1xxRecord& record : Created(session.pst1xxRelInfo->pst1xxRelData).*machine.pastRecords) {
    if (record.bIsUsed) continue;
    record = {.bIsUsed = true, .en1xxRelState = Rel1xxState::Idle};
    const uint32_t result = RunRel1xxMachine(machine, session, record, Rel1xxEvent::Provisional, input);
    if (result != kOk) record = {};
    return result;
  }
  UA_LOG_ERROR(session, "enRetVal = %u", kNoFreeBlock);
  return kNoFreeBlock;
}

bool ContextSupports100Rel(const SipUaObj& ua) {
  const auto tags = SipItems(ua.pstSupportedCfg);
  return ua.Has(SipUaOption::InsSupported) && std::any_of(tags.begin(), tags.end(), [](const SipOptionTag* tag) {
           return tag->iOptionTag == SipOptionTagType::Rel100;
         });
}

}  // namespace ua::ssm
