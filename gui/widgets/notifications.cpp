/*
 * Translates between navigation keys and notification codes in both directions by searching one
 * shared table, so the two lookups cannot drift apart.
 */
#include "gui/widgets/notifications.h"

#include <array>
#include <utility>

namespace {

// The first match wins in either search, so keys and codes must both stay unique. The size is
// written out: a new row needs it raised.
constexpr std::array<std::pair<BROWSER_ACTION, WIDGET_NOTIFY>, 10> kKeyNotifications = {{
    {BROWSER_ACTION_LEFT, NOTIFY_KEY_LEFT},
    {BROWSER_ACTION_RIGHT, NOTIFY_KEY_RIGHT},
    {BROWSER_ACTION_UP, NOTIFY_KEY_UP},
    {BROWSER_ACTION_DOWN, NOTIFY_KEY_DOWN},
    {BROWSER_ACTION_PAGE_UP, NOTIFY_KEY_PAGE_UP},
    {BROWSER_ACTION_PAGE_DOWN, NOTIFY_KEY_PAGE_DOWN},
    {BROWSER_ACTION_NEXT_FIELD, NOTIFY_KEY_TAB},
    {BROWSER_ACTION_PREVIOUS_FIELD, NOTIFY_KEY_BACK_TAB},
    {BROWSER_ACTION_HOME, NOTIFY_KEY_HOME},
    {BROWSER_ACTION_END, NOTIFY_KEY_END},
}};

}  // namespace

std::optional<WIDGET_NOTIFY> NotificationOfKey(BROWSER_ACTION action) {
  for (const auto& [key, code] : kKeyNotifications) {
    if (key == action) return code;
  }
  return std::nullopt;
}

BROWSER_ACTION KeyOfNotification(uint32_t code) {
  for (const auto& [key, notification] : kKeyNotifications) {
    if (notification == code) return key;
  }
  return BROWSER_ACTION_NONE;
}
