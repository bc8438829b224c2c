/*
 * Gives typed access to the parameter lists of H.263 and of its two plus variants, which share one
 * table and can be addressed under either codec number. A list may begin with a head item that
 * holds the group spacing; positions seen by callers do not count it. Getters find the record,
 * step over the head and check the type before they hand out a value. Setters check the value,
 * find or create the list and translate the position. The plain H.263 commands are appended by a
 * path of their own, which adds no head.
 */
#include "sdp/codecs/h263.h"

#include "sdp/codecs/h263_codecs.h"

using namespace sdp;

namespace {

using Params = SdpList<SdpFmtpParam>;

constexpr bool IsPlus(uint16_t codec) { return codec == fmtp::kH263v1998 || codec == fmtp::kH263v2000; }
// Any codec that is not a plus variant gets the plain table, even one that FindRecord later
// refuses.
const ParamCodec& TableOf(uint16_t codec) { return IsPlus(codec) ? kH263PlusCodec : kH263Codec; }

// The three numbers x, y and mpi are stored under a different type in each table. The getter and
// the setter both ask here, so that they agree.
constexpr uint16_t CustomSizeOf(uint16_t codec) {
  return IsPlus(codec) ? uint16_t{h263plus::kCustom} : uint16_t{h263::kXmax};
}
constexpr uint16_t AspectRatioOf(uint16_t codec) {
  return IsPlus(codec) ? uint16_t{h263plus::kPar} : uint16_t{h263::kPar};
}

// A flag is known by its reader, ReadH26xFlag, so a new flag row is recognised without a list of
// types. The table of the given codec is used, whichever it is.
bool IsPlusFlag(uint16_t codec, uint16_t type) { return TableOf(codec).RowOf(type).stForm.pfnRead == ReadH26xFlag; }

uint32_t FindRecord(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, SdpFmtp*& record) {
  if (codec != fmtp::kH263 && !IsPlus(codec)) return kSdpBadArgument;
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kFmtp, record));
  // Plain H.263 must match exactly, while the plus variants stand in for each other: asking for
  // kH263v1998 also finds a kH263v2000 record.
  return record->usCodec == codec || (IsPlus(codec) && IsPlus(record->usCodec)) ? kSdpOk : kSdpWrongKind;
}

// A list that begins with a command has no head.
uint16_t HeadItems(const Params& list) { return list.usCount > 0 && list[0].usId == h263::kHead ? 1 : 0; }

// The parameters without the head.
uint32_t FindParams(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, Params& params) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindRecord(pdu, media, index, codec, record));
  params = ItemsOf<SdpFmtpParam>(*record);
  const uint16_t head = HeadItems(params);
  // Only the caller's view moves; the stored list keeps its head. With a head and three
  // parameters, the view counts three and its item 0 is the first parameter.
  params.ppvItems += head;
  params.usCount -= head;
  return kSdpOk;
}

uint32_t GetOrCreateList(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, Params*& list) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindRecord(pdu, media, index, codec, record));
  // A created list comes from the PDU's owner, so the getters use FindParams instead, which
  // creates nothing itself.
  return GetOrCreateValue(*pdu.pstOwner, *record, list);
}

template <class Output>
uint32_t GetNumber(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec, uint16_t type,
                   Output& value) {
  const SdpFmtpParam* param = nullptr;
  SIP_TRY(SdpGetAttrFmtpH263Value(pdu, media, index, nth, codec, type, param));
  return TakeValue(*param, type, value);
}

template <class... Outputs>
uint32_t GetNumbers(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec, uint16_t type,
                    Outputs&... outputs) {
  std::span<const uint32_t> values;
  SIP_TRY(SdpGetAttrFmtpH263Pair(pdu, media, index, nth, codec, type, values));
  // The sizes must agree before the numbers are handed out, or the expansion below would read past
  // the end of the span. It runs from left to right, so the outputs take the numbers in their
  // stored order.
  if (values.size() != sizeof...(outputs)) return kSdpWrongKind;
  size_t next = 0;
  ((outputs = static_cast<uint16_t>(values[next++])), ...);
  return kSdpOk;
}

uint32_t Store(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, const SdpFmtpParam& param,
               uint16_t* position) {
  Params* list = nullptr;
  SIP_TRY(GetOrCreateList(pdu, media, index, codec, list));
  // An empty list gets its head first, so that the parameter lands behind it. HeadItems must be
  // asked after this, since the answer may just have changed.
  if (list->usCount == 0) SIP_TRY(SdpListSetCopy(*pdu.pstOwner, *list, H263Head()));
  const uint16_t head = HeadItems(*list);
  // Callers count without the head, so with one present their position 0 is slot 1. A null
  // position and kSdpAppend both append.
  uint16_t slot = position != nullptr && *position != kSdpAppend ? static_cast<uint16_t>(*position + head) : kSdpAppend;
  SIP_TRY(SdpListSetCopy(*pdu.pstOwner, *list, param, &slot));
  // The slot actually used goes back in the caller's counting: slot 3 behind a head is reported as
  // 2.
  if (position != nullptr) *position = static_cast<uint16_t>(slot - head);
  return kSdpOk;
}

uint32_t CheckAndStore(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, const SdpFmtpParam& param,
                       uint16_t* position) {
  // The check comes before Store, so a refused value does not leave a new list or a lone head
  // behind.
  SIP_TRY(CheckParam(pdu, TableOf(codec), param));
  return Store(pdu, media, index, codec, param, position);
}

uint32_t AppendCommand(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& command) {
  Params* list = nullptr;
  SIP_TRY(GetOrCreateList(pdu, media, index, fmtp::kH263, list));
  // The head is not counted. A list with one parameter still takes a command, and one with two or
  // more answers kSdpAlreadyPresent.
  if (list->usCount - HeadItems(*list) > 1) return kSdpAlreadyPresent;
  // Unlike Store, this puts no head into an empty list, so the command becomes item 0.
  return SdpListSetCopy(*pdu.pstOwner, *list, command);
}

// A value keeps as many bits as its parameter has.
uint32_t Narrowed(uint16_t codec, uint16_t type, uint32_t value) {
  // A plus profile or level keeps 8 bits, so 266 becomes 10. Other values keep 16 bits unless the
  // row's maximum needs more.
  if (IsPlus(codec) && (type == h263plus::kProfile || type == h263plus::kLevel)) return static_cast<uint8_t>(value);
  return TableOf(codec).RowOf(type).stForm.ulMax > UINT16_MAX ? value : static_cast<uint16_t>(value);
}

bool IsClock(std::span<const uint32_t> values) {
  size_t place = 0;
  while (place < values.size() && IsClockValue(place, values[place])) ++place;
  // The loop stops at the first value that does not suit its place. The list passes only if it has
  // exactly kClockValues numbers and the loop got through them.
  return values.size() == kClockValues && place == kClockValues;
}

}  // namespace

uint32_t SdpGetAttrFmtpH263ItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec,
                                     uint16_t& count) {
  Params params{};
  SIP_TRY(FindParams(pdu, media, index, codec, params));
  count = params.usCount;
  return kSdpOk;
}

uint32_t SdpGetAttrFmtpH263Item(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                uint16_t& type, const SdpFmtpParam** item) {
  Params params{};
  const SdpFmtpParam* param = nullptr;
  SIP_TRY(FindParams(pdu, media, index, codec, params));
  SIP_TRY(SdpListGetItem(params, nth, param));
  type = param->usId;
  // The type is given in any case, the item only to a caller that asks for it.
  if (item != nullptr) *item = param;
  return kSdpOk;
}

uint32_t SdpGetAttrFmtpH263Value(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                 uint16_t type, const SdpFmtpParam*& item) {
  uint16_t found = 0;
  SIP_TRY(SdpGetAttrFmtpH263Item(pdu, media, index, nth, codec, found, &item));
  // item is already set when the type turns out wrong, so it may be used only after kSdpOk.
  return found == type ? kSdpOk : kSdpWrongKind;
}

uint32_t SdpGetAttrFmtpH263NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                    uint16_t type, uint32_t& value) {
  return GetNumber(pdu, media, index, nth, codec, type, value);
}

uint32_t SdpGetAttrFmtpH263ShortParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                      uint16_t type, uint16_t& value) {
  return GetNumber(pdu, media, index, nth, codec, type, value);
}

uint32_t SdpGetAttrFmtpH263PlusShortParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                          uint16_t codec, uint16_t type, uint16_t& value) {
  return IsPlus(codec) ? GetNumber(pdu, media, index, nth, codec, type, value) : kSdpBadArgument;
}

uint32_t SdpGetAttrFmtpH263ByteParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                     uint16_t type, uint8_t& value) {
  return GetNumber(pdu, media, index, nth, codec, type, value);
}

uint32_t SdpGetAttrFmtpH263Custom(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                  uint16_t& x, uint16_t& y, uint16_t& mpi) {
  return GetNumbers(pdu, media, index, nth, codec, CustomSizeOf(codec), x, y, mpi);
}

uint32_t SdpGetAttrFmtpH263Par(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                               uint16_t& width, uint16_t& height) {
  return GetNumbers(pdu, media, index, nth, codec, AspectRatioOf(codec), width, height);
}

uint32_t SdpGetAttrFmtpH263Pair(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                uint16_t type, std::span<const uint32_t>& values) {
  const SdpFmtpParam* param = nullptr;
  SIP_TRY(SdpGetAttrFmtpH263Value(pdu, media, index, nth, codec, type, param));
  if (param->enKind != SdpValueKind::Record) return kSdpWrongKind;
  // The span views the numbers inside the stored parameter, so it must not be used once that
  // parameter is replaced or freed. Despite the function's name it may hold any count, which
  // GetNumbers relies on for its three.
  values = param->stNumbers.View();
  return kSdpOk;
}

uint32_t SdpSetAttrFmtpH263NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t type,
                                    uint32_t value, uint16_t* position) {
  // As in H.261, a flag is tested before Narrowed cuts it, because a larger value could turn into
  // a permitted one.
  if (IsPlusFlag(codec, type) && !IsH26xFlagValue(value)) return kSdpBadArgument;
  return CheckAndStore(pdu, media, index, codec, SdpFmtpParam::Number(type, Narrowed(codec, type, value)), position);
}

uint32_t SdpSetAttrFmtpH263Custom(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t x, uint16_t y,
                                  uint16_t mpi, uint16_t* position) {
  const uint32_t size[] = {x, y, mpi};
  // Goes straight to Store: the signature already fixes the count at three numbers, and CheckParam
  // is not consulted.
  return Store(pdu, media, index, codec, SdpFmtpParam::Numbers(CustomSizeOf(codec), size), position);
}

uint32_t SdpSetAttrFmtpH263Par(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t width,
                               uint16_t height, uint16_t* position) {
  const uint32_t ratio[] = {width, height};
  return Store(pdu, media, index, codec, SdpFmtpParam::Numbers(AspectRatioOf(codec), ratio), position);
}

uint32_t SdpSetAttrFmtpH263StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t type,
                                    std::string_view text, uint16_t* position) {
  // An empty text is accepted for one parameter only, kHrd of plain H.263.
  if (text.empty() && !(codec == fmtp::kH263 && type == h263::kHrd)) return kSdpBadArgument;
  return CheckAndStore(pdu, media, index, codec, SdpFmtpParam::Text(type, text), position);
}

uint32_t SdpSetAttrFmtpH263ListParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t type,
                                     std::span<const uint32_t> values, uint16_t* position) {
  const SdpFmtpParam param = SdpFmtpParam::Numbers(type, values);
  if (IsPlus(codec) && type == h263plus::kCpcf) {
    // IsClock takes the place of the table check for this type.
    return IsClock(values) ? Store(pdu, media, index, codec, param, position) : kSdpBadArgument;
  }
  // An empty list for a flag means that it stands without a value. It is stored as the number
  // 65535, the same form that the number setter uses, so both can be read alike.
  if (IsPlusFlag(codec, type) && values.empty()) {
    return Store(pdu, media, index, codec, SdpFmtpParam::Number(type, kSdpH26xBareFlag), position);
  }
  // These two types have setters of their own, which fix how many numbers they take.
  if (type == CustomSizeOf(codec) || type == AspectRatioOf(codec)) return kSdpWrongKind;
  return CheckAndStore(pdu, media, index, codec, param, position);
}

uint32_t SdpGetAttrFmtpH263PicCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  Params params{};
  SIP_TRY(FindParams(pdu, media, index, fmtp::kH263, params));
  // Only the sizes at the front are counted: a size, an annex and another size give 1.
  count = 0;
  while (count < params.usCount && IsH263PictureSize(params[count].usId)) ++count;
  return kSdpOk;
}

uint32_t SdpGetAttrFmtpH263AnnexCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  Params params{};
  SIP_TRY(FindParams(pdu, media, index, fmtp::kH263, params));
  count = 0;
  // Annexes are counted wherever they stand, unlike picture sizes; each match adds 1.
  for (const SdpFmtpParam& param : params) count += IsH263Annex(param.usId);
  return kSdpOk;
}

uint32_t SdpGetAttrFmtpH263GroupSep(const SdpPdu& pdu, uint16_t media, uint16_t index, bool& spaced) {
  uint32_t flag = 0;
  // This reads the list with its head, where the head is item 0, and so does not go through
  // FindParams.
  SIP_TRY(GetParamValue(pdu, media, index, fmtp::kH263, 0, h263::kHead, flag));
  spaced = flag != 0;
  return kSdpOk;
}

uint32_t SdpSetAttrFmtpH263GroupSep(SdpPdu& pdu, uint16_t media, uint16_t index, bool spaced) {
  Params* list = nullptr;
  // Slot 0 is the head's place. Store cannot be used for it, because it would shift the position
  // past an existing head.
  uint16_t first = 0;
  SIP_TRY(GetOrCreateList(pdu, media, index, fmtp::kH263, list));
  return SdpListSetCopy(*pdu.pstOwner, *list, H263Head(spaced), &first);
}

uint32_t SdpGetAttrFmtpH263GobUpdate(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& first,
                                     uint16_t& second) {
  // The command is looked for only as the first parameter behind any head.
  return GetNumbers(pdu, media, index, 0, fmtp::kH263, h263::kGobUpdate, first, second);
}

uint32_t SdpSetAttrFmtpH263GobUpdate(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t first, uint16_t second) {
  const uint32_t numbers[] = {first, second};
  return AppendCommand(pdu, media, index, SdpFmtpParam::Numbers(h263::kGobUpdate, numbers));
}

uint32_t SdpSetAttrFmtpH263IUpdate(SdpPdu& pdu, uint16_t media, uint16_t index) {
  // This command has no numbers, so a bare parameter stands for it, under the same limit as the
  // other command.
  return AppendCommand(pdu, media, index, SdpFmtpParam::Bare(h263::kIUpdate));
}
