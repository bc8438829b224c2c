// The network interfaces on which traffic can be marked.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One IPv4 address of an interface; an interface with several addresses is listed once for each.
struct QosInterfaceAddress {
  std::string strInterface;
  std::string strAddress;  // Dotted text.
};

// Empty when the system cannot list its interfaces.
std::optional<std::vector<QosInterfaceAddress>> QosEnumerateInterfaces();
