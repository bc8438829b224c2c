/*
 * Builds, reads, edits and releases a SIP message that lives in its own block of memory together
 * with its headers. A decoded header sits either in a slot of its own or in a list of general
 * headers, and headerBitSet tells whether it is there at all; a header still in raw form is marked
 * in undecodedHeaderBitSet and decoded by a hook when it is read. Changes to decoded headers go
 * through SipDsmSetHdrToMsgInner, which also renews the shortcuts pSipMethod and strBranchID.
 * Those point into the CSeq and the top Via, so they must follow each change to either.
 */
#include "message/model/message.h"

#include <algorithm>

#include "base/console.h"
#include "base/log.h"
#include "message/model/header_operations.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr uint32_t kLogFileId = 197;
constexpr uint32_t kInitialMemory = 1024;
constexpr uint32_t kMemoryGrowth = 512;

// One hook serves all messages. While it is null, SipDsmGetHdrFromMsg returns null for a header
// that exists only in raw form, just as for one that is absent.
SipDsmDecodeOnDemandFn decodeOnDemand = nullptr;

// Calls `use` with the header's own slot in the message; false for a general header, which has none.
template <typename Msg, typename Use>
bool WithSlot(SipHdrId id, Msg& msg, Use use) {
  // Takes the slot by reference and with its own pointer type, so `use` can replace the pointer as
  // well as read it.
  const auto found = [&](auto& slot) {
    use(slot);
    return true;
  };
  // This list decides which headers have a slot; any other id falls through to the general list.
  // SipDsmRmvNonFixedHdrFromMsg takes the same division from enStorage, so a header that moves has
  // to change in both places.
  switch (id) {
    case SipHdrId::CallId: return found(msg.pCallID);
    case SipHdrId::CSeq: return found(msg.pCseq);
    case SipHdrId::From: return found(msg.pFrom);
    case SipHdrId::RecordRoute: return found(msg.pRecordRouteList);
    case SipHdrId::Route: return found(msg.pRouteList);
    case SipHdrId::To: return found(msg.pTo);
    case SipHdrId::Via: return found(msg.pViaList);
    case SipHdrId::ContentDisposition: return found(msg.stMimeHdrs.pstContentDisposition);
    case SipHdrId::ContentEncoding: return found(msg.stMimeHdrs.pstContentEncoding);
    case SipHdrId::ContentLanguage: return found(msg.stMimeHdrs.pstContentLanguage);
    case SipHdrId::ContentLength: return found(msg.stMimeHdrs.pstContentLength);
    case SipHdrId::ContentType: return found(msg.stMimeHdrs.pstContentType);
    default: return false;
  }
}

// The cast from void* is unchecked: `value` must already be of the header's own type. Null empties
// the slot, which is how RemoveStoredValue uses it.
bool FillSlot(SipHdrId id, SipMsg& msg, void* value) {
  return WithSlot(id, msg, [&]<typename Value>(Value*& slot) { slot = static_cast<Value*>(value); });
}

// The place of the header's entry in one of the message's lists, or null.
template <typename Entry>
Entry** FindEntry(std::span<Entry*> entries, SipHdrId id) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](Entry* entry) { return entry->enHdrType == id; });
  // The address is that of the element inside the array, not of a copy. Callers depend on this to
  // overwrite the element or to work out its index.
  return found != entries.end() ? &*found : nullptr;
}

// Looks only at decoded headers and never calls the hook. The bit is tested first, so a header
// whose bit is clear counts as absent whatever its slot holds.
void* StoredValue(SipHdrId id, const SipMsg& msg) {
  if (!msg.headerBitSet.Has(id)) return nullptr;
  void* value = nullptr;
  if (WithSlot(id, msg, [&](void* slot) { value = slot; })) return value;
  SipHdrEntry** entry = FindEntry(msg.OtherHdrs(), id);
  return entry != nullptr ? (*entry)->pValue : nullptr;
}

// The header's bit decides between adding an entry and reusing the present one, which keeps one
// entry for each general header. The bit must therefore still have its old value when this runs.
uint32_t StoreGeneralHdr(SipHdrId id, SipMsg& msg, void* value) {
  SipHdrEntry* entry = nullptr;
  if (!msg.headerBitSet.Has(id)) {
    entry = SipListAddNew(msg.pMemCp, msg.iNoOfOtherHdrs, msg.ppOtherSupportedHdrs);
  } else if (SipHdrEntry** existing = FindEntry(msg.OtherHdrs(), id)) {
    entry = *existing;
  }
  // Reached with null when memory ran out, or when the bit was set but the list had no entry for
  // the header.
  if (entry == nullptr) return kSipFailure;
  *entry = {id, value};
  return kSipOk;
}

void RemoveStoredValue(SipHdrId id, SipMsg& msg) {
  msg.headerBitSet.Clear(id);
  // Both shortcuts point into the value that is being taken out, so they go with it.
  if (id == SipHdrId::CSeq) msg.pSipMethod = nullptr;
  if (id == SipHdrId::Via) msg.strBranchID = nullptr;
  if (FillSlot(id, msg, nullptr)) return;
  // The last entry fills the gap, so the order of general headers is not kept: taking A out of A,
  // B, C leaves C, B and a count of 2.
  if (SipHdrEntry** entry = FindEntry(msg.OtherHdrs(), id)) *entry = msg.ppOtherSupportedHdrs[--msg.iNoOfOtherHdrs];
}

void RemoveRawLines(SipHdrId id, SipMsg& msg) {
  msg.undecodedHeaderBitSet.Clear(id);
  if (SipRawHdr** entry = FindEntry(msg.NonDecodedHdrs(), id)) {
    // The index is the distance from the start of the array to the place FindEntry returned.
    // Unlike the removal of a general header, this keeps the order of the remaining raw headers.
    SipListRemove(msg.iNoOfNonDecodedHdrs, msg.ppNonDecodedHdrs, static_cast<size_t>(entry - msg.ppNonDecodedHdrs));
  }
}

// The id is checked first, so the singleton flag is looked up only for a valid header.
bool IsListHdr(SipHdrId id) { return SipDsmIsValidHdrId(id) && !SipDsmGetHdrSingletonFlag(id); }

// Runs `add` on the stored value, or on a new one that is stored only when `add` succeeds.
template <typename Add>
uint32_t ExtendList(SipHdrId id, SipMsg& msg, Add add) {
  if (!IsListHdr(id)) return kSipBadArgument;
  void* value = StoredValue(id, msg);
  if (value == nullptr) SIP_TRY(SipDsmCreateHdr(id, msg.pMemCp, value));
  SIP_TRY(add(value));
  // The value is set again even if it was already stored, because `add` may have put a new Via on
  // top and strBranchID must then point to that one.
  return SipDsmSetHdrToMsgInner(id, msg, value);
}

// ExtendList passes on only a result code, so the new item gets out through the captured variable.
// If storing the header fails after the item was made, the caller still gets null.
void* CreateItem(SipHdrId id, SipMsg& msg, void* (*create)(SipHdrId, SipMemCp*, void*)) {
  void* item = nullptr;
  const uint32_t result = ExtendList(id, msg, [&](void* value) {
    item = create(id, msg.pMemCp, value);
    return item != nullptr ? kSipOk : kSipNoMemory;
  });
  return result == kSipOk ? item : nullptr;
}

std::span<SipOptionTag*> OptionTags(SipHdrId id, const SipMsg& msg) {
  constexpr SipHdrSet kOptionTagHdrs =
      SipHdrSetOf({SipHdrId::ProxyRequire, SipHdrId::Require, SipHdrId::Supported, SipHdrId::Unsupported});
  // The cast below is valid only for these four headers, whose values are option tag lists. Any
  // other id gives an empty span before its value is touched.
  if (!SipDsmIsValidHdrId(id) || !kOptionTagHdrs.Has(id)) return {};
  return SipItems(static_cast<const SipOptionTagList*>(SipDsmGetHdrFromMsg(id, msg)));
}

// A terminated text for the console.
struct Printable {
  explicit Printable(std::string_view source) { SipDbgStrToCharBuf(source, text); }
  explicit Printable(const SipHdrSet& set) { SipDbgBitsToText(set.aulWords, text); }
  // The print calls use this buffer from a temporary, which lives until the end of the full
  // expression. A pointer to it must not be kept beyond that call.
  SipDbgText text;
};

void DumpFirstLine(const SipMsg& msg) {
  if (msg.IsRequest()) {
    const SipMethod& method = msg.firstLine.requestLine.method;
    SIP_CONSOLE_PRINT("\tfirstLine.requestLine.method.iMethodType:%u\r\n", Number(method.iMethodType));
    // Only an extension method has its name stored with the message; for the others the number
    // printed above is enough.
    if (method.iMethodType != SipMethodType::Extension) return;
    SIP_CONSOLE_PRINT("\tfirstLine.requestLine.method.pstrMethodType: %s\r\n",
                      Printable(SipSmView(method.pstrMethodType)).text);
  } else if (msg.IsResponse()) {
    const SipStatusLine& line = msg.firstLine.statusLine;
    SIP_CONSOLE_PRINT("\tfirstLine.statusLine.iSIPStatusCode:%u\r\n", line.iSIPStatusCode);
    SIP_CONSOLE_PRINT("\tfirstLine.statusLine.strReasonPhrase: %s\r\n", Printable(line.strReasonPhrase).text);
  }
}

}  // namespace

uint32_t SipDsmCreateMsg(SipMsg*& out) {
  out = nullptr;
  SipBufMemPtr memory;
  if (SipMmCreateBufMem(kInitialMemory, kMemoryGrowth, memory.out()) != kSipOk) return kSipFailure;
  // The message is allocated inside the memory that it will own, so releasing that memory frees
  // the message, too.
  out = SipMmNew<SipMsg>(memory.get());
  if (out == nullptr) return kSipNoMemory;
  // Until this line the local pointer owns the memory, so the early return above does not leak it.
  // From here on the message owns it, and the caller holds the one reference counted below.
  out->pMemCp = memory.release();
  out->iReferenceCnt = 1;
  return kSipOk;
}

void SipDsmReleaseMsgRef(SipMsg*& msg) {
  if (msg == nullptr) return;
  if (msg->iReferenceCnt <= 0) {
    SIP_BASE_LOG(Warning, kSipLogBadArgument, "iReferenceCnt = %d", msg->iReferenceCnt);
    return;
  }
  // The caller's pointer is cleared even if others still hold the message. With a count of 2 it
  // drops to 1 and the message stays; with 1 it drops to 0 and the message is freed. A count that
  // is already zero or less is only logged, and the pointer is left as it was.
  SipMsg* released = std::exchange(msg, nullptr);
  if (--released->iReferenceCnt > 0) return;
  // The body is a counted reference, so it is given back by itself. This has to come before the
  // memory goes, since pMsgBody is a field of the message inside that memory.
  SipSbReleaseStringBuffer(released->pMsgBody);
  SipMemCp* memory = released->pMemCp;  // The message itself lives in it.
  SipMmReleaseBufMem(memory);
}

void SipDsmSetDecodeOnDemandHook(SipDsmDecodeOnDemandFn hook) { decodeOnDemand = hook; }

void* SipDsmGetHdrFromMsg(SipHdrId id, const SipMsg& msg) {
  if (!SipDsmIsValidHdrId(id)) return nullptr;
  // The stored pointer itself is returned, so a change made through it changes the message. A
  // decoded value takes precedence over a raw one.
  if (msg.headerBitSet.Has(id)) return StoredValue(id, msg);
  // Only a raw instance can be decoded, and most reads that get this far ask for a header the message lacks.
  return decodeOnDemand != nullptr && msg.undecodedHeaderBitSet.Has(id) ? decodeOnDemand(id, msg) : nullptr;
}

// Stores the pointer without a copy, so the value has to live as long as the message;
// SipDsmCloneHdrToMsg is the way to store a copy. Null is refused because it would leave a header
// marked as present without a value; SipDsmRmvHdrFromMsg is there for removal.
uint32_t SipDsmSetHdrToMsg(SipHdrId id, SipMsg& msg, void* value) {
  return SipDsmIsValidHdrId(id) && value != nullptr ? SipDsmSetHdrToMsgInner(id, msg, value) : kSipBadArgument;
}

uint32_t SipDsmSetHdrToMsgInner(SipHdrId id, SipMsg& msg, void* value) {
  // Runs before the bit is set, since StoreGeneralHdr reads the bit to choose between a new entry
  // and the old one. If it fails, the bit stays as it was.
  if (!FillSlot(id, msg, value)) SIP_TRY(StoreGeneralHdr(id, msg, value));
  msg.headerBitSet.Set(id);
  if (id == SipHdrId::CSeq) msg.pSipMethod = &msg.pCseq->method;
  if (id == SipHdrId::Via) {
    // Points at the branch field inside the top Via, so a branch filled in later is seen through
    // strBranchID without setting the header again.
    if (SipVia* top = SipFirstItem(msg.pViaList)) msg.strBranchID = &top->strBranch;
  }
  return kSipOk;
}

// The copy is made in the message's memory, so the caller keeps its own value. If cloning fails,
// the header in the message is untouched.
uint32_t SipDsmCloneHdrToMsg(SipHdrId id, SipMsg& msg, const void* value) {
  void* copy = nullptr;
  SIP_TRY(SipDsmCloneHdr(id, msg.pMemCp, value, copy));
  return SipDsmSetHdrToMsgInner(id, msg, copy);
}

// Does not replace a header: null means an invalid id, a decoded header that is already there, or
// a failure to create or store one.
void* SipDsmCreateHdrInMsg(SipHdrId id, SipMsg& msg) {
  void* value = nullptr;
  if (!SipDsmIsValidHdrId(id) || msg.headerBitSet.Has(id)) return nullptr;
  if (SipDsmCreateHdr(id, msg.pMemCp, value) != kSipOk) return nullptr;
  return SipDsmSetHdrToMsgInner(id, msg, value) == kSipOk ? value : nullptr;
}

void SipDsmRmvHdrFromMsg(SipHdrId id, SipMsg& msg) {
  if (!SipDsmIsValidHdrId(id)) return;
  // A header without a decoded value is dropped in its raw form. If it has neither, nothing
  // changes.
  msg.headerBitSet.Has(id) ? RemoveStoredValue(id, msg) : RemoveRawLines(id, msg);
}

void SipDsmRmvNonFixedHdrFromMsg(SipHdrId id, SipMsg& msg) {
  if (!SipDsmIsValidHdrId(id)) return;
  // Route has a slot of its own but is removed here as well. Any other header whose storage is not
  // General stays, and the caller gets no sign of that.
  if (id == SipHdrId::Route || SipDsmGetHdrInfo(id).enStorage == SipHdrStorage::General) SipDsmRmvHdrFromMsg(id, msg);
}

// Gives only the first failed item of the header. Null means either that no failure is recorded or
// that its list is empty.
SipDecFailItem* SipDsmGetDecFailHdrFromMsg(SipHdrId id, const SipMsg& msg) {
  SipDecFailHdr** entry = FindEntry(msg.DecFailHdrs(), id);
  return entry != nullptr ? SipFirstItem(*entry) : nullptr;
}

// Counts decoded headers only, so a header in the mask that is still raw makes this false.
bool SipDsmIsAllHdrPresent(const SipMsg& msg, const SipHdrSet& mask) {
  return SipDsmGetFirstMissingHdr(msg.headerBitSet, mask) == kSipNoHdr;
}

bool SipDsmIsNoHdrPresent(const SipMsg& msg, const SipHdrSet& mask) {
  for (uint32_t word = 0; word < SipHdrSet::kWordCount; ++word) {
    // Compares a whole word of headers at once: 0110 against a mask of 1000 gives 0 and the loop
    // goes on, while a mask of 0100 leaves a bit and ends it. Raw headers are not counted, and an
    // empty mask gives true.
    if ((msg.headerBitSet.aulWords[word] & mask.aulWords[word]) != 0) return false;
  }
  return true;
}

void* SipDsmGetHdrItemFromMsg(SipHdrId id, const SipMsg& msg, SipListEnd end) {
  // A header that holds a single value has no items, so it gives null even when it is present.
  if (!IsListHdr(id)) return nullptr;
  const void* value = SipDsmGetHdrFromMsg(id, msg);
  return end == SipListEnd::Top ? SipDsmGetTopHdrItemFromHdr(id, value) : SipDsmGetLastHdrItemFromHdr(id, value);
}

void* SipDsmGetTopHdrItemFromMsg(SipHdrId id, const SipMsg& msg) {
  return SipDsmGetHdrItemFromMsg(id, msg, SipListEnd::Top);
}

uint32_t SipDsmAddHdrItemToMsg(SipHdrId id, SipMsg& msg, const void* item, SipListEnd end) {
  return ExtendList(id, msg, [&](void* value) {
    return end == SipListEnd::Top ? SipDsmInsertTopHdrItemToHdr(id, msg.pMemCp, item, value)
                                  : SipDsmAppendHdrItemToHdr(id, msg.pMemCp, item, value);
  });
}

uint32_t SipDsmAppendHdrItemToMsg(SipHdrId id, SipMsg& msg, const void* item) {
  return SipDsmAddHdrItemToMsg(id, msg, item, SipListEnd::Bottom);
}

uint32_t SipDsmInsertTopHdrItemToMsg(SipHdrId id, SipMsg& msg, const void* item) {
  return SipDsmAddHdrItemToMsg(id, msg, item, SipListEnd::Top);
}

void* SipDsmCreateTopHdrItemInMsg(SipHdrId id, SipMsg& msg) { return CreateItem(id, msg, SipDsmCreateTopHdrItemInHdr); }

void* SipDsmCreateLastHdrItemInMsg(SipHdrId id, SipMsg& msg) {
  return CreateItem(id, msg, SipDsmCreateLastHdrItemInHdr);
}

void* SipDsmRmvFirstHdrItemFromMsg(SipHdrId id, SipMsg& msg) {
  if (!IsListHdr(id)) return nullptr;
  // For a raw header this is a value the hook decoded, and the header may not be marked as stored
  // yet. That is why the remainder is set explicitly below.
  void* value = SipDsmGetHdrFromMsg(id, msg);
  void* removed = SipDsmRmvFirstHdrItemFromHdr(id, value);
  if (removed == nullptr) return nullptr;
  // A header is not kept with an empty list. For Via, the removal also clears strBranchID.
  if (SipDsmGetHdrItems(id, value).empty()) {
    SipDsmRmvHdrFromMsg(id, msg);
    return removed;
  }
  // The rest of a header that was kept raw takes the place of its lines, or the item would still be there.
  const bool wasRaw = !msg.headerBitSet.Has(id);
  // Needed for a header that was already stored as well: after the first of two Vias is removed,
  // strBranchID has to move to the second. The call sets the header's bit, so wasRaw has to be
  // read before it.
  if (SipDsmSetHdrToMsgInner(id, msg, value) != kSipOk) return nullptr;
  if (wasRaw) RemoveRawLines(id, msg);
  return removed;
}

uint32_t SipDsmSetExtHdrsToMsg(std::span<SipExtHdr* const> headers, SipMsg& msg) {
  return SipDsmCopyExtHdrs(msg.pMemCp, headers, msg.iNoOfExtHdrs, msg.ppExtHdrs);
}

SipExtHdr* SipDsmGetExtHdrByName(std::string_view name, const SipMsg& msg) {
  for (SipExtHdr* header : msg.ExtHdrs()) {
    // Header names in SIP do not depend on case. If a name occurs twice, the first one is
    // returned.
    if (EqualsNoCase(header->strHdrName, name)) return header;
  }
  return nullptr;
}

// Resets the URI and writes the version, but leaves the method alone; SipDsmSetMethodToMsg fills
// that in.
uint32_t SipDsmInitReqLine(SipMsg& msg) {
  msg.firstLine.requestLine.requestUri = {};
  return SipSmCopyString(msg.pMemCp, kSipVersion, msg.firstLine.requestLine.strSipVersion);
}

uint32_t SipDsmInitStatusLine(SipMsg& msg) {
  msg.firstLine.statusLine.strReasonPhrase = {};
  return SipSmCopyString(msg.pMemCp, kSipVersion, msg.firstLine.statusLine.strSipVersion);
}

uint32_t SipDsmSetMethodToMsg(SipMsg& msg, const SipMethod& method) {
  // Without a CSeq, one is made whose number is still kSipCSeqNotSet. With one, only the method
  // changes and the number stays.
  if (msg.pCseq == nullptr) {
    SIP_TRY(SipDsmSetCSeqMethodToMsg(method, msg));
  } else {
    SipMethod copy;
    // Copied into a local first, so a failed copy leaves the old method in place.
    SIP_TRY(SipDsmCopyMethod(msg.pMemCp, method, copy));
    msg.pCseq->method = copy;
    msg.pSipMethod = &msg.pCseq->method;
  }
  // Both branches have set pSipMethod by now. The struct is copied as it is, so the request line
  // and the CSeq share the text of an extension method.
  if (msg.IsRequest()) msg.firstLine.requestLine.method = *msg.pSipMethod;
  return kSipOk;
}

uint32_t SipDsmSetCSeqMethodToMsg(const SipMethod& method, SipMsg& msg) {
  // Replaces the whole CSeq, so a number that was set before is lost. SipDsmSetMethodToMsg keeps
  // it.
  return SipDsmCloneHdrToMsg<SipHdrId::CSeq>(msg, {kSipCSeqNotSet, method});
}

// -1 cannot be mistaken for a status code, so a caller can use it to recognize a request.
int32_t SipDsmGetStatusCodeFromMsg(const SipMsg& msg) { return msg.IsRequest() ? -1 : msg.iStatusCode; }

uint32_t SipDsmSetStatusCodeToMsg(SipMsg& msg, uint16_t status) {
  if (!msg.IsResponse()) return kSipBadArgument;
  msg.firstLine.statusLine.iSIPStatusCode = status;
  // The code is held twice: SipDsmGetStatusCodeFromMsg reads this field and DumpFirstLine reads
  // the status line, so both must change together.
  msg.iStatusCode = status;
  return kSipOk;
}

uint32_t SipDsmSetReasonPhraseToMsg(SipMsg& msg, std::string_view reason) {
  if (!msg.IsResponse()) return kSipBadArgument;
  SipString copy;
  SIP_TRY(SipSmCopyString(msg.pMemCp, reason, copy));
  msg.firstLine.statusLine.strReasonPhrase = copy;
  return kSipOk;
}

SipAddrSpec* SipDsmGetReqUriFromMsg(SipMsg& msg) {
  return msg.IsRequest() ? &msg.firstLine.requestLine.requestUri : nullptr;
}

const SipAddrSpec* SipDsmGetReqUriFromMsg(const SipMsg& msg) {
  // Casting const away is harmless here: the other overload only reads the message, and the result
  // becomes const again on return.
  return SipDsmGetReqUriFromMsg(const_cast<SipMsg&>(msg));
}

uint32_t SipDsmSetReqUriToMsg(SipMsg& msg, const SipAddrSpec& uri) {
  if (!msg.IsRequest()) return kSipBadArgument;
  SipAddrSpec copy;
  SIP_TRY(SipDsmCopyUri(msg.pMemCp, uri, copy));
  msg.firstLine.requestLine.requestUri = copy;
  return kSipOk;
}

uint32_t SipDsmSetBodyToMsg(SipMsg& msg, SipStringBuffer* body) {
  SipStringBuffer* reference = nullptr;
  // The new reference is taken before the old one is released. If the same body is set again, its
  // count goes from 1 to 2 and back to 1, never to 0. On failure the old body stays, and a null
  // `body` just removes it.
  if (body != nullptr && SipDsmRefCopyStrBuf(body, reference) != kSipOk) return kSipFailure;
  SipDsmReleaseStrBuf(msg.pMsgBody);
  msg.pMsgBody = reference;
  return kSipOk;
}

bool SipDsmIsOptionTagInHdr(SipHdrId id, SipOptionTagType tag, const SipMsg& msg) {
  // Other stands for any tag without a keyword and has no text here to compare, so it never
  // matches.
  return tag != SipOptionTagType::Other && SipDsmIsTokenInHdr(id, {tag}, msg);
}

bool SipDsmIsTokenInHdr(SipHdrId id, const SipOptionTag& tag, const SipMsg& msg) {
  const auto listed = OptionTags(id, msg);
  return std::any_of(listed.begin(), listed.end(), [&](const SipOptionTag* item) {
    // Equal kinds are enough for a known tag. Two tags of kind Other also need the same text,
    // ignoring case, so "foo" matches "FOO" but not "bar".
    return item->iOptionTag == tag.iOptionTag &&
           (tag.iOptionTag != SipOptionTagType::Other || SipSmIsStrEqualNoCase(item->pstrOptionTag, tag.pstrOptionTag));
  });
}

void SipDsmDumpMsg(const SipMsg& msg) {
  SIP_CONSOLE_PRINT("\tpMemCp:%p\r\n", static_cast<const void*>(msg.pMemCp));
  SIP_CONSOLE_PRINT("\tbRequest:%u\r\n", Number(msg.bRequest));
  SIP_CONSOLE_PRINT("\tiStatusCode:%u\r\n", msg.iStatusCode);
  SIP_CONSOLE_PRINT("\tiReferenceCnt:%u\r\n", msg.iReferenceCnt);
  SIP_CONSOLE_PRINT("\tbFromNetwork:%u\r\n", msg.bFromNetwork);
  // The three sets are printed side by side because a header missing from the first may still
  // appear in one of the others, which explains why a presence check failed.
  SIP_CONSOLE_PRINT("\theaderBitSet: %s\r\n", Printable(msg.headerBitSet).text);
  SIP_CONSOLE_PRINT("\tdecodeFailedHeaderBitSet: %s\r\n", Printable(msg.decodeFailedHeaderBitSet).text);
  SIP_CONSOLE_PRINT("\tundecodedHeaderBitSet: %s\r\n", Printable(msg.undecodedHeaderBitSet).text);
  SIP_CONSOLE_PRINT("\tstrBranchID: %s\r\n", Printable(SipSmView(msg.strBranchID)).text);
  SIP_CONSOLE_PRINT("\tpSipMethod->iMethodType:%u\r\n", Number(msg.MethodType()));
  if (msg.MethodType() == SipMethodType::Extension) {
    SIP_CONSOLE_PRINT("\tpSipMethod->pstrMethodType: %s\r\n",
                      Printable(SipSmView(msg.pSipMethod->pstrMethodType)).text);
  }
  DumpFirstLine(msg);
}
