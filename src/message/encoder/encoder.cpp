/*
 * Turns a whole message, a single header or a URI into text, handed back in a new ref string or
 * appended to a caller's buffer. A Writer collects the text and remembers a failure, LineWriter or
 * WriteLoneHeader lays out the header lines, and AppendTo or ToRefString reads the result before
 * handing out anything. LineWriter also decides whether a list goes on one line or gets a line for
 * each item. The writing steps return nothing, so their failures come to light only when that
 * result is read.
 */
#include "message/encoder/encoder.h"

#include "base/log.h"
#include "message/encoder/address_writers.h"
#include "message/encoder/authentication_writers.h"
#include "message/encoder/value_writers.h"
#include "message/model/header_operations.h"
#include "message/model/header_types.h"
#include "platform/util/number.h"
#include "platform/util/result.h"

namespace {

using encoder::Writer;

constexpr uint32_t kLogFileId = 13;
constexpr uint32_t kLogEncodeFailed = 21;
// The length is given because a view made from the literal alone would stop at the first NUL and
// be empty. RawLine cuts the same number of characters off stored texts.
constexpr std::string_view kTwoNul("\0\0", kSipRawTextPadding);

// Each header's name as a line begins with it: the registry's name and ": ", but "Mime-Version: " for MIME-Version.
#define FULL_NAME_ROW(id, name, compact, instances, storage, type) \
  SipHdrId::id == SipHdrId::MimeVersion ? "Mime-Version: " : name ": ",
// The empty entry at 0 lets a header's number serve as the index, as the ids count from 1. The
// rows of the table must therefore stay in the order of the ids.
constexpr std::string_view kFullNames[kSipHdrCount + 1] = {{}, SIP_HEADER_TABLE(FULL_NAME_ROW)};
#undef FULL_NAME_ROW

[[gnu::always_inline]] inline void WriteName(Writer& out, SipHdrId id, bool compact) {
  if (compact) {
    // A header without a compact letter falls through to its full name, so asking for compact
    // names does not fail.
    if (const char letter = SipDsmGetHdrInfo(id).cCompactName; letter != 0) return out.Put(letter, ": ");
  }
  out.Put(kFullNames[Number(id)]);
}

bool IsStarContact(SipHdrId id, const void* value) {
  // The id is tested first because the cast holds only for a Contact's value.
  return id == SipHdrId::Contact && static_cast<const SipContactList*>(value)->bIsStarSet;
}

// The whole value of any header, as for one line.
[[gnu::always_inline]] inline void WriteValue(Writer& out, SipHdrId id, const void* value, uint32_t missingItemCode) {
  // The id alone picks the writer that reads `value`, so the two must belong together; a mismatch
  // cannot be noticed behind a void pointer.
  encoder::LineWriterOf(id)(out, value, missingItemCode);
}

// The list headers, of which a message may write one line for each item.
#define LIST_ROW(id, name, compact, instances, storage, type) \
  if (SipHdrInstances::instances == SipHdrInstances::List) set.Set(SipHdrId::id);
constexpr SipHdrSet kListHeaders = [] {
  SipHdrSet set{};
  SIP_HEADER_TABLE(LIST_ROW)
  return set;
}();
#undef LIST_ROW

constexpr SipHdrSet kAuthenticationHeaders = [] {
  SipHdrSet set{};
  for (uint32_t id = 1; id <= kSipHdrCount; ++id) {
    if (SipEncIsAuthHdr(static_cast<SipHdrId>(id))) set.Set(static_cast<SipHdrId>(id));
  }
  return set;
}();

// Those that get a line for each item: the authentication headers always, and the others that the options name.
SipHdrSet LinePerItemHeaders(const SipHdrSet& named) {
  SipHdrSet set = kAuthenticationHeaders;
  for (uint32_t word = 0; word < SipHdrSet::kWordCount; ++word) {
    // The mask drops headers that are no lists, even when the options name them, since only a list
    // has items to walk through. With bits 0011 for authentication, 1100 named and 0101 for lists,
    // 0101 is left.
    set.aulWords[word] = (set.aulWords[word] | named.aulWords[word]) & kListHeaders.aulWords[word];
  }
  return set;
}

// Whole header lines, laid out as the options say.
class LineWriter {
 public:
  explicit LineWriter(const SipEncOptions& options, encoder::LineChecks checks = encoder::LineChecks::EachLine)
      : options_(options),
        linePerItem_(LinePerItemHeaders(options.stLinePerItemHdrSet)),
        out_(options.ulMaxLineLen, checks) {}

  Writer& out() { return out_; }

  // Nothing for a header that is absent.
  void Header(SipHdrId id, const void* value) {
    if (value == nullptr) return;
    // The star belongs to the Contact list and not to an item, so such a list is written whole
    // even when Contact is to have a line for each item.
    linePerItem_.Has(id) && !IsStarContact(id, value) ? SipEncHdrLinePerItem(id, value) : SipEncHdrOneLine(id, value);
  }

  void SipEncSipHeaders(const SipMsg& msg) {
    Header(SipHdrId::Via, msg.pViaList);
    Header(SipHdrId::Route, msg.pRouteList);
    Header(SipHdrId::RecordRoute, msg.pRecordRouteList);
    Header(SipHdrId::CallId, msg.pCallID);
    Header(SipHdrId::From, msg.pFrom);
    Header(SipHdrId::To, msg.pTo);
    Header(SipHdrId::CSeq, msg.pCseq);
    // The loop below blames the header it has just written for a bad result. Without this stop, a
    // failure in the first line or the headers above would be logged with the type of an innocent
    // header.
    if (out_.result() != kSipOk) return;
    for (const SipHdrEntry* entry : msg.OtherHdrs()) {
      Header(entry->enHdrType, entry->pValue);
      if (out_.result() == kSipOk) continue;
      SIP_BASE_LOG(Error, kLogEncodeFailed, "Header Type:%d \n", Number(entry->enHdrType));
      return;
    }
    ExtensionHeaders(msg.ExtHdrs());
    // Headers kept as undecoded text get one line for each value and always their full name,
    // whatever the options say.
    for (const SipRawHdr* raw : msg.NonDecodedHdrs()) {
      for (const SipString* value : raw->Items()) RawLine(raw->enHdrType, SipSmView(value));
    }
    // Here the stored text is the whole line with its name, so no id is passed and no name is put
    // before it.
    for (const SipDecFailHdr* failed : msg.DecFailHdrs()) {
      for (const SipDecFailItem* item : failed->Items()) RawLine(SipHdrId::None, SipSmView(item->pstrHdrLine));
    }
  }

  void ContentHeaders(const SipMimeHdrs& headers, uint32_t bodyLength, SipMsgKind kind) {
    const SipContentLength length = {bodyLength};
    if (bodyLength != kSipNullU32) Header(SipHdrId::ContentLength, &length);
    // With a length of 0 a full message gets Content-Length and nothing more, while a fragment
    // still gets its other content headers. kSipNullU32 is not 0, so it leaves out Content-Length
    // alone.
    if (bodyLength == 0 && kind != SipMsgKind::RequestFragment && kind != SipMsgKind::ResponseFragment) return;
    Header(SipHdrId::ContentType, headers.pstContentType);
    Header(SipHdrId::ContentDisposition, headers.pstContentDisposition);
    Header(SipHdrId::ContentEncoding, headers.pstContentEncoding);
    Header(SipHdrId::ContentLanguage, headers.pstContentLanguage);
    ExtensionHeaders(headers.Items());
  }

 private:
  // Gives the line's start.
  size_t BeginLine(SipHdrId id) {
    // Taken before the name is written, so that EndLine is given the start of the whole line and
    // not of its value.
    const size_t start = out_.size();
    WriteName(out_, id, (options_.ulOptions & kSipEncCompactNames) != 0);
    return start;
  }

  void SipEncHdrOneLine(SipHdrId id, const void* value) {
    const size_t start = BeginLine(id);
    WriteValue(out_, id, value, kSipFailure);
    out_.EndLine(start);
  }

  void SipEncHdrLinePerItem(SipHdrId id, const void* value) {
    for (const void* item : SipDsmGetHdrItems(id, value)) {
      // A missing item fails the whole text. Lines already written for earlier items stay in the
      // Writer, but its result keeps them from being handed out.
      if (item == nullptr) return out_.Fail(kSipEncMissingItem);
      const size_t start = BeginLine(id);
      encoder::ValueWriterOf(id)(out_, item);
      out_.EndLine(start);
    }
  }

  void ExtensionHeaders(std::span<SipExtHdr*> headers) {
    for (const SipExtHdr* header : headers) {
      const size_t start = out_.size();
      out_.Put(header->strHdrName, ": ", header->strHdrValue);
      out_.EndLine(start);
    }
  }

  // `text` is a header's value, or with no id its whole line.
  void RawLine(SipHdrId id, std::string_view text) {
    // The sizes are unsigned, so for a shorter text the subtraction below would wrap around to a
    // huge length. A text of just the padding passes and gives an empty value.
    if (text.size() < kSipRawTextPadding) return out_.Fail(kSipBadArgument);
    const size_t start = out_.size();
    if (id != SipHdrId::None) WriteName(out_, id, /*compact=*/false);
    out_.Put(text.substr(0, text.size() - kSipRawTextPadding));
    out_.EndLine(start);
  }

  const SipEncOptions& options_;
  const SipHdrSet linePerItem_;
  Writer out_;
};

void SipEncRequestLine(Writer& out, const SipRequestLine& line) {
  out.Token(line.method.iMethodType, line.method.pstrMethodType, kSipEncBadRequestMethod);
  out.Put(' ');
  // Replaces whatever code the URI writer fails with, so the caller learns that it was the
  // request's own URI and not one in a header.
  out.FailAs(kSipEncBadRequestUri, [&] { encoder::SipEncAddrSpec(out, line.requestUri); });
  out.Put(" SIP/", line.strSipVersion);
  // The line is taken to start at 0, so this and the status line must be the first thing written
  // to their Writer.
  out.EndLine(0, /*mayFold=*/false);
}

void SipEncStatusLine(Writer& out, const SipStatusLine& line) {
  const std::string_view reason =
      line.strReasonPhrase.Empty() ? SipEncDefaultReasonPhrase(line.iSIPStatusCode) : line.strReasonPhrase.View();
  // Reached when the message has no phrase and its status lies outside 100 to 699. A status of 486
  // without a phrase passes and is written with "Busy Here".
  if (reason.empty()) return out.Fail(kSipBadArgument);
  out.Put("SIP/", line.strSipVersion, ' ', static_cast<uint32_t>(line.iSIPStatusCode), ' ', reason);
  out.EndLine(0, /*mayFold=*/false);
}

void WriteFirstLine(Writer& out, const SipMsg& msg) {
  switch (msg.bRequest) {
    case SipMsgKind::Request:
    case SipMsgKind::RequestFragment: return SipEncRequestLine(out, msg.firstLine.requestLine);
    case SipMsgKind::Response:
    case SipMsgKind::ResponseFragment: return SipEncStatusLine(out, msg.firstLine.statusLine);
    // A message of another kind gets no first line, and its text begins with the headers.
    default: return;
  }
}

// A header on its own, around what `writeValue` writes.
template <typename WriteBody>
void WriteLoneHeader(Writer& out, const SipEncHdrOptions& options, SipHdrId id, const void* value,
                     WriteBody writeValue) {
  // The check comes before any writing because the id is used as a table index and to pick the
  // value's writer.
  if (!SipDsmIsValidHdrId(id) || value == nullptr) return out.Fail(kSipEncBadArgument);
  if (options.bWithName) WriteName(out, id, options.bCompactName);
  writeValue();
  // The text is checked from its start in both cases; the option decides only whether a line end
  // follows. The two NULs come after the check and are not part of it.
  options.bAppendCrlf ? out.EndLine(0) : out.CheckLine(0);
  if (options.bAppendTwoNul) out.Put(kTwoNul);
}

void WriteLoneHeader(Writer& out, const SipEncHdrOptions& options, SipHdrId id, const void* value) {
  WriteLoneHeader(out, options, id, value, [&] { WriteValue(out, id, value, kSipEncMissingItem); });
}

uint32_t AppendTo(SipStringBuffer& buffer, const Writer& text) {
  // Tested before the copy, so a failed text leaves the caller's buffer untouched.
  SIP_TRY(text.result());
  return SipSbCopyStringInner(buffer, text.text());
}

// The text, then the body if there is one, in a single allocation.
uint32_t ToRefString(SipMemCp* memCp, const Writer& text, SipRefString*& out, const SipStringBuffer* body = nullptr) {
  out = nullptr;
  SIP_TRY(text.result());
  const uint32_t bodyLength = SipSbGetStringBufferLen(body);
  const size_t length = text.size() + bodyLength;
  // An empty text counts as a failure too, so a successful call does not give an empty string.
  if (length == 0 || length > kSipMaxRefStringLength) return kSipFailure;
  // Owns the new string until the release at the end. If copying the body fails, the early return
  // frees it and `out` stays null.
  SipRefStringPtr joined;
  // The allocator's own code goes only to the log; the caller gets kSipEncNoBuffer.
  if (const uint32_t result = SipSmCreateRefString(memCp, static_cast<uint32_t>(length), nullptr, joined.out())) {
    SIP_BASE_LOG(Error, kLogEncodeFailed, "ulSbRetVal=%u", result);
    return kSipEncNoBuffer;
  }
  char* data = SipSmGetDataFromRefString(joined.get());
  std::memcpy(data, text.text().data(), text.size());
  if (bodyLength != 0) SIP_TRY(SipSbCopySbToCharBuffer(body, data + text.size(), bodyLength));
  out = joined.release();
  return kSipOk;
}

// Every line of the message but the empty one that ends its headers.
void WriteLines(LineWriter& lines, const SipMsg& msg) {
  WriteFirstLine(lines.out(), msg);
  lines.SipEncSipHeaders(msg);
  // Measured on the same buffer that EndMessage later appends, which keeps Content-Length equal to
  // the body that follows. The body must not change in between.
  lines.ContentHeaders(msg.stMimeHdrs, SipSbGetStringBufferLen(msg.pMsgBody), msg.bRequest);
}

uint32_t EndMessage(SipMemCp* memCp, Writer& text, const SipMsg& msg, SipRefString*& out) {
  text.FailAs(kSipEncEndNotWritten, [&] { text.Put("\r\n"); });
  if (text.result() != kSipOk) SIP_BASE_LOG(Error, kLogEncodeFailed, "ulRetVal=%u", text.result());
  return ToRefString(memCp, text, out, msg.pMsgBody);
}

}  // namespace

// The lines are checked for line ends of their own once, as a whole: almost no message holds one, and one that does
// is written again with each line checked as it ends, so that it fails, or keeps a fold, just where that line would.
uint32_t SipEncSIPMsg(SipMemCp* memCp, const SipEncOptions& options, const SipMsg& msg, SipRefString*& out) {
  out = nullptr;
  if (memCp == nullptr) {
    SIP_BASE_LOG(Error, kLogEncodeFailed, "pMemCp = %p, pSipMsg = %p, phdlEncodedString = %p",
                 static_cast<void*>(memCp), static_cast<const void*>(&msg), static_cast<void*>(&out));
    return kSipEncBadArgument;
  }
  LineWriter lines(options, encoder::LineChecks::AtTheEnd);
  WriteLines(lines, msg);
  // Asked before EndMessage adds the empty line, so only the first line and the headers are looked
  // at.
  if (lines.out().HoldsOnlyOwnLineEnds()) return EndMessage(memCp, lines.out(), msg, out);
  LineWriter checked(options);
  WriteLines(checked, msg);
  return EndMessage(memCp, checked.out(), msg, out);
}

uint32_t SipEncSipHeader(const SipEncHdrOptions& options, SipHdrId id, const void* value, SipStringBuffer& buffer) {
  Writer text(options.ulMaxLineLen);
  WriteLoneHeader(text, options, id, value);
  return AppendTo(buffer, text);
}

uint32_t SipEncHdrToRefString(SipMemCp* memCp, const SipEncHdrOptions& options, SipHdrId id, const void* value,
                              SipRefString*& out) {
  Writer text(options.ulMaxLineLen);
  WriteLoneHeader(text, options, id, value);
  return ToRefString(memCp, text, out);
}

uint32_t SipEncHdrValueToRefString(SipMemCp* memCp, const SipEncHdrOptions& options, SipHdrId id, const void* value,
                                   SipRefString*& out) {
  Writer text(options.ulMaxLineLen);
  // Uses the writer for a single item, so for a list header `value` must point to one item and not
  // to the list.
  WriteLoneHeader(text, options, id, value, [&] { encoder::ValueWriterOf(id)(text, value); });
  return ToRefString(memCp, text, out);
}

uint32_t SipEncHdr(const SipEncOptions& options, SipHdrId id, const void* value, SipStringBuffer& buffer) {
  // Header would take a null value as an absent header and succeed with no text, so it is refused
  // here first.
  if (!SipDsmIsValidHdrId(id) || value == nullptr) return kSipEncBadArgument;
  LineWriter lines(options);
  lines.Header(id, value);
  return AppendTo(buffer, lines.out());
}

uint32_t SIPEncSIPContentHeaders(const SipEncOptions& options, const SipMimeHdrs& headers, uint32_t bodyLength,
                                 SipStringBuffer& buffer, SipMsgKind kind) {
  LineWriter lines(options);
  lines.ContentHeaders(headers, bodyLength, kind);
  return AppendTo(buffer, lines.out());
}

uint32_t SipEncAddrSpec(const SipAddrSpec& uri, SipStringBuffer& buffer) {
  Writer text;
  encoder::SipEncAddrSpec(text, uri);
  return AppendTo(buffer, text);
}

uint32_t SipEncUri(SipMemCp* memCp, const SipAddrSpec& uri, SipRefString*& out, bool appendTwoNul) {
  Writer text;
  // Any failure becomes kSipEncBadUri here, while SipEncAddrSpec hands on the code of the part
  // that failed.
  text.FailAs(kSipEncBadUri, [&] { encoder::SipEncAddrSpec(text, uri); });
  // The NULs are part of the text, so they count in the length of the ref string.
  if (appendTwoNul) text.FailAs(kSipEncEndNotWritten, [&] { text.Put(kTwoNul); });
  return ToRefString(memCp, text, out);
}

uint32_t SipEncRequestMatchString(SipMemCp* memCp, const SipAddrSpec& requestUri, const SipViaList& via,
                                  uint32_t cseqNumber, const SipOptionTagList* proxyRequire,
                                  const SipCredentialsList* authorization, SipRefString*& out) {
  // Fixed options make equal requests give equal texts, whatever layout the caller uses for
  // messages. LineWriter keeps a reference to them, so they are declared before it.
  constexpr SipEncOptions kDefaults;
  LineWriter lines(kDefaults);
  Writer& text = lines.out();
  // Nothing separates the URI from the Via line, nor the number from the header after it: the text
  // is for comparing and not for parsing. Changing the order or layout makes it differ from texts
  // built earlier.
  encoder::SipEncAddrSpec(text, requestUri);
  lines.Header(SipHdrId::Via, &via);
  text.FailAs(kSipEncNumberNotWritten, [&] { text.Put(cseqNumber); });
  lines.Header(SipHdrId::ProxyRequire, proxyRequire);
  lines.Header(SipHdrId::Authorization, authorization);
  return ToRefString(memCp, text, out);
}
