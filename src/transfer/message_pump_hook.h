// What the calling thread does between blocks of a long extraction.
#ifndef TRANSFER_MESSAGE_PUMP_HOOK_H_
#define TRANSFER_MESSAGE_PUMP_HOOK_H_

namespace installer {

// Handles the window messages queued for the calling thread (Windows); does
// nothing where there are no windows.
void PumpPendingMessages();

}  // namespace installer

#endif  // TRANSFER_MESSAGE_PUMP_HOOK_H_
