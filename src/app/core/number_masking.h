// Dialled numbers as they may appear in the log. They can hold PINs and other secrets.
#pragma once

#include <string>
#include <string_view>

// The number in a URI, masked as the host wishes. Empty when it asks for no masking, or the URI has no number.
std::string SipMngLogCallOutNumberPrint(std::string_view uri);
