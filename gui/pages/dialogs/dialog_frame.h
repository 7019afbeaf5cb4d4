// What the dialogs have in common: a band across the dimmed page, and the two shapes that most of them take.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/binding/item_node.h"

constexpr int32_t kDialogTop = 229;
constexpr int32_t kDialogHeight = 350;

enum DIALOG_ITEM : ItemId {
  DIALOG_OK = 1,
  DIALOG_CANCEL,
  DIALOG_LIST,
  DIALOG_FIRST_OWN_ITEM,
};

// An empty dialog; `cancel` answers Esc.
std::unique_ptr<ItemNode> BuildDialogFrame(ItemActivationHandler cancel, int32_t bandHeight = kDialogHeight);

enum class DialogButtons { kOkCancel, kOk, kYesNo };

struct Question {
  std::u16string title;
  std::u16string message;
  DialogButtons buttons = DialogButtons::kOkCancel;
  ItemActivationHandler accept;
  ItemActivationHandler decline;  // also Esc
};

std::unique_ptr<ItemNode> BuildConfirmDialog(Question question);

struct ListDialog {
  std::u16string title;
  std::u16string legend;
  ListBinding list;
  ItemActivationHandler accept;  // without it there is only "Cancel"
  int32_t width = 512;
};

// "Cancel" and Esc close it.
std::unique_ptr<ItemNode> BuildPopupListDialog(ListDialog dialog);
