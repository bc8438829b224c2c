// A registered line whose server is also its notifier, and a host that writes down what it hears of subscriptions.
#pragma once

#include <ucsip/notifications.h>
#include <ucsip/shared_appearance.h>
#include <ucsip/subscription.h>

#include <string>
#include <utility>
#include <vector>

#include "support/registered_line.h"

// `events` gets one text for each report: its name, then its arguments after the line.
class SubscriptionTest : public RegisteredLineTest {
 protected:
  SubscriptionTest();
  ~SubscriptionTest() override { Stop(); }

  // Each of these lets the library settle.

  // Returns the SUBSCRIBE. Registers first, if the test has not.
  PeerMessage Subscribe(uint32_t type, const void* parameter = nullptr);
  void Answer(const PeerMessage& request, std::string_view status, const HeaderLines& headers = {});
  void Grant(const PeerMessage& request, uint32_t seconds = 3600);
  // Subscribes and grants. `events` is cleared.
  PeerMessage Establish(uint32_t type, const void* parameter = nullptr, uint32_t seconds = 3600);

  // Sends a request in the dialog of `subscribe`, and returns the statuses of all its answers.
  std::vector<int> Send(const PeerMessage& subscribe, const std::string& method, HeaderLines headers = {},
                        std::string_view body = {});
  // Expects exactly one 200. An empty type is left out.
  void Notify(const PeerMessage& subscribe, const std::string& state, const std::string& type = {},
              std::string_view body = {}, HeaderLines headers = {});

  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
  static uint32_t StateOf(uint32_t type);
  // Subscriptions that the application or the stack still holds.
  static size_t Held();

  std::vector<std::string> events;
  ScriptedPeer* sender = &peer;  // Of what Send sends.

 private:
  uint32_t sequence_ = 0;
};
