// The table that says which handlers each hook runs, and the dispatcher over it. The driver supplies the table and the
// entry operations; porting to a board is mostly editing that table.
#pragma once

#include <algorithm>
#include <span>
#include <variant>
#include <vector>

#include "engine/hooks/hooks.h"
#include "engine/vars/cache.h"

using PlainHook = void();
using CheckHook = bool();
using StatusHook = EFI_STATUS();
using KeyHook = BROWSER_ACTION(TextKeyRecord key);  // by value: no handler sees what another changed
using PointerHook = BROWSER_ACTION(const TextPointerRecord& pointer);
using ColorsHook = ControlColors();
using PasswordHook = void(std::span<uint8_t> password);
using DefaultsHook = void(const VariableCache& defaults, const MessageBoxDescriptor* confirmation);
using WordHook = uint64_t(uint64_t argument);
using WordPairHook = void(uint64_t first, uint64_t second);

template <typename Hook>
using Handlers = std::vector<Hook*>;

struct HookRun {
  HOOK_ID id;
  std::variant<Handlers<PlainHook>, Handlers<CheckHook>, Handlers<StatusHook>, Handlers<KeyHook>, Handlers<PointerHook>,
               Handlers<ColorsHook>, Handlers<PasswordHook>, Handlers<DefaultsHook>, Handlers<WordHook>,
               Handlers<WordPairHook>>
      handlers;
};

extern std::vector<HookRun> HookTable;

// Null when the table has no run of that signature for the hook.
template <typename Hook>
const Handlers<Hook>* FindHookHandlers(HOOK_ID id) {
  const auto run = std::ranges::find(HookTable, id, &HookRun::id);
  return run == HookTable.end() ? nullptr : std::get_if<Handlers<Hook>>(&run->handlers);
}

// Runs the handlers in order and returns the last one's result. The fallback runs only for a hook without a run.
template <typename Result, typename... Parameters, typename... Arguments>
Result RunHookHandlersWithArgs(HOOK_ID id, Result (*fallback)(Parameters...), const Arguments&... arguments) {
  const auto* handlers = FindHookHandlers<Result(Parameters...)>(id);
  if (!handlers) return fallback ? fallback(arguments...) : Result();
  if (handlers->empty()) return Result();
  for (auto* handler : std::span(*handlers).first(handlers->size() - 1)) handler(arguments...);
  return handlers->back()(arguments...);
}
