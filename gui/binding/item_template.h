// Built-in pages are tables of named rows:
//
//   enum : ItemId { kPage = 1, kTitle, kOk };
//   Dialog = BuildItemTree({
//       {kPage, kNoParent, WIDGET_POPUP_PAGE, PageBinding{.cancel = ClosePopupPage}, FullScreen()},
//       {kTitle, kPage, WIDGET_TEXT, ItemBinding{STR_TITLE}, At(225, 239, 600, 30) + TextStyle(18)},
//       {kOk, kPage, WIDGET_BUTTON, ItemBinding{STR_OK, Accept}, At(520, 534, 130, 35) + DialogButtonStyle()},
//   });
//
// Geometry is given for a screen of 1024 x 768 and scaled to the real one.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "gui/binding/item_node.h"
#include "gui/runtime/screen_output.h"

constexpr ItemId kNoParent = 0;
constexpr ItemId kUnnamed = 0;

// A list of properties. Lists add up, and of two rows with one id the later holds.
struct ItemStyle {
  ItemStyle() = default;
  ItemStyle(std::initializer_list<ItemProperty> rows) : rows(rows) {}

  std::vector<ItemProperty> rows;
};

ItemStyle operator+(ItemStyle first, const ItemStyle& second);

ItemStyle At(int32_t x, int32_t y);
ItemStyle At(int32_t x, int32_t y, int32_t width, int32_t height);
ItemStyle Sized(int32_t width, int32_t height);
ItemStyle FullScreen();

struct ItemTemplateRow {
  ItemId id = kUnnamed;
  ItemId parent = kNoParent;  // an earlier row
  WIDGET_TYPE type = WIDGET_NONE;
  Binding binding{};
  ItemStyle style{};
  WIDGET_VALUE_KIND valueKind = VALUE_NONE;  // only where the binding does not imply the right one
};

// The first row is the root. A row whose parent is missing is left out, with everything under it.
std::unique_ptr<ItemNode> BuildItemTree(std::span<const ItemTemplateRow> rows);
std::unique_ptr<ItemNode> BuildItemTree(std::initializer_list<ItemTemplateRow> rows);

// Adds rows to a tree that exists; those without a parent go directly under `tree`.
void AppendTemplateRows(ItemNode& tree, std::initializer_list<ItemTemplateRow> rows);

// Adds one item. It gets its widget when `parent` is next rebuilt, or from `BuildItemWidgets`.
ItemNode& AppendItem(ItemNode& parent, WIDGET_TYPE type, Binding binding, const ItemStyle& style, ItemId id = kUnnamed);

void RemoveTemplateRows(std::vector<ItemTemplateRow>& rows, std::initializer_list<ItemId> ids);

// Replaces the item's properties. A widget that exists keeps its look until it is bound again.
void ApplyItemProperties(ItemNode& item, const ItemStyle& style);

// Gives a text or a button another text, from the next refresh on.
void SetItemText(ItemNode& item, std::u16string text);
void SetItemToken(ItemNode& item, EFI_STRING_ID token);
