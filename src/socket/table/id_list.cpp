#include "socket/table/id_list.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/util/scope_guard.h"
#include "socket/core/log.h"
#include "socket/core/memory.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

constexpr uint32_t kMaxElements = 0x3FFFFFFF;
constexpr uint32_t kBitsPerWord = 32;

uint32_t StatusWordNum(uint32_t elements) { return (elements - 1) / kBitsPerWord + 1; }
uint32_t& StatusWord(ZantDbLstmListCp& list, uint32_t position) {
  return list.pulStatusBitSet[position / kBitsPerWord];
}
uint32_t StatusBit(uint32_t position) { return 1U << position % kBitsPerWord; }

}  // namespace

uint32_t ZantDbLstmInitListWithArray(uint32_t ulNoOfElements, uint32_t ulSizeOfElement, void* pvPreDefinedArray,
                                     ZantDbLstmListCp*& pstListCp) {
  pstListCp = nullptr;
  if (ulNoOfElements == 0 || ulSizeOfElement == 0 || pvPreDefinedArray == nullptr) {
    return ZANT_FAIL(Error::BadParameter,
                     "Number of elements in the list is(%d), Size of element is(%d),Handle of the list is(%p)"
                     "Predifined array(%p)",
                     ulNoOfElements, ulSizeOfElement, &pstListCp, pvPreDefinedArray);
  }
  if (ulNoOfElements > kMaxElements) {
    return ZANT_FAIL(Error::BadParameter, "Number of elements in the list is(%d) > (%d), Number of Dword is(%d) > (%d)",
                     ulNoOfElements, kMaxElements, StatusWordNum(ulNoOfElements), kMaxElements);
  }

  pstListCp = Allocate<ZantDbLstmListCp>();
  if (pstListCp == nullptr) return ZANT_FAIL(Error::NullPointer, " pstListCp is null!");
  ScopeGuard release([&] { ZantDbLstmReleaseListWithArray(pstListCp); });
  ZantDbLstmListCp& list = *pstListCp;
  list = {.ulNoOfElements = ulNoOfElements, .ulSizeOfElement = ulSizeOfElement, .pvPreDefinedArray = pvPreDefinedArray};
  list.pulFreeElmntList = Allocate<uint32_t>(ulNoOfElements);
  if (list.pulFreeElmntList == nullptr) return ZANT_FAIL(Error::NullPointer, " pstListCp->pulFreeElmntList is null!");
  list.pulStatusBitSet = Allocate<uint32_t>(StatusWordNum(ulNoOfElements));
  if (list.pulStatusBitSet == nullptr) return ZANT_FAIL(Error::NullPointer, " pstListCp->pulStatusBitSet is null!");

  ZantDbLstmResetList(list);
  release.Dismiss();
  return kSuccess;
}

void ZantDbLstmResetList(ZantDbLstmListCp& stListCp) {
  stListCp.ulNoOfFreeElements = stListCp.ulNoOfElements;
  stListCp.ulFreeHead = 0;
  stListCp.ulFreeTail = 0;
  std::iota(stListCp.pulFreeElmntList, stListCp.pulFreeElmntList + stListCp.ulNoOfElements, 0U);
  std::fill_n(stListCp.pulStatusBitSet, StatusWordNum(stListCp.ulNoOfElements), 0U);
}

void ZantDbLstmReleaseListWithArray(ZantDbLstmListCp*& pstListCp) {
  if (pstListCp == nullptr) return;
  Release(pstListCp->pulFreeElmntList);
  Release(pstListCp->pulStatusBitSet);
  Release(pstListCp);
}

uint32_t ZantDbLstmGetFreeElement(ZantDbLstmListCp& stListCp, void*& pvFreeElement, uint32_t& ulElementPosn) {
  pvFreeElement = nullptr;
  ulElementPosn = kNone;
  if (stListCp.ulNoOfFreeElements == 0) return kFailure;

  --stListCp.ulNoOfFreeElements;
  ulElementPosn = std::exchange(stListCp.pulFreeElmntList[stListCp.ulFreeHead], kNone);
  stListCp.ulFreeHead = (stListCp.ulFreeHead + 1) % stListCp.ulNoOfElements;
  StatusWord(stListCp, ulElementPosn) |= StatusBit(ulElementPosn);
  pvFreeElement = static_cast<uint8_t*>(stListCp.pvPreDefinedArray) + size_t{stListCp.ulSizeOfElement} * ulElementPosn;
  return kSuccess;
}

uint32_t ZantDbLstmFreeElement(ZantDbLstmListCp& stListCp, uint32_t ulElementPosn) {
  if (ulElementPosn >= stListCp.ulNoOfElements) {
    return ZANT_FAIL(Error::BadParameter, "Element position is(%d) > List Size(%d)", ulElementPosn,
                     stListCp.ulNoOfElements);
  }
  if (stListCp.ulNoOfFreeElements >= stListCp.ulNoOfElements) {
    return ZANT_FAIL(Error::BadParameter, " Number of Free Element is(%d) >= List Size(%d)",
                     stListCp.ulNoOfFreeElements, stListCp.ulNoOfElements);
  }
  if ((StatusWord(stListCp, ulElementPosn) & StatusBit(ulElementPosn)) == 0) return kFailure;

  StatusWord(stListCp, ulElementPosn) &= ~StatusBit(ulElementPosn);
  ++stListCp.ulNoOfFreeElements;
  stListCp.pulFreeElmntList[stListCp.ulFreeTail] = ulElementPosn;
  stListCp.ulFreeTail = (stListCp.ulFreeTail + 1) % stListCp.ulNoOfElements;
  return kSuccess;
}
