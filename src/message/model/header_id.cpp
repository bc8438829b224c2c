/*
 * Expands the header table into a registry indexed by id, and finds the first header that a set
 * lacks.
 */
#include "message/model/header_id.h"

#include <bit>

#include "message/model/element_definitions.h"
#include "message/model/header_types.h"

#define REGISTRY_ROW(id, name, compact, instances, storage, type) \
  {name, compact, SipHdrInstances::instances, SipHdrStorage::storage, &dsm::kDefOf<type>},
constinit const SipHdrInfo gSipHdrRegistry[kSipHdrCount + 1] = {{}, SIP_HEADER_TABLE(REGISTRY_ROW)};
#undef REGISTRY_ROW

SipHdrId SipDsmGetFirstMissingHdr(const SipHdrSet& present, const SipHdrSet& mask) {
  for (uint32_t word = 0; word < SipHdrSet::kWordCount; ++word) {
    if (const uint32_t missing = mask.aulWords[word] & ~present.aulWords[word]) {
      // Ids start at 1, hence the + 1: bit 3 of word 1 gives 32 + 3 + 1 = 36, Subject.
      return static_cast<SipHdrId>(word * SipHdrSet::kWordBits + std::countr_zero(missing) + 1);
    }
  }
  return kSipNoHdr;
}
