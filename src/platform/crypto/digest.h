// The one message digest that the library computes itself. The host computes those of authentication.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

using Sha256Digest = std::array<uint8_t, 32>;

// SHA-256. Gives nothing when OpenSSL fails.
std::optional<Sha256Digest> KIV_CRYPT_digest(std::string_view bytes);
