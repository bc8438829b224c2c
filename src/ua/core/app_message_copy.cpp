// Copying an application message, element by element.

#include "base/log.h"
#include "message/model/header_operations.h"
#include "platform/util/number.h"
#include "ua/core/app_message.h"

namespace {

constexpr uint32_t kLogFileId = 9;

// Each of these turns a pointer into the source message into one to a copy. Null stays null.

template <typename Record>
uint32_t ClonePlain(SipMemCp* memory, Record*& record) {
  // The copy is flat: pointers inside the record still lead into the source until the caller
  // replaces them, as CloneString and CloneMethod do.
  if (record == nullptr) return kOk;
  // The member gives up its old pointer in the same step that it takes the new one, so after a
  // failed allocation it holds null and not an address in the source.
  const Record* source = std::exchange(record, SipMmNew<Record>(memory));
  if (record == nullptr) return kSipNoMemory;
  *record = *source;
  return kOk;
}

uint32_t CloneString(SipMemCp* memory, SipString*& string) {
  SIP_TRY(ClonePlain(memory, string));
  // At this point the new SipString still refers to the source's text. SipSmCopyString reads that
  // view and puts the copied text into the same string.
  return string != nullptr ? SipSmCopyString(memory, string->View(), *string) : kOk;
}

uint32_t CloneUri(SipMemCp* memory, SipAddrSpec*& uri) { return uri ? SipDsmCloneUri(memory, *uri, uri) : kOk; }

uint32_t CloneMethod(SipMemCp* memory, SipMethod*& method) {
  SIP_TRY(ClonePlain(memory, method));
  return method != nullptr ? CloneString(memory, method->pstrMethodType) : kOk;
}

template <typename Value>
uint32_t CloneHeader(SipMemCp* memory, SipHdrId id, Value*& value) {
  // The old pointer is kept apart because `value` is also the destination. `Value` may be void, as
  // for `pValue`; the header id then tells what lies behind it.
  const Value* source = value;
  return source != nullptr ? SipDsmCloneHdr(id, memory, source, value) : kOk;
}

template <typename List, typename Finish>
uint32_t CloneItems(SipMemCp* memory, List& list, Finish finishItem) {
  // The list is emptied before it is refilled, so that SipListAddNew builds a new pointer array
  // and does not append to the source's. The items walked are still those of the source.
  for (const auto* source : std::exchange(list, {}).Items()) {
    if (source == nullptr) return kSipBadArgument;
    auto* item = SipListAddNew(memory, list);
    if (item == nullptr) return kSipNoMemory;
    *item = *source;
    // The item is a flat copy up to here; finishItem replaces the pointers that it shares with the
    // source.
    SIP_TRY(finishItem(*item));
  }
  return kOk;
}

uint32_t SipApiCloneTargetInfoList(SipAppMsg& owner, SipTargetInfoList*& list) {
  SIP_TRY(ClonePlain(owner.pstMemcp, list));
  if (list == nullptr) return kOk;
  return CloneItems(owner.pstMemcp, *list, [&](SipTargetInfo& target) -> uint32_t {
    SIP_TRY(CloneUri(owner.pstMemcp, target.pstUri));
    SIP_TRY(CloneHeader(owner.pstMemcp, SipHdrId::Route, target.pstRoute));
    if (target.pstAppMsg == nullptr) return kOk;
    // The member is both source and destination. The source pointer is passed by value, so it
    // survives when the callee first sets `out` to null. A target's message may hold targets of
    // its own, which makes this a recursion.
    SIP_TRY(SipApiCopySipAppMsg(target.pstAppMsg, target.pstAppMsg));
    // The new copy goes to the head of the owner's chain: after targets A and B the chain reads B,
    // A.
    target.pstAppMsg->pstNextOwned = std::exchange(owner.pstOwnedMsgs, target.pstAppMsg);
    return kOk;
  });
}

template <typename Owner, typename Value>
uint32_t CloneValue(Owner&& owner, SipAppIe& element, uint32_t (*clone)(Owner, Value*&)) {
  // The clone functions want a reference to a typed pointer, which the void `pValue` cannot give,
  // so a local one stands between. It is written back after a failure as well.
  Value* value = element.As<Value>();
  const uint32_t result = clone(owner, value);
  element.pValue = value;
  return result;
}

// Makes a copied element independent of the message that it came from.
uint32_t Detach(SipAppMsg& owner, SipAppIe& element) {
  SipMemCp* const memory = owner.pstMemcp;
  // The plus turns `memory` into a plain value. Otherwise Owner would be deduced as a reference
  // and would not match the parameter type of the clone functions.
  const auto clone = [&](auto function) { return CloneValue(+memory, element, function); };
  switch (element.enIeId) {
    case SipIeId::RequestUri: return clone(CloneUri);
    case SipIeId::ReasonPhrase:
    case SipIeId::RandomData: return clone(CloneString);
    case SipIeId::HeldNumber: return clone(ClonePlain<uint32_t>);
    case SipIeId::SrcAddr:
    case SipIeId::DstAddr: return clone(ClonePlain<TptAddr>);
    case SipIeId::LinkId: return clone(ClonePlain<SipLinkIdIe>);
    case SipIeId::ExtensionMethod: return clone(CloneMethod);
    // This one needs the whole message and not just its memory, because copied target messages are
    // chained to it.
    case SipIeId::TargetInfo: return CloneValue(owner, element, SipApiCloneTargetInfoList);
    case SipIeId::ViaList: return CloneHeader(memory, SipHdrId::Via, element.pValue);
    // The two route lists have no header id of their own, so the Route header's is used to copy
    // them.
    case SipIeId::FirstRouteList:
    case SipIeId::SecondRouteList: return CloneHeader(memory, SipHdrId::Route, element.pValue);
    case SipIeId::UndecodedHdr: return CloneString(memory, element.stUndecodedHdr.pstrValue);
    case SipIeId::NatAddress:
      SIP_TRY(ClonePlain(memory, element.stNatAddr.pstPrivateAddr));
      return ClonePlain(memory, element.stNatAddr.pstPublicAddr);
    case SipIeId::ExtHdrs:
      return CloneItems(memory, element.stExtHdrs, [&](SipExtHdr& header) {
        SIP_TRY(SipSmCopyString(memory, header.strHdrName.View(), header.strHdrName));
        return SipSmCopyString(memory, header.strHdrValue.View(), header.strHdrValue);
      });
    default:
      // Element id 2 gives header id 1, for example. What has no header id, such as MsgType or
      // CompType, lies in the element itself, and Body and Asd stay shared; for these there is
      // nothing to copy.
      const SipHdrId header = SipApiHdrOfIe(element.enIeId);
      return header != SipHdrId::None ? CloneHeader(memory, header, element.pValue) : kOk;
  }
}

}  // namespace

uint32_t SipApiCopySipAppMsg(const SipAppMsg* source, SipAppMsg*& out) {
  out = nullptr;
  if (source == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pstOrigMsg = %p, pstCopiedMsg = %p", nullptr, static_cast<void*>(&out));
    return kFailed;
  }
  // The handle frees the partly filled copy on each early return below.
  SipAppMsgPtr copy;
  if (SipApiCreateSipAppMsg(source->uiAllocLen, copy.out()) != kOk) {
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
    return kFailed;
  }
  // Each element is taken by value, since Detach rewrites its pointers and the source's own must
  // stay as they are.
  for (SipAppIe element : source->Elements()) {
    if (element.enIeId == SipIeId::BaseMsg) continue;
    if (const uint32_t result = Detach(*copy, element)) {
      SIP_BASE_LOG(Error, kSipLogCalleeFailed, "IE %u copy failed enResult=%u", Number(element.enIeId), result);
      return kFailed;
    }
    if (SipApiAddIeToSipAppMsg(*copy, element) != kOk) {
      SIP_BASE_LOG(Error, kSipLogCalleeFailed, "Add IE dailed %u", Number(element.enIeId));
      return kFailed;
    }
  }
  out = copy.release();
  return kOk;
}
