/*
 * Runs one grammar function in both directions: Reader parses a row of fields from a cursor into a
 * record, and Writer prints such a record. ReadAtmFields and WriteAtmFields build one of the two,
 * pass it to the grammar and return the result its Steps holds. Field calls hand their work to
 * Steps as lambdas, and after a stop Steps no longer runs them, so a grammar can chain calls
 * without testing each one. The grammar's own code still runs to its end after a failure, so it
 * must not count on a field having been filled.
 */
#include "sdp/extensions/atm_fields.h"

#include <optional>
#include <utility>

namespace sdp {
namespace {

// Counts the steps and keeps the first failure.
class Steps {
 public:
  Steps(SdpCursor& cursor, uint32_t base) : cursor_(cursor), base_(base) {}

  template <class Action>
  void Run(Action action) {
    // The number is used up before the stop test and before the action runs, so a code depends
    // only on the order of calls: with base 0x5F00 the third step is 0x5F02.
    const uint32_t code = base_ + next_++;
    if (stopped_) return;
    if (const uint32_t cause = action(); cause != kSdpOk) Stop(Fail(cursor_, code, cause));
  }

  // Like Run, after the separator.
  template <class Action>
  void RunField(Action action) {
    // The new number goes to the field itself and not to the separator run before it. The exchange
    // clears it, so it serves once, and counting goes on from there: after step 0x12 comes 0x13.
    next_ = std::exchange(renumbered_, std::nullopt).value_or(next_);
    Run(action);
  }

  void NumberNextField(uint32_t step) { renumbered_ = step; }
  void Stop(uint32_t result) { stopped_ = true, result_ = result; }
  bool Stopped() const { return stopped_; }
  uint32_t Result() const { return result_; }

 private:
  SdpCursor& cursor_;
  uint32_t base_;
  uint32_t next_ = 0;
  std::optional<uint32_t> renumbered_;
  bool stopped_ = false;
  uint32_t result_ = kSdpOk;
};

class Reader final : public AtmFields {
 public:
  // The offset is taken before anything is read, because FallBack returns to it to take the whole
  // value as text.
  Reader(SdpCursor& in, uint32_t base, SdpAttr* attr) : in_(in), steps_(in, base), start_(in.usOffset), attr_(attr) {}
  uint32_t Result() const { return steps_.Result(); }

  // An inner choice that lacks its space runs on into later lines. It is then unknown, so the value fails or falls
  // back, and either way the cursor returns to this line.
  AtmFields& Choice(uint16_t& id, SdpTable table, AtmPlace place) override {
    return Field(false, [&] {
      const uint32_t result = ReadTokenId(in_, chars::kAny, EndsOf(place), table, id, DelimitersOf(place));
      // Without bKeepUnknown an unknown word is an ordinary failure. With it, the word is passed
      // over as raw text and the step succeeds, so the fields behind it are still read until the
      // grammar reaches FallBack.
      if (result != kSdpUnknownWord || !in_.stCtx.bKeepUnknown) return result;
      unknown_ = true;
      std::string_view word;
      return SdpCursorReadUntil(in_, chars::kAny, EndsOf(place), DelimitersOf(place), SdpMove::Advance, word);
    });
  }

  AtmFields& Word(SdpToken& word, SdpTable table, AtmPlace place) override {
    return Field(false, [&] {
      return SdpDecodeToken(in_, chars::kByteString, EndsOf(place), table, SdpUnknown::Keep, word, DelimitersOf(place));
    });
  }

  AtmFields& Text(SdpStr& text, uint32_t charClass, AtmPlace place) override {
    return Field(false, [&] { return SdpCursorReadStr(in_, charClass, EndsOf(place), text, DelimitersOf(place)); });
  }

  AtmFields& Sized(SdpSizedNum& number, SdpBase base, uint32_t max, uint32_t min) override {
    // The bounds change places here: Sized takes max before min, SdpDecodeSizedNum takes min
    // first.
    return Field(true, [&] { return SdpDecodeSizedNum(in_, base, min, max, number); });
  }

  AtmFields& Plain(uint16_t& number, SdpBase base, uint16_t max) override {
    // If an earlier step has failed the lambda does not run, and number becomes 0. Since max is a
    // uint16_t, a value within the range survives the cast.
    uint32_t value = 0;
    Field(true, [&] { return SdpCursorReadUlRange(in_, base, 0, max, value); });
    number = static_cast<uint16_t>(value);
    return *this;
  }

  AtmFields& Selections(SdpList<SdpAtmSelElem>& elements, const SdpListLayout&) override {
    return Field(false, [&] { return DecodeAtmElements(in_, elements, DecodeAtmSelection); });
  }

  AtmFields& Require(bool holds) override {
    // The condition uses up a step number when reading. Writer inherits the empty Require, so
    // adding one to a grammar shifts the later decode codes but not the encode codes.
    steps_.Run([holds] { return holds ? kSdpOk : kSdpBadSyntax; });
    return *this;
  }

  AtmFields& FallBack(uint32_t step, const SdpCharSet& ends) override {
    // Does nothing unless a Choice met an unknown word and no step has failed. Otherwise attr_ is
    // dereferenced, so a grammar that can get here must be run with an attr.
    if (!unknown_ || steps_.Stopped()) return *this;
    in_.usOffset = start_;
    SdpStr text{};
    steps_.NumberNextField(step);
    steps_.RunField([&] { return SdpCursorReadStr(in_, chars::kAny, ends, text); });
    attr_->SetText(text);
    // Stops with the result reached so far, kSdpOk included, so that the rest of the grammar reads
    // nothing after the value has become text.
    steps_.Stop(steps_.Result());
    return *this;
  }

  AtmFields& DecodeStep(uint32_t step) override {
    steps_.NumberNextField(step);
    return *this;
  }

 private:
  static const SdpCharSet& EndsOf(AtmPlace place) { return place == AtmPlace::Last ? until::kLineEnd : until::kSpace; }
  static SdpDelimiters DelimitersOf(AtmPlace place) {
    return place == AtmPlace::Last ? SdpDelimiters::Keep : SdpDelimiters::Skip;
  }

  // A word takes the spaces after it along; the blanks after a number are a step of their own.
  template <class Read>
  AtmFields& Field(bool isNumber, Read read) {
    // The exchange tests the previous field and records this one for the next call. Blanks after a
    // number are thus skipped only when another field follows.
    if (std::exchange(afterNumber_, isNumber)) steps_.Run([this] { return SdpCursorSkipWs(in_); });
    steps_.RunField(read);
    return *this;
  }

  SdpCursor& in_;
  Steps steps_;
  uint16_t start_;
  SdpAttr* attr_;
  bool afterNumber_ = false;
  bool unknown_ = false;
};

class Writer final : public AtmFields {
 public:
  Writer(SdpCursor& out, uint32_t base) : out_(out), steps_(out, base) {}
  uint32_t Result() const { return steps_.Result(); }

  AtmFields& Choice(uint16_t& id, SdpTable table, AtmPlace) override { return Piece(Name(table, id)); }
  AtmFields& Word(SdpToken& word, SdpTable table, AtmPlace) override { return Piece(Name(table, word)); }
  AtmFields& Text(SdpStr& text, uint32_t, AtmPlace) override { return Piece(text); }

  AtmFields& Sized(SdpSizedNum& number, SdpBase base, uint32_t, uint32_t) override {
    const SdpNumStyle style = base == SdpBase::Hex ? SdpNumStyle::Hex : SdpNumStyle::Decimal;
    return Field([&] { return SdpEncodeSizedNum(out_, number, style); });
  }

  AtmFields& Plain(uint16_t& number, SdpBase base, uint16_t) override {
    return base == SdpBase::Hex ? Piece(Hex{number}) : Piece(number);
  }

  AtmFields& Selections(SdpList<SdpAtmSelElem>& elements, const SdpListLayout& layout) override {
    // A layout with bBeforeFirst brings its own leading separator, so the usual space is dropped
    // here, and its step number with it.
    if (layout.bBeforeFirst) separate_ = false;
    return Field([&] { return SdpEncodeList(elements, layout, EncodeAtmSelection, out_); });
  }

  AtmFields& EncodeStep(uint32_t step) override {
    steps_.NumberNextField(step);
    return *this;
  }

 private:
  template <class Print>
  AtmFields& Field(Print print) {
    // The space belongs to the field that follows it, so the first field has none and nothing
    // trails the last.
    if (std::exchange(separate_, true)) steps_.Run([this] { return Put(out_, ' '); });
    steps_.RunField(print);
    return *this;
  }

  template <class Value>
  AtmFields& Piece(const Value& value) {
    return Field([&] { return Put(out_, value); });
  }

  SdpCursor& out_;
  Steps steps_;
  bool separate_ = false;
};

// Reading numbers the encoding 0x5F00, the packet length 0x5F01, the blanks 0x5F02 and the packet
// time 0x5F12. Writing gives 0x6000, 0x6001 for a space, 0x6002, 0x6003 for a space, and 0x6012.
void SelectionGrammar(AtmFields& fields, void* record) {
  auto& element = *static_cast<SdpAtmSelElem*>(record);
  fields.Word(element.stEncoding, SdpTable::Encoding).Sized(element.stPacketLength, SdpBase::Decimal, UINT8_MAX);
  fields.DecodeStep(kAtmClosingStep)
      .EncodeStep(kAtmClosingStep)
      .Sized(element.stPacketTime, SdpBase::Decimal, UINT16_MAX);
}

}  // namespace

AtmFields& AtmFields::Byte(uint8_t& number) {
  // Starts from the current number because Writer prints what it is given; Reader replaces it. The
  // UINT8_MAX limit keeps a value that was read within the cast back.
  uint16_t wide = number;
  Plain(wide, SdpBase::Decimal, UINT8_MAX);
  number = static_cast<uint8_t>(wide);
  return *this;
}

uint32_t ReadAtmFields(SdpCursor& in, uint32_t base, AtmGrammar grammar, void* record, SdpAttr* attr) {
  Reader reader(in, base, attr);
  grammar(reader, record);
  return reader.Result();
}

uint32_t WriteAtmFields(SdpCursor& out, uint32_t base, AtmGrammar grammar, void* record) {
  Writer writer(out, base);
  grammar(writer, record);
  return writer.Result();
}

uint32_t DecodeAtmSelection(SdpCursor& in, SdpAtmSelElem& element) {
  return ReadAtmFields(in, kAtmElementDecode, SelectionGrammar, &element);
}

uint32_t EncodeAtmSelection(const SdpAtmSelElem& element, SdpCursor& out) {
  // A grammar takes a mutable record for the sake of reading, so the const element is copied
  // first.
  SdpAtmSelElem copy = element;
  return WriteAtmFields(out, kAtmElementEncode, SelectionGrammar, &copy);
}

}  // namespace sdp
