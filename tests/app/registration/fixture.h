// A line with up to two scripted registrars, and a host that writes down what it is told.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/registered_line.h"

class RegistrationTest : public RegisteredLineTest {
 protected:
  RegistrationTest();

  // Starts the library and asks it to register.
  void Begin();
  void AddBackup(uint32_t index = 1) { SetServer(account.astServer[index], backup); }

  // The next REGISTER that is no retransmission. The first waits for one; the second gives an empty one if none came.
  PeerMessage Await(ScriptedPeer& server);
  PeerMessage Arrived(ScriptedPeer& server);
  // Answers the next one, and gives it.
  PeerMessage Answer(ScriptedPeer& server, std::string_view status, const HeaderLines& headers = {});
  // Checks that the next one comes after just that time, and gives it.
  PeerMessage ArrivesAfter(std::chrono::milliseconds time, ScriptedPeer& server);
  void Respond(const PeerMessage& request, std::string_view status, const HeaderLines& headers = {});

  // Like "result 403", "unregistered 0" and "moved".
  std::vector<std::string> TakeReports();
  static uint32_t State();
  static uint32_t ServerIndex();

  ScriptedPeer backup{[this] { host.Pump(); }, "127.0.0.2"};
  std::vector<std::string> reports;
  bool maySwitch = true;

 private:
  PeerMessage Next(ScriptedPeer& server, std::chrono::milliseconds limit);

  std::set<std::string> seenVias_;
};
