// Telling the shell and the running programs that associations changed.
#ifndef WINSYS_SHELL_NOTIFY_H_
#define WINSYS_SHELL_NOTIFY_H_

namespace installer {

// Announces changed associations to the shell, then broadcasts the settings
// change, waiting at most 100 ms for each window that does not answer.
void NotifyAssocChanged();

// Tests count the notifications instead of broadcasting them. Returns the
// previous hook; nullptr restores the real notification.
using AssocChangedHook = void (*)();
AssocChangedHook SetAssocChangedHookForTesting(AssocChangedHook hook);

}  // namespace installer

#endif  // WINSYS_SHELL_NOTIFY_H_
