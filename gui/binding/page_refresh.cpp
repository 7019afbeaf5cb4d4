#include "gui/binding/page_refresh.h"

#include <utility>

#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_values.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/runtime/element.h"
#include "platform/base/text.h"

bool ReloadMainPagesRequested = false;
bool RefreshAllowed = true;

namespace {

bool IsValueOf(const ItemNode& item, CONTROL_KIND kind) {
  return item.descriptor.itemClass == ITEM_CLASS_CONTROL_VALUE && item.descriptor.Control()->kind == kind;
}

void RefreshControlPart(ItemNode& part, bool withPrompts) {
  // Conditions decide which options a list has, and drivers rewrite their texts.
  if (IsValueOf(part, CONTROL_KIND_ONE_OF)) return part.MarkDirty(ITEM_DIRTY_CONTENT);

  const ITEM_CLASS role = part.descriptor.itemClass;
  if (role != ITEM_CLASS_CONTROL_VALUE && !(withPrompts && role == ITEM_CLASS_CONTROL_PROMPT)) return;
  if (part.valueKind != VALUE_NONE && GetItemText(part.descriptor) != part.shownValue) part.MarkDirty(ITEM_DIRTY_VALUE);
}

}  // namespace

void ReloadItems(ItemNode* tree) {
  if (tree) tree->ForEach([](ItemNode& item) { item.MarkDirty(ITEM_DIRTY_CONTENT); });
}

ItemNode* FindVisibleListItem(ItemNode& tree) {
  if (tree.descriptor.state == WidgetState::kHidden || (tree.widget && !tree.Element()->IsVisible())) return nullptr;
  if (tree.descriptor.itemClass == ITEM_CLASS_FORM_LIST) return &tree;
  for (const auto& child : tree.children) {
    if (ItemNode* list = FindVisibleListItem(*child)) return list;
  }
  return nullptr;
}

void RefreshControlItems(ItemNode* tile, bool withPrompts) {
  if (!tile || tile->descriptor.itemClass != ITEM_CLASS_CONTROL_TILE) return;
  const WidgetState state = GetItemWidgetState(tile->descriptor);
  if (state != tile->descriptor.state) return ReloadItems(tile);
  if (state == WidgetState::kHidden) return;
  for (const auto& part : tile->children) RefreshControlPart(*part, withPrompts);
}

void RefreshListItems(ItemNode* tree, bool withPrompts) {
  ItemNode* list = tree ? FindVisibleListItem(*tree) : nullptr;
  if (!list) return;
  for (const auto& tile : list->children) RefreshControlItems(tile.get(), withPrompts);
}

ItemNode* CurrentControlsTree() {
  return CurrentFormPage && CurrentFormPage->IsInside(CurrentPageRoot) ? CurrentFormPage : CurrentPageRoot;
}

bool AdoptCachedLanguage() {
  std::string language = AsciiFromBytes(SetupVarCacheCopy(SETUP_VAR_LANGUAGE));
  if (language.empty() || language == DisplayLanguage) return false;
  DisplayLanguage = std::move(language);
  return true;
}

void RefreshCurrentPage() {
  if (ReloadMainPagesRequested) {
    ReloadFrontAndBootPages();
  } else {
    RefreshListItems(CurrentControlsTree(), /*withPrompts=*/true);
  }
  RefreshItems(CurrentPageRoot);
}
