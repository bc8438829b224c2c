// The number behind an enumerator, for a log record, a table index or the wire.
#pragma once

#include <type_traits>

template <typename Enum>
requires std::is_enum_v<Enum>
constexpr std::underlying_type_t<Enum> Number(Enum value) { return static_cast<std::underlying_type_t<Enum>>(value); }
