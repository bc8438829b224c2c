// Turns text into the object model. It knows the letters, their order and their places, and leaves each value to the
// codec registered for its line. Every line reader stops before its last line end, which its caller consumes.
#include "platform/util/scope_guard.h"
#include "sdp/core/context.h"
#include "sdp/core/pdu.h"
#include "sdp/core/values.h"

using namespace sdp;

namespace {

// Text enters at SdpDecodePduSet, DecodeBody splits it at each "v=", and SdpDecodePdu loops over
// the lines of one PDU, reading a letter and handing the value to the reader of that line kind.
// The cursor carries the shared state: the offset, and in stCtx.enLine the kind of the last line,
// which decides how the next letter is read and whether its place is allowed. A reader that meets
// a line of another kind puts the offset back before the line end, so that its caller can consume
// that end and read the line again. kSdpNoMoreLines is the normal end of a PDU and becomes kSdpOk
// in SdpDecodePdu.
constexpr uint32_t kRepeatedMediaInfo = 0x2300;
constexpr uint32_t kRepeatedMediaKey = 0x2301;
constexpr std::string_view kLineEnd = "\r\n";
constexpr uint16_t kPrefixLength = 2;  // The letter and "=".
constexpr SdpLine kNoLine{};

// The first of the line's own decode codes.
constexpr uint32_t RepeatedLineCode(SdpLine line) { return (2 * Number(line) + 3) << 8; }

// The same letter means different lines at session and media level, so the last line decides.
// After an a= of a media description, c= gives MediaConnection; after s= it gives Connection. An
// i= is stricter and counts as MediaInfo only directly behind the m=.
SdpLine LineOfLetter(char letter, SdpLine last) {
  const bool inMedia = last >= SdpLine::Media;
  switch (letter) {
    case 'v': return SdpLine::Version;
    case 'o': return SdpLine::Origin;
    case 's': return SdpLine::Name;
    case 'i': return last == SdpLine::Media ? SdpLine::MediaInfo : SdpLine::Info;
    case 'u': return SdpLine::Uri;
    case 'e': return SdpLine::Email;
    case 'p': return SdpLine::Phone;
    case 'c': return inMedia ? SdpLine::MediaConnection : SdpLine::Connection;
    case 'b': return inMedia ? SdpLine::MediaBandwidth : SdpLine::Bandwidth;
    case 't': return SdpLine::Time;
    case 'r': return SdpLine::Repeat;
    case 'z': return SdpLine::Zone;
    case 'k': return inMedia ? SdpLine::MediaKey : SdpLine::Key;
    case 'a': return inMedia ? SdpLine::MediaAttr : SdpLine::Attr;
    case 'm': return SdpLine::Media;
    default: return kNoLine;
  }
}

// Reads a letter and "=". A v= belongs to the next PDU and stays unread.
uint32_t SdpReadLineType(SdpCursor& in, SdpLine& line) {
  // A reference, so the assignment at the end updates the cursor's context. It is reached only on
  // success: a refused line leaves enLine as it was, and reading that line again gives the same
  // answer.
  SdpLine& last = in.stCtx.enLine;
  line = LineOfLetter(in.Peek(), last);
  if (line == kNoLine) return kSdpNoMoreLines;
  ++in.usOffset;
  if (!in.Accept('=')) return kSdpNoMoreLines;
  if (line == SdpLine::Version) {
    // Steps back over "v=", because the list in DecodeBody looks for it as the separator between
    // PDUs.
    in.usOffset -= kPrefixLength;
    return kSdpNoMoreLines;
  }
  // Equal kinds pass, so repeated lines are in order. An m= is exempt because it opens the next
  // media description after lines that sort behind it, such as the a= lines of the one before.
  if (in.stCtx.bStrictOrder && last > line && line != SdpLine::Media) {
    in.usOffset -= kPrefixLength;
    return Fail(in, kSdpBadSyntax, kSdpBadSyntax);
  }
  last = line;
  return kSdpOk;
}

// The default argument is evaluated where this function is called, so Fail gets the caller's site.
uint32_t RequireLineEnd(SdpCursor& in, SdpSite site = SdpSite::Here()) {
  return in.AcceptLineEnd() ? kSdpOk : Fail(in, kSdpBadSyntax, kSdpBadSyntax, site);
}

// Moves on to the next line's value if that line is another of this kind, and stays put otherwise.
inline uint32_t ContinueWith(SdpCursor& in, SdpLine line, bool& continues) {
  // Kept to undo a look ahead that may have taken the line end and even the letter. After "a=x"
  // the offset is 3; if "b=" follows, or an "a" without "=", it returns to 3 and the caller finds
  // the line end still unread.
  const uint16_t lineEnd = in.usOffset;
  SIP_TRY(RequireLineEnd(in));
  continues = in.Accept(kLineLetters[Number(line)]) && in.Accept('=');
  if (!continues) in.usOffset = lineEnd;
  return kSdpOk;
}

// A decode runs in an initialised library, whose context keeps the codec of each line that has one.
const SdpCodec& CodecOf(SdpLine line) {
  const SdpCodec* kept = gContext->stLineCodecs.apstByLine[Number(line)];
  return kept != nullptr ? *kept : SdpCodecOf(LevelOf(line), Number(line));
}

// Without the level flag, a codec that has no decoder gets its line kept as text instead.
bool IsDropped(const SdpCodec& codec) { return codec.pfnDecode == nullptr && codec.bLevelFlag; }

uint32_t DropValue(SdpCursor& in) {
  std::string_view value;
  SDP_STEP(in, kSdpBadSyntax, SdpCursorReadLine(in, chars::kByteString, value));
  return kSdpOk;
}

// For lines stored as plain text. There is no unparsed form to fall back on, so a codec's failure
// is the result.
uint32_t DecodeValue(SdpCursor& in, const SdpCodec& codec, SdpStr& text) {
  return codec.pfnDecode != nullptr ? codec.pfnDecode(in, &text) : SdpDecodeTextLine(in, text);
}

// A lenient codec's line is kept as text when the codec rejects it or leaves some of it unread.
template <class Record>
uint32_t DecodeValue(SdpCursor& in, const SdpCodec& codec, SdpElement<Record>& element) {
  if (codec.pfnDecode != nullptr) {
    const uint16_t start = in.usOffset;
    element.enKind = SdpElementKind::Parsed;
    const uint32_t result = codec.pfnDecode(in, &element.stValue);
    // A strict codec's result stands even if part of the line is unread; the caller then fails
    // when it asks for the line end. A lenient codec must succeed and reach the line end, or the
    // whole value is read again as text.
    if (!codec.bLenient || (result == kSdpOk && in.AtLineEnd())) return result;
    in.usOffset = start;
  }
  element.enKind = SdpElementKind::Unparsed;
  return SdpDecodeTextLine(in, element.stText);
}

// Creates the storage when there is none.
template <class Storage>
uint32_t SdpDecodeLine(SdpCursor& in, SdpLine line, Storage*& storage) {
  const SdpCodec& codec = CodecOf(line);
  // Tested before any storage is made, so a dropped line leaves its pointer null and a second one
  // is not taken for a repeat.
  if (IsDropped(codec)) return DropValue(in);
  if (storage == nullptr) SIP_TRY(SdpPoolNew(in.Pool(), storage));
  return DecodeValue(in, codec, *storage);
}

// The storage pointer doubles as the mark that the line was seen: non-null on entry means a
// repeat, which fails with the given code.
template <class Storage>
uint32_t DecodeSingleLine(SdpCursor& in, SdpLine line, Storage*& storage, uint32_t repeatedCode) {
  SDP_CHECK(in, repeatedCode, storage == nullptr);
  return SdpDecodeLine(in, line, storage);
}

uint32_t DropLines(SdpCursor& in, SdpLine line) {
  for (bool continues = true; continues;) {
    SIP_TRY(DropValue(in));
    SIP_TRY(ContinueWith(in, line, continues));
  }
  return kSdpOk;
}

// Items other than attributes are never spare, so a list of them that is full finds no room and
// the next line fails.
template <class Item>
bool IsSpare(const SdpCursor&, const Item&) {
  return false;
}

// The callback judges a parsed value, so an attribute kept as text is never spare.
bool IsSpare(const SdpCursor& in, const SdpElement<SdpAttr>& attr) {
  return in.stCtx.pfnIsSpareAttr != nullptr && attr.IsParsed() && in.stCtx.pfnIsSpareAttr(attr.stValue);
}

template <class Item>
bool MakeRoom(const SdpCursor& in, ListBuilder& items) {
  return items.RemoveFirst<Item>([&in](const Item& held) { return IsSpare(in, held); });
}

// Decodes a run of lines of one kind.
template <class Item>
uint32_t SdpDecodeLineList(SdpCursor& in, SdpLine line, SdpList<Item>& list) {
  const SdpCodec& codec = CodecOf(line);
  if (IsDropped(codec)) return DropLines(in, line);
  ListBuilder items(list);
  in.stCtx.ppvItems = items.Items();
  // Codecs can reach the items read so far through the context. The guard is declared after the
  // builder and so runs before it is destroyed, which keeps the context from pointing at a builder
  // that is gone.
  ScopeGuard forgetItems([&in] { in.stCtx.ppvItems = nullptr, in.stCtx.usItemIndex = 0; });
  for (bool continues = true; continues;) {
    const bool wasFull = items.IsFull();
    SDP_CHECK(in, kSdpBadSyntax, !wasFull || (in.stCtx.pfnIsSpareAttr != nullptr && items.IsExactlyFull()));
    Item* item = nullptr;
    // A line past the limit needs an item as well, since it has to be decoded before it can be
    // judged spare.
    SIP_TRY(items.NewItem(in.Pool(), item));
    in.stCtx.usItemIndex = items.Count();
    // A codec's kSdpNoMoreLines must not leave this loop: SdpDecodePdu would take it for the end
    // of the PDU and return success with the remaining lines unread.
    if (const uint32_t result = DecodeValue(in, codec, *item); result != kSdpNoMoreLines) SIP_TRY(result);
    // Past the limit a spare line is dropped, and another line takes the place of the first spare one.
    if (!wasFull) {
      items.Add(item);
    } else if (!IsSpare(in, *item)) {
      SDP_CHECK(in, kSdpBadSyntax, MakeRoom<Item>(in, items));
      items.Add(item);
    }
    SIP_TRY(ContinueWith(in, line, continues));
  }
  return items.Store(in.Pool());
}

uint32_t SdpDecodeTimeDesc(SdpCursor& in, SdpTimeDesc& time) {
  // The element is part of the description itself, so SdpDecodeLine gets storage and creates none.
  SdpElement<SdpTime>* element = &time;
  SIP_TRY(SdpDecodeLine(in, SdpLine::Time, element));
  const uint16_t lineEnd = in.usOffset;
  SIP_TRY(RequireLineEnd(in));
  if (SdpCursorMatchStr(in, SdpCase::Ignore, "r=") != kSdpOk) return SdpCursorSetPos(in, lineEnd);
  // This r= was matched directly, not through SdpReadLineType, so the last kind has to be set by
  // hand for the order check of the line that follows.
  in.stCtx.enLine = SdpLine::Repeat;
  return SdpDecodeLineList(in, SdpLine::Repeat, time.stRepeats);
}

uint32_t DecodeMediaLine(SdpCursor& in, SdpLine line, SdpMediaDesc& media) {
  switch (line) {
    case SdpLine::MediaInfo: return DecodeSingleLine(in, line, media.pstInfo, kRepeatedMediaInfo);
    case SdpLine::MediaConnection: return SdpDecodeLineList(in, line, media.stConnections);
    case SdpLine::MediaBandwidth: return SdpDecodeLineList(in, line, media.stBandwidths);
    case SdpLine::MediaKey: return DecodeSingleLine(in, line, media.pstKey, kRepeatedMediaKey);
    default: return SdpDecodeLineList(in, line, media.stAttrs);
  }
}

uint32_t SdpDecodeMediaDesc(SdpCursor& in, SdpMediaDesc& media) {
  in.stCtx.bInMedia = true;
  SdpElement<SdpMediaLine>* element = &media;
  SIP_TRY(SdpDecodeLine(in, SdpLine::Media, element));
  for (;;) {
    const uint16_t lineEnd = in.usOffset;
    SIP_TRY(RequireLineEnd(in));
    SdpLine line = kNoLine;
    // Whatever the reason for the refusal, the media description ends here and the line is left to
    // the caller.
    if (SdpReadLineType(in, line) != kSdpOk) return SdpCursorSetPos(in, lineEnd);
    if (line <= SdpLine::Media) {
      // SdpReadLineType has already stored the refused line's kind. Going back to Media lets the
      // next reader take the letter from media level again.
      in.stCtx.enLine = SdpLine::Media;
      return SdpCursorSetPos(in, lineEnd);
    }
    SIP_TRY(DecodeMediaLine(in, line, media));
  }
}

uint32_t DecodeSessionLine(SdpCursor& in, SdpLine line, SdpPdu& pdu) {
  // The repeat code follows from the line's number: a line numbered 2 gives (2 * 2 + 3) << 8,
  // which is 0x700.
  const auto single = [&](auto*& storage) { return DecodeSingleLine(in, line, storage, RepeatedLineCode(line)); };
  switch (line) {
    case SdpLine::Origin: return single(pdu.pstOrigin);
    case SdpLine::Name: return single(pdu.pstName);
    case SdpLine::Info: return single(pdu.pstInfo);
    case SdpLine::Uri: return single(pdu.pstUri);
    case SdpLine::Connection: return single(pdu.pstConnection);
    case SdpLine::Zone: return single(pdu.pstZone);
    case SdpLine::Key: return single(pdu.pstKey);
    case SdpLine::Email: return SdpDecodeLineList(in, line, pdu.stEmails);
    case SdpLine::Phone: return SdpDecodeLineList(in, line, pdu.stPhones);
    case SdpLine::Bandwidth: return SdpDecodeLineList(in, line, pdu.stBandwidths);
    case SdpLine::Attr: return SdpDecodeLineList(in, line, pdu.stAttrs);
    case SdpLine::Time: return SdpDecodeList(in, pdu.stTimes, {}, SdpDecodeTimeDesc);
    case SdpLine::Media: return SdpDecodeList(in, pdu.stMedia, {}, SdpDecodeMediaDesc);
    // Reached by an r= that does not follow a time description, and by media kinds.
    default: return Fail(in, kSdpBadSyntax, kSdpBadSyntax);
  }
}

// Starts behind the "v=".
uint32_t SdpDecodePdu(SdpCursor& in, SdpPdu& pdu) {
  pdu.pstOwner = in.stCtx.pstSet;
  SIP_TRY(SdpDecodeVersion(in, pdu.ulVersion));
  // The cursor still holds the last kind of the PDU before. Without this reset, a second PDU's c=
  // would be read as a media line and strict order would refuse its first lines.
  in.stCtx.enLine = SdpLine::Version;
  for (;;) {
    SdpLine line = kNoLine;
    uint32_t result = SdpReadLineType(in, line);
    if (result == kSdpOk) result = DecodeSessionLine(in, line, pdu);
    if (result != kSdpOk) return result == kSdpNoMoreLines ? kSdpOk : result;
    SIP_TRY(RequireLineEnd(in));
  }
}

uint32_t DecodeBody(SdpCursor& in, SdpPduSetPtr& set) {
  SDP_STEP(in, kSdpNoVersionLine, SdpCursorMatchStr(in, SdpCase::Ignore, "v="));
  SDP_STEP(in, kSdpNoMemory, SdpCreatePduSet(in.usInstance, in.stCtx.pstSet));
  // Owned from here on, so a later failure releases the set. The context keeps a plain pointer for
  // the codecs.
  set.reset(in.stCtx.pstSet);
  return SdpDecodeListSep(in, set->stPdus, "v=", SdpDecodePdu);
}

// Codes and offsets only: a body can hold keys.
void ReportFailure(SdpPrintFn print, const SdpCursor& in, uint32_t result) {
  if (print == nullptr) return;
  print("Sdp decode error, errorno[0x%x], offset[%u], erroffset[%u],errcode[%u]\r\n", result, uint32_t{in.usOffset},
        uint32_t{in.usErrPos}, in.ulInnerError);
  print("[%s][%u]\r\n", in.stFailure.pcFunction != nullptr ? in.stFailure.pcFunction : "", in.stFailure.ulLine);
}

// Writes consumed and set only on success; the caller then owns the set. An unknown letter ends
// decoding without an error, so consumed can be less than the text's size.
uint32_t Decode(uint16_t instance, const SdpCfg& cfg, std::string_view text, uint16_t& consumed, SdpPduSet*& set) {
  SdpCursor in;
  if (SdpCursorInit(in, text) != kSdpOk) return kSdpFailed;
  in.usInstance = instance;
  in.stCtx.bStrictOrder = cfg.bStrictOrder;
  in.stCtx.bKeepUnknown = cfg.bKeepUnknown;
  in.stCtx.pfnIsSpareAttr = cfg.pfnIsSpareAttr;
  SdpPduSetPtr decoded;
  if (const uint32_t result = DecodeBody(in, decoded); result != kSdpOk) {
    ReportFailure(cfg.stCallbacks.pfnPrint, in, result);
    return result;
  }
  consumed = in.usOffset;
  set = decoded.release();
  return kSdpOk;
}

uint32_t DecodeTerminated(uint16_t instance, const SdpCfg& cfg, std::string_view text, uint16_t& consumed,
                          SdpPduSet*& set) {
  if (text.size() <= kLineEnd.size()) return kSdpBadArgument;
  // The size check above makes the second to last character exist. "v=0" gets a copy of 5
  // characters, while "v=0\r\n" is decoded in place.
  if (text.back() == '\r' || text.back() == '\n' || text[text.size() - kLineEnd.size()] == '\r') {
    return Decode(instance, cfg, text, consumed, set);
  }
  const size_t size = text.size() + kLineEnd.size();
  // Offsets have 16 bits, so the longest text that can still be extended has 65533 characters.
  if (size > UINT16_MAX) return kSdpBadArgument;
  const SdpCallbacks& callbacks = cfg.stCallbacks;
  auto* copy = static_cast<char*>(callbacks.pfnAlloc(size));
  if (copy == nullptr) return kSdpNoMemory;
  ScopeGuard release([&] { callbacks.Release(copy); });
  callbacks.pfnCopy(copy, size, text.data(), text.size());
  callbacks.pfnCopy(copy + text.size(), kLineEnd.size(), kLineEnd.data(), kLineEnd.size());
  // The offset counts in the copy, so consumed can include the added line end.
  return Decode(instance, cfg, {copy, size}, consumed, set);
}

}  // namespace

// The length goes in as the text's size and comes back as the part consumed; a failure leaves it
// unchanged. The set must come in null, so that one the caller still holds is not overwritten.
uint32_t SdpDecodePduSet(uint16_t instance, const char* text, uint16_t& length, SdpPduSet*& set) {
  if (text == nullptr || length == 0 || set != nullptr) return kSdpBadArgument;
  const SdpCfg* cfg = FindInstance(instance);
  if (cfg == nullptr) return kSdpBadInstance;
  const auto decode = gOptions.usAppendLineEnd != 0 ? DecodeTerminated : Decode;
  return decode(instance, *cfg, {text, length}, length, set);
}
