// What a peer is and what it can do: Allow, the option-tag headers, Server and User-Agent.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// Runs parallel to kNoMethodItem: both are searched by SipMethodType keyword, so a method added to
// that type concerns both tables.
constexpr Line kMisplacedMethod[] = {1490, 1510, 1530, 1550, 1570, 1590, 1610, 1630,
                                     1650, 1670, 1690, 1710, 1730, 1750, 1770};
constexpr Line kNoMethodItem[] = {1480, 1500, 1520, 1540, 1560, 1580, 1600, 1620,
                                  1640, 1660, 1680, 1700, 1720, 1740, 1760};
// Used when the rest of the text starts with no known method.
constexpr Line kNoExtensionItem = 1780;
constexpr Line kNoMethodText = 1782;
constexpr Sites kAllowSites = {
    .ulEndOfText = 1833,
    .ulNul = 1906,
    .ulComma = 1803,
    .ulToken = 1791,
    .ulOther = 1843,
    .fnSpecial = [](std::string_view rest) { return LineOfKeyword<SipMethodType>(rest, kMisplacedMethod); },
    .fnNoItem =
        [](std::string_view rest) { return LineOfKeyword<SipMethodType>(rest, kNoMethodItem, kNoExtensionItem); },
    .ulNoRoomCode = 3017,
};

bool ReadAllowedMethod(Cursor& in, SipMethod& out) {
  return ReadKeyword(in, out.iMethodType, out.pstrMethodType, kTokenValue, kNoMethodText);
}

bool ReadOptionTag(Cursor& in, SipOptionTag& out) { return ReadKeyword(in, out.iOptionTag, out.pstrOptionTag); }

// comment / product ["/" version]. `separated` tells whether another one may follow.
bool ReadServerValue(Cursor& in, SipServerVal& out, bool& separated) {
  // Next leaves the "(" in place, since MatchComment matches the whole comment with its
  // parentheses.
  if (in.Next('(')) {
    if (!in.Read(kValueOf<MatchComment>, out.pstrComment)) return false;
  } else {
    if (!in.Read(kTokenValue, out.pstrProduct)) return false;
    separated = true;  // Only white space or a comment can come next without an error.
    if (!in.Separator('/')) return true;
    if (!in.Read(kTokenValue, out.pstrVersion)) return false;
  }
  // In "Foo/1.0 (bar)" the product is "Foo" and the version "1.0"; the blank sets `separated`, and
  // the comment becomes the next item. Without a blank there the caller's loop stops.
  separated = in.SkipSpace();
  return true;
}

}  // namespace

bool SipDecodeAllow(Cursor& in, SipMethodList& out) {
  in.UseSites(kAllowSites);
  // The first setting covers a value with no items at all: Allow may be empty, which states that
  // no method is allowed.
  return ReadList(in, out, ReadAllowedMethod, {MayEnd::AtLineEnd, MayEnd::AtLineEnd});
}

bool SipDecodeSupported(Cursor& in, SipOptionTagList& out) {
  return ReadList(in, out, ReadOptionTag, {MayEnd::AtLineEnd, MayEnd::AtLineEnd});
}

bool SipDecodeRequire(Cursor& in, SipOptionTagList& out) {
  // Differs from Supported only in the first setting: at least one tag has to be present.
  return ReadList(in, out, ReadOptionTag, {MayEnd::Never, MayEnd::AtLineEnd});
}

// server-val *(LWS server-val)
bool SipDecodeServer(Cursor& in, SipServerValList& out) {
  // The loop goes on only after white space with more text behind it. The AtValueEnd test keeps
  // trailing blanks from adding an empty item that would then fail to read.
  bool separated = false;
  do {
    SipServerVal* const value = SipParseAppendListItem(in, out);
    if (value == nullptr || !ReadServerValue(in, *value, separated)) return false;
  } while (separated && !in.AtValueEnd());
  return in.End();
}

}  // namespace decoder
