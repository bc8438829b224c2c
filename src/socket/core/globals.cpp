#include "socket/core/globals.h"

ZantDbSocketGlobal gsZantDbSocketGlobal;
ZantDbSndRcvGlobal gsZantDbSndRcvGlobal;
ZantLinkList gstZantConnSocketList;
ZantAppUserInfo* gpsZantDbAppUser = nullptr;
ZantSocketInfo* gpsZantDbSocket = nullptr;
ZantDbLstmListCp* gpsZantDbSocketIdList = nullptr;
uint32_t* gpsZantDbListenSocket = nullptr;
ZantDbAssocEntry* gpsZantDbSocketList = nullptr;
ZantGlobalStatInfo* gpsZantGlobalStatInfo = nullptr;

uint64_t zant::NextLinkGeneration() {
  static std::atomic<uint64_t> generation = 0;
  return ++generation;
}
