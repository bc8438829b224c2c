// Feeds a body to the readers of XML commands and of joint commands, as if it had come in a request outside a dialog.

#include <cstdlib>

#include "app/command/dispatch.h"
#include "app/command/joint_commands.h"
#include "app/core/manager_pool.h"
#include "support/library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LibraryRig library;
  static const bool started = library.Start() == 0;
  SipManager* manager = started ? SipMngAssignManager(0, SipMngType::OutOfDialog) : nullptr;
  if (manager == nullptr) std::abort();

  const std::string body(reinterpret_cast<const char*>(data), size);
  SipMngXmlAttrProc(manager->ulId, body);
  SipDimPorcessJointInfo(*manager, body);
  SipMngFreeManager(*manager);
  library.host.log.Clear();
  return 0;
}
