// The debug commands that show a table and write one value into a table.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "platform/util/number.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/debug/content.h"
#include "socket/debug/displays.h"
#include "socket/table/hash/display.h"
#include "socket/table/hash/storage.h"

using namespace zant;

namespace {

// By DebugTable, from the first table after the help.
constexpr const char* kHelpRows[][2] = {
    {"socket global data"},        {"send and recv global data"},     {"App user info", "ulSuAppId"},
    {"Socket info", "ulSocketId"}, {"Assoc List", "the association"}, {"Send buff", "ulSocketId"},
    {"Recv buff", "ulSocketId"},
};

// Prints one line for each row, numbered onwards from the value of DebugTable::Help. Showing and
// setting share this help and differ in the verb and in the name of the parameter that carries the
// id.
void ShowHelp(ZantDbgCommand command, const char* verb, const char* idName) {
  ZANT_SHOW("\r\n ============== ZANT dbug command %u help =================== ", command);
  int number = Number(DebugTable::Help);
  ZANT_SHOW("\r\n Para0 = %d : Display this help information", number);
  for (const auto& [subject, id] : kHelpRows) {
    // Rows without an id have null as their second element, because the initializer gives only the
    // first. They use the shorter format, which leaves the last two arguments unused.
    ShowText(id != nullptr ? "\r\n Para0 = %d : %s %s, %s is %s" : "\r\n Para0 = %d : %s %s", ++number, verb, subject,
             idName, id);
  }
}

// --- Showing the hash. Its tables are chosen by number, from 1; the number after the last chooses them all.

struct HashDisplays {
  void (*table)();
  void (*entry)(uint32_t row, uint32_t column);
};

// The position of a row is its choice number less one. Each row pairs the display of a whole table
// with the display of one entry of the same table.
constexpr HashDisplays kHashDisplays[] = {
    {ZantDbgDisplayHashNodeEntry, ZantDbgDisplayExactHashEntryInfo},
    {ZantDbgDisplayHashNoSrcPortNodeEntry, ZantDbgDisplayNoSrcPortHashEntryInfo},
    {ZantDbgDisplayHashNoSrcEndPointNodeEntry, ZantDbgDisplayNoSrcEndPointHashEntryInfo},
};

// Empty for a choice that does not exist.
std::span<const HashDisplays> Chosen(uint8_t choice) {
  // With three tables, 4 returns all of them, 2 returns the second alone, and 0 or 5 returns
  // nothing. A new row moves the number for all tables up by one, and the limits written out in
  // the two messages below have to follow.
  if (choice == std::size(kHashDisplays) + 1) return kHashDisplays;
  if (choice == 0 || choice > std::size(kHashDisplays)) return {};
  return {&kHashDisplays[choice - 1], 1};
}

void ShowHashTables(uint8_t choice) {
  if (Chosen(choice).empty()) {
    return ZANT_SHOW("\r\n ZANT : input is invalid, you must input value in 1 to 4. input = %u", choice);
  }
  // Taken once around all chosen tables, so that together they show one state of the hash.
  const GlobalLock lock;
  for (const HashDisplays& displays : Chosen(choice)) displays.table();
}

// Valid indexes run from 0 to limit - 1. `which` only tells the message whether the first or the
// second index was wrong.
bool CheckHashIndex(int which, uint32_t index, uint32_t limit) {
  if (index < limit) return true;
  ZANT_SHOW("\r\n ZANT : input is invalid, ulHashIdx%d must in 0 to max_HashIdx%d.input = %u,  max_HashIdx%d = %u",
            which, which, index, which, limit);
  return false;
}

// Reads row, column and choice in the order in which they stand in the content, and checks all
// three before taking the lock. The first one that fails ends the command with its own message.
void ShowHashEntry(DebugContent& content) {
  const uint32_t row = content.Word();
  const uint32_t column = content.Word();
  const uint8_t choice = content.Byte();
  if (!CheckHashIndex(1, row, kHashRowNum) || !CheckHashIndex(2, column, kHashColumnNum)) return;
  if (Chosen(choice).empty()) {
    return ZANT_SHOW("\r\n The Zant input is invalid, printMode must in 1 to 4.input = %u", choice);
  }
  const GlobalLock lock;
  for (const HashDisplays& displays : Chosen(choice)) displays.entry(row, column);
}

// Shared by the two hash displays that start from a link. It checks the id and holds the global
// lock around the display; `speaker` only changes the wording of the message.
void ShowHashOfLink(void (*display)(uint32_t), uint32_t id, const char* speaker) {
  if (id >= MaxSocketNum()) {
    return ZANT_SHOW("\r\n %s input is invalid, you must input the value in 0 to maxSocket.input = %u,  maxSocket = %u",
                     speaker, id, MaxSocketNum());
  }
  const GlobalLock lock;
  display(id);
}

// Reads the table number from the first byte and then just the parameters that table needs.
// `content` moves on with each read, so the reads must follow the order of the content.
void ShowTable(DebugContent content) {
  switch (const DebugTable table{content.Byte()}) {
    case DebugTable::SocketGlobal:
    case DebugTable::SendRecvGlobal:
    case DebugTable::HashIdleList:
    case DebugTable::AllGlobals: return ZantDbgDisplayGlobalValue(table);
    case DebugTable::AppUser: return ZantDbgDisplayAppUserInfo(content.Word());
    case DebugTable::Link: return ZantDbgDisplaySocketInfo(content.Word());
    case DebugTable::Association: return ZantDbgDisplayAssocList(content.Word());
    // kNone stands for no particular association, and the lookups that find nothing for it lead to
    // the whole list.
    case DebugTable::AssociationList: return ZantDbgDisplayAssocList(kNone);
    case DebugTable::SendBuffer: return ZantDbgDisplaySendBuff(content.Word());
    case DebugTable::RecvBuffer: return ZantDbgDisplayRecvBuff(content.Word());
    case DebugTable::LinkRun: {
      // Read into a variable first, because C++ does not fix the order in which two arguments are
      // evaluated, and begin comes before the number in the content.
      const uint32_t begin = content.Word();
      return ZantDbgDisplaySocketInfoExt(begin, content.Word());
    }
    case DebugTable::HashTables: return ShowHashTables(content.Byte());
    case DebugTable::HashGraph:
      return ShowHashOfLink(ZantDbHashDisplayHashNodeGraphBySocketId, content.Word(), "ZANT :");
    case DebugTable::HashEntry: return ShowHashEntry(content);
    case DebugTable::HashNodes: return ShowHashOfLink(ZantDbgHashNodeInfoOfSocketId, content.Word(), "The Zant");
    // The help number and every unknown number end here.
    default: ShowHelp(ZANT_DBG_CMD_SHOW_DATA_TABLE, "Display", "Para1"); return ShowHelpEnd();
  }
}

// --- Writing

// Bytes of a record that hold a pointer, the size of its area, a callback or a handle, and so may not be written.
struct Guarded {
  size_t offset;
  size_t size;
};

// Takes offset and size from the same member, so a range follows the record when its layout
// changes. A nested path such as sTlsTcb.pstSsl works too. A new pointer or handle in a record is
// not covered until it gets a row of its own.
#define GUARDED(Record, member) \
  { offsetof(Record, member), sizeof(std::declval<Record>().member) }

constexpr Guarded kGuardedInGlobal[] = {
    GUARDED(ZantDbSocketGlobal, sOsFunc),    GUARDED(ZantDbSocketGlobal, sSmFunc),
    GUARDED(ZantDbSocketGlobal, sQueFunc),   GUARDED(ZantDbSocketGlobal, sSocketHooks),
    GUARDED(ZantDbSocketGlobal, pfSprintf),  GUARDED(ZantDbSocketGlobal, iEpfd),
    GUARDED(ZantDbSocketGlobal, iDevPollfd),
};
constexpr Guarded kGuardedInSendRecv[] = {
    GUARDED(ZantDbSndRcvGlobal, stPendingSendList.pstListNode),
    GUARDED(ZantDbSndRcvGlobal, stConnectingList.pstListNode),
};
constexpr Guarded kGuardedInUser[] = {
    GUARDED(ZantAppUserInfo, ulAsyQueId),
    GUARDED(ZantAppUserInfo, gpsZantDynIdleNode),
    GUARDED(ZantAppUserInfo, gpAppDynSndBuffNodePool),
    GUARDED(ZantAppUserInfo, sCallBack),
    GUARDED(ZantAppUserInfo, pfZantRecvSctpMaxDataEvent),
    GUARDED(ZantAppUserInfo, pfZantRecvPartialDataInd),
};
constexpr Guarded kGuardedInLink[] = {
    GUARDED(ZantSocketInfo, ulAssocId),      GUARDED(ZantSocketInfo, ulShrAssocId),
    GUARDED(ZantSocketInfo, psSendBuff),     GUARDED(ZantSocketInfo, psZantDynSendBuffNode),
    GUARDED(ZantSocketInfo, psRecvBuff),     GUARDED(ZantSocketInfo, pucTmpHugeData),
    GUARDED(ZantSocketInfo, sTlsTcb.pstSsl), GUARDED(ZantSocketInfo, sTlsTcb.pTlsTempDh),
};
// Only the key of an entry is held back; the rest of the entry may be written.
constexpr Guarded kGuardedInAssociation[] = {GUARDED(ZantDbAssocEntry, ulAssocKey)};
constexpr Guarded kGuardedInRing[] = {
    GUARDED(ZantSendBuffHead, psBuffStart), GUARDED(ZantSendBuffHead, psSet),     GUARDED(ZantSendBuffHead, psGet),
    GUARDED(ZantSendBuffHead, psLast),      GUARDED(ZantSendBuffHead, ulAreaLen),
};
constexpr Guarded kGuardedInRecvBuffer[] = {
    GUARDED(ZantRecvBuffHead, pucStart), GUARDED(ZantRecvBuffHead, pucGet),    GUARDED(ZantRecvBuffHead, pucParse),
    GUARDED(ZantRecvBuffHead, pucSet),   GUARDED(ZantRecvBuffHead, ulAreaLen),
};

// Describes one kind of record that can be written: how large it is, which bytes are held back,
// how to find it, and the texts for the messages. Write works from this alone, so a new table
// needs a row and no new code.
struct Writable {
  size_t size;
  std::span<const Guarded> guarded;
  void* (*find)(uint32_t id);  // Takes an id below the limit.
  uint32_t (*limit)();         // Null: there is one record, and no id.
  const char* idName;
  const char* subject;
  // Must fit the arguments Write passes: id, offset, size and value for a table with ids, and the
  // last three alone for a single record.
  const char* successText;
};

// By DebugTable, from the first table after the help.
constexpr Writable kWritables[] = {
    {sizeof(ZantDbSocketGlobal), kGuardedInGlobal, [](uint32_t) -> void* { return &gsZantDbSocketGlobal; }, nullptr,
     nullptr, "Socket Global Data", "\r\n ZANT dbug Set socket global table success! offset %u size %d value %u"},
    {sizeof(ZantDbSndRcvGlobal), kGuardedInSendRecv, [](uint32_t) -> void* { return &gsZantDbSndRcvGlobal; }, nullptr,
     nullptr, "Send and Recv Global Data",
     "\r\n ZANT dbug Set send and recv global table success!offset %u size %d value %u"},
    {sizeof(ZantAppUserInfo), kGuardedInUser, [](uint32_t id) -> void* { return &gpsZantDbAppUser[id]; }, MaxUserNum,
     "ulSuAppId", "App user info",
     "\r\n ZANT dbug Set Su App Data table success! ulSuAppId %u offset %u size %d value %u"},
    {sizeof(ZantSocketInfo), kGuardedInLink, [](uint32_t id) -> void* { return &LinkAt(id); }, MaxSocketNum,
     "ulSocketId", "Socket info",
     "\r\n ZANT dbug Set Socket info table success!ulSocketId %u offset %u size %d value %u"},
    {sizeof(ZantDbAssocEntry), kGuardedInAssociation, [](uint32_t id) -> void* { return &gpsZantDbSocketList[id]; },
     MaxSocketNum, "ulTableId", "Assoc List",
     "\r\n ZANT dbug Set Assoc List table success! ulTableId %u offset %u size %d value %u"},
    {sizeof(ZantSendBuffHead), kGuardedInRing, [](uint32_t id) -> void* { return LinkAt(id).psSendBuff; }, MaxSocketNum,
     "ulSocketId", "Send buff", "\r\n ZANT dbug Set Send buff table success!ulSocketId %u offset %u size %d value %u"},
    {sizeof(ZantRecvBuffHead), kGuardedInRecvBuffer, [](uint32_t id) -> void* { return LinkAt(id).psRecvBuff; },
     MaxSocketNum, "ulSocketId", "Recv buff",
     "\r\n ZANT dbug Set Recv buff table success! ulSocketId %u offset %u size %d value %u"},
};

// Accepts a write that lies wholly inside the record and touches no guarded byte. It needs only
// the table's description, so it can run before any lock is taken.
bool MayWrite(const Writable& table, size_t offset, size_t size) {
  const auto touches = [&](const Guarded& range) {
    // Both ranges exclude their end. With a guarded range of 8 bytes at offset 8, a write of 4
    // bytes at 4 covers 4 to 7 and passes, one at 6 covers 6 to 9 and is refused, and one at 16
    // passes again.
    return offset < range.offset + range.size && range.offset < offset + size;
  };
  return offset + size <= table.size && std::ranges::none_of(table.guarded, touches);
}

// Stores the value if `size` is the size of this type, and tells whether it was. Otherwise the
// memory is left alone.
template <typename Unsigned>
bool StoreIfSized(uint8_t* address, uint8_t size, uint32_t value) {
  // Cuts off the upper bits without a message: 0x12345 written with size 2 is stored as 0x2345.
  const auto narrow = static_cast<Unsigned>(value);
  // The offset comes from the command and need not be aligned for the type, which a copy allows
  // and an assignment through a cast pointer would not.
  if (size == sizeof narrow) std::memcpy(address, &narrow, sizeof narrow);
  return size == sizeof narrow;
}

// Tries the three widths in turn; at most one can match, and the first match ends the chain. Sizes
// such as 0 or 3 match none, write nothing and give a failure.
uint32_t ZantDbgSetMemory(uint8_t* pAddr, uint8_t ucSize, uint32_t ulValue) {
  if (StoreIfSized<uint8_t>(pAddr, ucSize, ulValue) || StoreIfSized<uint16_t>(pAddr, ucSize, ulValue) ||
      StoreIfSized<uint32_t>(pAddr, ucSize, ulValue)) {
    return kSuccess;
  }
  ZANT_SHOW("\r\n ZANT dbug Set memory size %d is error! MUST be 1, 2 or 4", ucSize);
  return kFailure;
}

// Checks the bytes, takes the locks, finds the record and only then stores the value. Each failure
// before the store prints its reason and leaves the record as it was.
uint32_t Write(const Writable& table, DebugContent& content) {
  // Read for every table, even one with a single record that has no use for it, so that offset,
  // size and value have the same places in the content of each command.
  const uint32_t id = content.Word();
  const uint32_t offset = content.Word();
  const uint8_t size = content.Byte();
  const uint32_t value = content.HostWord();
  // Also refuses guarded bytes, with the same message as an offset that is too large. A refusal
  // can therefore name an offset smaller than the size of the record.
  if (!MayWrite(table, offset, size)) {
    ZANT_SHOW("\r\n ZANT dbug Set %s offset %u is error! MUST <= %zu", table.subject, offset, table.size);
    return kFailure;
  }

  // Whichever of the two guards the record; a buffer must not be freed meanwhile.
  const LinkLock linkLock(id);
  // Taken second, after the lock of the link. Code that holds both has to keep this order, since
  // two threads taking them in opposite orders could wait for each other for good.
  const GlobalLock globalLock;
  const bool hasId = table.limit != nullptr;
  // `find` indexes without a check of its own, so the id is compared with the limit first. For the
  // buffer tables it can still return null, when the link has no such buffer, and that is treated
  // like a bad id.
  void* record = !hasId || id < table.limit() ? table.find(id) : nullptr;
  if (record == nullptr) {
    // Only a table with ids gets here, because `find` of the two global records returns the
    // address of a global. That is why the limit can be called without a test.
    ZANT_SHOW("\r\n ZANT dbug Set Data table is NULL or %s %u > %u !", table.idName, id, table.limit());
    return kFailure;
  }
  if (ZantDbgSetMemory(static_cast<uint8_t*>(record) + offset, size, value) != kSuccess) return kFailure;
  // The two calls differ in the id, which the texts of the global records have no place for.
  hasId ? ShowText(table.successText, id, offset, size, value) : ShowText(table.successText, offset, size, value);
  return kSuccess;
}

}  // namespace

// Reports success whatever was shown, including the help or a message about a bad parameter.
uint32_t ZantDebugDisplayDataTable(const uint8_t* pucContent) {
  ShowTable(DebugContent(pucContent));
  return kSuccess;
}

// The first byte picks the table, and the rest of the content is left for Write. Unlike the show
// command, this one passes on a failure.
uint32_t ZantDebugSetDataTable(const uint8_t* pucContent) {
  DebugContent content(pucContent);
  const uint8_t kind = content.Byte();
  // Table numbers start at 1 and rows at 0, so kind 3 uses the third row, the users. The range
  // check keeps 0 and larger numbers away from the array and sends them to the help, which counts
  // as success.
  if (kind >= 1 && kind <= std::size(kWritables)) return Write(kWritables[kind - 1], content);
  ShowHelp(ZANT_DBG_CMD_SET_DATA_TABLE, "Setup", "ulTableId");
  ZANT_SHOW("\r\n Para1~Para4 is (ulTableId, ulOffset, ucSize, ulValue )");
  ShowHelpEnd();
  return kSuccess;
}
