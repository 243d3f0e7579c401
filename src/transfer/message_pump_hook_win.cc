#include "transfer/message_pump_hook.h"

#include "winsys/message_pump.h"

namespace installer {

void PumpPendingMessages() {
  // A pending quit stays queued for the message loop; the extraction goes on.
  ProcessMessages();
}

}  // namespace installer
