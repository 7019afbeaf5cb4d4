#include "engine/hooks/hook_table.h"

void RunHookHandlers(HOOK_ID id, void (*fallback)()) { RunHookHandlersWithArgs(id, fallback); }
