// Handling of pending window messages from loops that wait on the main thread.
#ifndef WINSYS_MESSAGE_PUMP_H_
#define WINSYS_MESSAGE_PUMP_H_

namespace installer {

// Dispatches every window message queued for this thread, then returns. A
// WM_QUIT found on the way is posted again so that the message loop still sees
// it, and the function reports it.
// Returns false when a quit message is pending.
bool ProcessMessages();

}  // namespace installer

#endif  // WINSYS_MESSAGE_PUMP_H_
