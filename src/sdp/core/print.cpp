/*
 * Turns a format and its arguments into text in the caller's buffer, in one pass over the format.
 * Plain characters go straight to Put; after a "%", ReadSpec gathers the options and Convert takes
 * the value and builds its digits or text, which PutField lays out. Arguments are consumed
 * strictly in the order of the format, so a "*" has to be read before the value it belongs to. Put
 * counts characters even when they no longer fit, and Run turns a count beyond the size into -1.
 */
#include "sdp/core/print.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/util/number.h"
#include "platform/util/text.h"
#include "sdp/core/text.h"

namespace {

constexpr int64_t kNoPrecision = -1;
constexpr int64_t kFloatPrecision = 7;
constexpr int64_t kLongFloatPrecision = 16;
// Keeps "%f" of the largest double within kMaxDigits: 309 digits, the point and 39 decimals make
// 349 characters.
constexpr int64_t kMaxFloatPrecision = 39;
constexpr size_t kMaxDigits = 360;  // The largest double at the largest precision.

// What stands between "%" and the conversion character.
struct Spec {
  bool bLeft = false;
  bool bAlternate = false;
  bool bZeros = false;
  bool bShort = false;
  bool bLong = false;
  std::string_view sign;  // For a value that is not negative.
  int64_t width = 0;
  int64_t precision = kNoPrecision;
};

class Printer {
 public:
  Printer(char* buffer, uint32_t size, const char* format, va_list arguments)
      : buffer_(buffer), size_(size), next_(format) {
    // The copy leaves the caller's list where it was, and needs the va_end in the destructor.
    va_copy(arguments_, arguments);
  }
  ~Printer() { va_end(arguments_); }

  int Run() {
    // A length equal to the size does not stop the loop, as the NUL decides. With size 4, "abc"
    // and its NUL make 4 and give 3; "abcd" makes 5 and gives -1.
    while (*next_ != '\0' && length_ <= size_) {
      if (const char c = *next_++; c != '%') {
        Put(c);
      } else if (const Spec spec = ReadSpec(); *next_ != '\0') {
        // A format that ends inside a conversion, as "100%" does, prints nothing for it.
        Convert(*next_++, spec);
      }
    }
    Put('\0');
    return length_ <= size_ ? static_cast<int>(length_ - 1) : -1;
  }

 private:
  void Put(char c) {
    if (length_ < size_) buffer_[length_] = c;
    ++length_;
  }

  void Put(std::string_view text) {
    for (const char c : text) Put(c);
  }

  // Stops soon after the buffer is full, so a huge width costs no long loop. A negative count,
  // which PutField passes for a body wider than its field, adds nothing.
  void Pad(char c, int64_t count) {
    for (; count > 0 && length_ <= size_; --count) Put(c);
  }

  int64_t ReadCount() {
    if (*next_ == '*') {
      ++next_;
      return va_arg(arguments_, int);
    }
    // Stays 0 when there are no digits, so "%.f" has precision 0, and when the digits exceed 32
    // bits, although they are still consumed.
    uint32_t count = 0;
    const char* end = next_;
    while (IsAsciiDigit(*end)) ++end;
    next_ = std::from_chars(next_, end, count).ptr;
    return count;
  }

  Spec ReadSpec() {
    for (Spec spec;;) {
      // A leading 0 is a flag and not part of the width: "%010d" is the zero flag and width 10.
      if (*next_ == '*' || (IsAsciiDigit(*next_) && *next_ != '0')) {
        const int64_t width = ReadCount();
        // Only "*" can give a negative width; -8 means left-aligned in 8.
        spec.bLeft |= width < 0;
        spec.width = std::abs(width);
        continue;
      }
      switch (*next_++) {
        case '-': spec.bLeft = true; break;
        case '+': spec.sign = "+"; break;
        // "+" wins over a space, whichever comes first.
        case ' ': spec.sign = spec.sign.empty() ? " " : spec.sign; break;
        case '#': spec.bAlternate = true; break;
        case '0': spec.bZeros = true; break;
        // A negative precision from "*" counts as none: -5 becomes kNoPrecision.
        case '.': spec.precision = std::max(ReadCount(), kNoPrecision); break;
        case 'h': spec.bShort = true; break;
        case 'l': spec.bLong = true; break;
        case 'L': break;
        // Steps back so that Run finds the conversion character, or the final NUL, still unread.
        default: --next_; return spec;
      }
    }
  }

  void Convert(char conversion, Spec spec) {
    spec.bLong |= conversion == 'D' || conversion == 'U' || conversion == 'O';
    switch (const char lower = AsciiLower(conversion); conversion) {
      case 'd':
      case 'i':
      case 'D': return PutSigned(spec);
      case 'u':
      case 'U': return PutInteger(spec, NextUnsigned(spec), SdpBase::Decimal, {});
      case 'o':
      case 'O': return PutInteger(spec, NextUnsigned(spec), SdpBase::Octal, {});
      case 'x':
      case 'X': return PutHex(spec, conversion != lower);
      case 'p': return PutInteger(spec, reinterpret_cast<uintptr_t>(va_arg(arguments_, void*)), SdpBase::Hex, {});
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': return PutFloat(spec, lower, conversion != lower);
      case 'c': return PutCharacter(spec, static_cast<char>(va_arg(arguments_, int)));
      case 's': return PutText(spec);
      case 'n': return StoreLength(spec);
      // Takes no argument; this is also how "%%" prints "%".
      default: return Put(conversion);
    }
  }

  // Zero padding goes between prefix and body, space padding outside both: -42 under "%05d" has
  // padding 5 - 1 - 2 = 2 and gives "-0042". Left alignment overrides the zero flag.
  void PutField(const Spec& spec, std::string_view prefix, int64_t zeros, std::string_view body) {
    const int64_t padding = spec.width - zeros - std::ssize(prefix) - std::ssize(body);
    if (!spec.bLeft && !spec.bZeros) Pad(' ', padding);
    Put(prefix);
    if (!spec.bLeft && spec.bZeros) Pad('0', padding);
    Pad('0', zeros);
    Put(body);
    if (spec.bLeft) Pad(' ', padding);
  }

  uint64_t NextUnsigned(const Spec& spec) {
    if (spec.bLong) return va_arg(arguments_, unsigned long);
    // A short argument arrives promoted to int, so it is read whole and then cut to 16 bits: 65537
    // under "%hu" prints 1.
    const auto value = va_arg(arguments_, unsigned);
    return spec.bShort ? static_cast<uint16_t>(value) : value;
  }

  void PutSigned(const Spec& spec) {
    int64_t value = spec.bLong ? va_arg(arguments_, long) : va_arg(arguments_, int);
    if (spec.bShort && !spec.bLong) value = static_cast<int16_t>(value);
    const auto bits = static_cast<uint64_t>(value);
    // Negating in unsigned arithmetic also works for the smallest value, whose magnitude no
    // int64_t can hold.
    PutInteger(spec, value < 0 ? 0 - bits : bits, SdpBase::Decimal, value < 0 ? "-" : spec.sign);
  }

  void PutHex(const Spec& spec, bool upper) {
    const uint64_t value = NextUnsigned(spec);
    PutInteger(spec, value, SdpBase::Hex, !spec.bAlternate || value == 0 ? "" : upper ? "0X" : "0x", upper);
  }

  void PutInteger(Spec spec, uint64_t value, SdpBase base, std::string_view prefix, bool upper = false) {
    char digits[kMaxDigits];
    char* end = digits;
    // Zero with precision 0 has no digits at all.
    if (value != 0 || spec.precision != 0) end = std::to_chars(digits, std::end(digits), value, Number(base)).ptr;
    if (upper) std::transform(digits, end, digits, AsciiUpper);
    const std::string_view body(digits, end);
    int64_t zeros = std::max<int64_t>(spec.precision - std::ssize(body), 0);
    // "%#o" of 8 gives "010", but "%#.4o" gives "0010", as the precision already supplies a
    // leading zero.
    if (base == SdpBase::Octal && spec.bAlternate && zeros == 0 && !body.starts_with('0')) zeros = 1;
    // A precision switches the zero flag off: 7 under "%05.3d" is two spaces and "007".
    spec.bZeros &= spec.precision == kNoPrecision;
    PutField(spec, prefix, zeros, body);
  }

  void PutFloat(const Spec& spec, char style, bool upper) {
    const double value = va_arg(arguments_, double);
    const int64_t usual = spec.bLong ? kLongFloatPrecision : kFloatPrecision;
    const int64_t precision = spec.precision == kNoPrecision ? usual : std::min(spec.precision, kMaxFloatPrecision);
    using std::chars_format;
    const auto format = style == 'e'   ? chars_format::scientific
                        : style == 'f' ? chars_format::fixed
                                       : chars_format::general;
    char digits[kMaxDigits];
    // The sign is left to PutField, so that zero padding follows it; signbit keeps the minus of
    // -0.0.
    char* end = std::to_chars(digits, std::end(digits), std::abs(value), format, static_cast<int>(precision)).ptr;
    if (upper) std::transform(digits, end, digits, AsciiUpper);
    PutField(spec, std::signbit(value) ? "-" : spec.sign, 0, {digits, end});
  }

  void PutCharacter(const Spec& spec, char c) { PutField(spec, {}, 0, {&c, 1}); }

  // With a precision the text need not be terminated.
  void PutText(const Spec& spec) {
    const char* text = va_arg(arguments_, const char*);
    if (text == nullptr) text = "(null)";
    // The precision is tested before the character is read, so nothing past it is touched.
    // kNoPrecision never equals the distance, which leaves only the NUL to stop the scan.
    const char* end = text;
    while (end - text != spec.precision && *end != '\0') ++end;
    PutField(spec, {}, 0, {text, end});
  }

  void StoreLength(const Spec& spec) {
    if (spec.bShort && !spec.bLong) {
      *va_arg(arguments_, int16_t*) = static_cast<int16_t>(length_);
    } else {
      *va_arg(arguments_, int32_t*) = static_cast<int32_t>(length_);
    }
  }

  char* buffer_;
  size_t size_;
  size_t length_ = 0;  // Passes size_ when the text does not fit.
  const char* next_;
  va_list arguments_;
};

}  // namespace

// Size 0 also gives -1, since the NUL alone does not fit.
int SdpVsnprintf(char* buffer, uint32_t size, const char* format, va_list arguments) {
  return buffer != nullptr && format != nullptr ? Printer(buffer, size, format, arguments).Run() : -1;
}

int SdpSnprintf(char* buffer, uint32_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = SdpVsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return length;
}
