// What keeps the saver's secrets inside its process: no other process of the
// user may read its memory, no core file is written when it crashes, and the
// stack where the dialogs keep the typed and the stored password is never
// swapped out.
#pragma once

namespace platform {

// Makes this process not dumpable (which also keeps /proc/PID/mem and
// ptrace from other processes of the user) and its core files empty, and
// locks the top of the stack in memory. An exec undoes the first, so every
// process of the saver calls this itself.
void keepSecretsInProcess();

}  // namespace platform
