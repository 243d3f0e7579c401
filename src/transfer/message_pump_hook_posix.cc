#include "transfer/message_pump_hook.h"

namespace installer {

void PumpPendingMessages() {}

}  // namespace installer
