// Hands out the elements of an array, first freed first. The caller provides the locking.
#pragma once

#include <cstdint>

struct ZantDbLstmListCp {
  uint32_t ulNoOfElements = 0;
  uint32_t ulSizeOfElement = 0;
  uint32_t ulNoOfFreeElements = 0;
  void* pvPreDefinedArray = nullptr;     // The caller's.
  uint32_t* pulFreeElmntList = nullptr;  // A ring of the free positions.
  uint32_t* pulStatusBitSet = nullptr;   // A set bit marks an element in use.
  uint32_t ulFreeHead = 0;
  uint32_t ulFreeTail = 0;
};

uint32_t ZantDbLstmInitListWithArray(uint32_t ulNoOfElements, uint32_t ulSizeOfElement, void* pvPreDefinedArray,
                                     ZantDbLstmListCp*& pstListCp);
void ZantDbLstmResetList(ZantDbLstmListCp& stListCp);
// Clears the pointer, which may be null already.
void ZantDbLstmReleaseListWithArray(ZantDbLstmListCp*& pstListCp);

// Both fail without a code when there is nothing to hand out or to free.
uint32_t ZantDbLstmGetFreeElement(ZantDbLstmListCp& stListCp, void*& pvFreeElement, uint32_t& ulElementPosn);
uint32_t ZantDbLstmFreeElement(ZantDbLstmListCp& stListCp, uint32_t ulElementPosn);
