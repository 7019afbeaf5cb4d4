/*
 * Turns tables of rows into item trees. Each row passes through `MakeItem`, which copies the
 * binding, settles the value kind and scales the style; `AppendRows` then hangs the item under a
 * parent found by id, so a parent's row has to come before those of its children. The text setters
 * change an existing item and mark it dirty, without touching the widget themselves.
 */
#include "gui/binding/item_template.h"

#include <algorithm>
#include <utility>

namespace {

// Ids that are not listed scale by 1, so a new property that holds a design coordinate has to be
// added here.
float ScaleOf(WIDGET_PROPERTY id) {
  switch (id) {
    case PROP_X:
    case PROP_WIDTH:
    case PROP_PADDING_X:
    case PROP_LABEL_X:
    case PROP_LABEL_RIGHT_INSET:
    case PROP_LABEL_WIDTH:
    case PROP_ICON_SIZE:
    case PROP_MIN_HEIGHT:
    case PROP_IMAGE_TEXT_X:
    case PROP_IMAGE_TEXT_Y:
    case PROP_GRAPH_OFFSET_X:
    case PROP_GRAPH_OFFSET_Y:
    case PROP_BUTTON_WIDTH:
    case PROP_FIELD_WIDTH: return ScreenScaleX;
    case PROP_Y:
    case PROP_HEIGHT:
    case PROP_PADDING_Y:
    case PROP_FONT_SIZE:
    case PROP_BUTTON_HEIGHT:
    case PROP_FIELD_HEIGHT: return ScreenScaleY;
    default: return 1;
  }
}

std::vector<ItemProperty> BuildItemPropertyList(const ItemStyle& style) {
  std::vector<ItemProperty> list = style.rows;
  for (ItemProperty& row : list) {
    const float scale = ScaleOf(row.id);
    // The product is cut toward zero: 225 at a scale of 1.25 gives 281.25 and is stored as 281.
    // Rows with a scale of 1 are left as they are, and `Int()` is not called on them.
    if (scale != 1) row = {row.id, static_cast<int32_t>(static_cast<float>(row.Int()) * scale)};
  }
  return list;
}

// Bindings not tested here, such as `ControlBinding` and `OrderBinding`, give VALUE_NONE, so their
// rows must name a kind if they need one.
WIDGET_VALUE_KIND ImpliedValueKind(const ItemDescriptor& descriptor) {
  if (const auto* item = descriptor.As<ItemBinding>()) {
    return item->token || !item->text.empty() ? VALUE_STRING : VALUE_NONE;
  }
  if (const auto* field = descriptor.As<TextFieldBinding>()) return field->secret ? VALUE_PASSWORD : VALUE_STRING;
  if (descriptor.As<FormLink>() || descriptor.As<QuestionBinding>()) return VALUE_STRING;
  if (descriptor.As<LiveValueRecord>()) return VALUE_STRING;
  if (descriptor.As<ListBinding>()) return VALUE_OPTION;
  if (descriptor.As<SwitchBinding>()) return VALUE_BOOLEAN;
  if (descriptor.As<OctetBinding>() || descriptor.As<DateTimeFieldBinding>()) return VALUE_INT16;
  if (descriptor.As<PercentBinding>()) return VALUE_INT64;
  return VALUE_NONE;
}

std::unique_ptr<ItemNode> MakeItem(const ItemTemplateRow& row) {
  auto item = std::make_unique<ItemNode>(row.type);
  item->id = row.id;
  // The binding has to be in place before `ImpliedValueKind` looks at it.
  item->descriptor.binding = row.binding;
  item->valueKind = row.valueKind != VALUE_NONE ? row.valueKind : ImpliedValueKind(item->descriptor);
  ApplyItemProperties(*item, row.style);
  return item;
}

void AppendRows(ItemNode& tree, std::span<const ItemTemplateRow> rows) {
  for (const ItemTemplateRow& row : rows) {
    // `FindItemById` does not look at the root itself, so the root's id is compared here.
    ItemNode* parent = row.parent == kNoParent || row.parent == tree.id ? &tree : FindItemById(tree, row.parent);
    if (parent) AppendChildItem(*parent, MakeItem(row));
  }
}

void SetText(ItemNode& item, EFI_STRING_ID token, std::u16string text) {
  // A binding of another type is replaced, handlers and all; an existing `ItemBinding` keeps its
  // handlers.
  if (!item.descriptor.As<ItemBinding>()) item.descriptor.binding = ItemBinding{};
  ItemBinding& binding = *item.descriptor.As<ItemBinding>();
  // A token other than 0 wins over the text when the value is read, so both are set each time and
  // nothing of the earlier text remains.
  binding.token = token;
  binding.text = std::move(text);
  item.valueKind = VALUE_STRING;
  item.MarkDirty(ITEM_DIRTY_VALUE);
}

}  // namespace

ItemStyle operator+(ItemStyle first, const ItemStyle& second) {
  first.rows.insert(first.rows.end(), second.rows.begin(), second.rows.end());
  return first;
}

ItemStyle At(int32_t x, int32_t y) { return {{PROP_X, x}, {PROP_Y, y}}; }

ItemStyle At(int32_t x, int32_t y, int32_t width, int32_t height) { return At(x, y) + Sized(width, height); }

ItemStyle Sized(int32_t width, int32_t height) { return {{PROP_WIDTH, width}, {PROP_HEIGHT, height}}; }

ItemStyle FullScreen() { return At(0, 0, kDesignWidth, kDesignHeight); }

std::unique_ptr<ItemNode> BuildItemTree(std::span<const ItemTemplateRow> rows) {
  if (rows.empty()) return nullptr;
  std::unique_ptr<ItemNode> root = MakeItem(rows.front());
  AppendRows(*root, rows.subspan(1));
  return root;
}

std::unique_ptr<ItemNode> BuildItemTree(std::initializer_list<ItemTemplateRow> rows) {
  return BuildItemTree(std::span(rows.begin(), rows.size()));
}

void AppendTemplateRows(ItemNode& tree, std::initializer_list<ItemTemplateRow> rows) { AppendRows(tree, rows); }

ItemNode& AppendItem(ItemNode& parent, WIDGET_TYPE type, Binding binding, const ItemStyle& style, ItemId id) {
  return AppendChildItem(parent, MakeItem({id, kNoParent, type, std::move(binding), style}));
}

void RemoveTemplateRows(std::vector<ItemTemplateRow>& rows, std::initializer_list<ItemId> ids) {
  // Rows under a removed one stay in the table, and `BuildItemTree` then drops them for want of a
  // parent. If the first row goes, the next becomes the root.
  std::erase_if(rows, [ids](const ItemTemplateRow& row) { return std::ranges::find(ids, row.id) != ids.end(); });
}

void ApplyItemProperties(ItemNode& item, const ItemStyle& style) {
  item.properties = BuildItemPropertyList(style);
  item.MarkDirty(ITEM_DIRTY_CONTENT);
}

void SetItemText(ItemNode& item, std::u16string text) { SetText(item, 0, std::move(text)); }

void SetItemToken(ItemNode& item, EFI_STRING_ID token) { SetText(item, token, {}); }
