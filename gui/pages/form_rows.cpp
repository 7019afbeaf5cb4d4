#include "gui/pages/form_rows.h"

#include <algorithm>
#include <utility>

#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "generated/pictures.h"
#include "gui/binding/control_items.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/board/hardware_data.h"
#include "gui/pages/item_refresh.h"
#include "gui/pages/list_controls.h"
#include "gui/pages/styles.h"

namespace {

// Every row has the same columns: prompts start at x 50 and values at x 550 of the page.
constexpr int32_t kRowX = 16;
constexpr int32_t kRowWidth = 800;
constexpr int32_t kPromptIndent = 34;
constexpr int32_t kPromptWidth = 500;
constexpr int32_t kValueWidth = 250;
constexpr int32_t kWholeWidth = kPromptWidth + kValueWidth;
constexpr int32_t kFieldHeight = 28;
constexpr int32_t kFontSize = 14;
constexpr int32_t kIconColumn = 24;

constexpr std::u16string_view kSeparatorPrompt = u":--:";

ItemStyle TileStyle(int32_t indent, int32_t marginY) {
  return {{PROP_X, kRowX},
          {PROP_WIDTH, kRowWidth},
          {PROP_AUTO_HEIGHT, true},
          {PROP_LAYOUT_MARGIN_X, indent},
          {PROP_LAYOUT_MARGIN_Y, marginY}};
}

ItemStyle SelectableTileStyle(int32_t indent) {
  return TileStyle(indent, 4) +
         ItemStyle{{PROP_FOCUS_BACKGROUND_COLOR, theme::kFocusFill}, {PROP_HOVER_BACKGROUND_COLOR, theme::kPanel}};
}

// A text that takes as many lines as it needs; one line is as high as a field.
ItemStyle LabelStyle(int32_t width, uint32_t color, int32_t paddingY = 5) {
  return TextStyle(kFontSize, color) +
         ItemStyle{{PROP_PADDING_Y, paddingY}, {PROP_WIDTH, width}, {PROP_AUTO_HEIGHT, true}};
}

ItemStyle LinkStyle(int32_t width, uint32_t color) {
  return Sized(width, kFieldHeight) + TextStyle(kFontSize, color) +
         ItemStyle{{PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                   {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent}};
}

ItemStyle ValueStyle(const ItemNode& value) {
  const ItemStyle field = Sized(kValueWidth, kFieldHeight);
  switch (value.type) {
    case WIDGET_DROP_DOWN: return field + DropDownStyle(kFontSize);
    case WIDGET_EDIT_BOX: return field + EditBoxStyle(kFontSize) + ItemStyle{{PROP_COMMIT_ON_LEAVE, true}};
    case WIDGET_TOGGLE_SWITCH: return Sized(96, kFieldHeight) + TextStyle(kFontSize);
    default: return LabelStyle(kValueWidth, theme::kText) + ItemStyle{{PROP_FOCUS_TEXT_COLOR, theme::kAccent}};
  }
}

ItemNode& AppendTile(ItemNode& list, const ControlRecord& control, const ItemStyle& style) {
  ItemNode& tile = AppendControlPart(list, control, ITEM_CLASS_CONTROL_TILE, WIDGET_TILE);
  ApplyItemProperties(tile, style);
  return tile;
}

ItemNode& AppendPrompt(ItemNode& tile, WIDGET_TYPE type, const ItemStyle& style) {
  ItemNode& prompt = AppendControlPart(tile, *tile.descriptor.Control(), ITEM_CLASS_CONTROL_PROMPT, type);
  ApplyItemProperties(prompt, style);
  return prompt;
}

void AppendIcon(ItemNode& tile, uint16_t picture) {
  AppendItem(tile, WIDGET_IMAGE, {}, Sized(kIconColumn, kFieldHeight) + Picture(picture));
}

ItemNode& AppendSubtitleRow(ItemNode& list, const ControlRecord& control) {
  ItemNode& tile = AppendTile(list, control, TileStyle(kPromptIndent, 2));
  // Forms use empty subtitles to set groups apart.
  if (LoadHiiString(control.handle, GetControlPromptToken(control)).empty()) {
    AppendItem(tile, WIDGET_IMAGE, {}, Sized(1, 8));
  }
  AppendPrompt(tile, WIDGET_TEXT, LabelStyle(kWholeWidth - 1, theme::kAccent));
  return tile;
}

ItemNode& AppendTextRow(ItemNode& list, const ControlRecord& control) {
  ItemNode& tile = AppendTile(list, control, TileStyle(kPromptIndent, 1));
  if (LoadHiiString(control.handle, GetControlPromptToken(control)) == kSeparatorPrompt) {
    AppendItem(tile, WIDGET_SEPARATOR, {}, Sized(kWholeWidth, 10) + ItemStyle{{PROP_TEXT_COLOR, theme::kRaised}});
    return tile;
  }
  // The tables of the memory modules have short prompts and long values.
  const bool dense = IsOnSetupForm(control, kMemoryModuleFormId);
  const int32_t paddingY = dense ? 1 : 3;
  const bool hasValue = IfrGetTextTwoToken(control.opcode) != 0;
  const int32_t promptWidth = !hasValue ? kWholeWidth : dense ? kValueWidth : kPromptWidth;
  AppendPrompt(tile, WIDGET_TEXT, LabelStyle(promptWidth, theme::kTextMuted, paddingY));
  if (hasValue) {
    ApplyItemProperties(*BuildControlItem(tile, control),
                        LabelStyle(kWholeWidth - promptWidth, theme::kText, paddingY));
  }
  return tile;
}

ItemNode& AppendButtonRow(ItemNode& list, const ControlRecord& control) {
  const bool isSubmenu = control.kind == CONTROL_KIND_SUBMENU;
  ItemNode& tile = AppendTile(list, control, SelectableTileStyle(kPromptIndent - (isSubmenu ? kIconColumn : 0)));
  if (isSubmenu) AppendIcon(tile, kPictureSubmenuArrow);
  StartItemRefresh(AppendPrompt(tile, WIDGET_BUTTON, LinkStyle(kWholeWidth, theme::kText)).descriptor);
  return tile;
}

struct LiveColumns {
  uint8_t firstLevel = 0;
  int32_t count = 0;
  int32_t width = 0;
};

LiveColumns LiveColumnsOf(const ControlRecord& control) {
  if (control.kind != CONTROL_KIND_ONE_OF && control.kind != CONTROL_KIND_STRING) return {};
  if (!IsOnSetupForm(control, kTuningFormId) && !IsOnSetupForm(control, kMemoryTimingFormId)) return {};
  const std::optional<LiveValueKind> last = LiveValueFinder(GetControlPromptToken(control));
  if (!last) return {};
  const auto level = static_cast<uint8_t>(*last);
  return *last > LiveValueKind::kChannelD ? LiveColumns{level, 1, 60} : LiveColumns{0, level + 1, 50};
}

void AppendLiveValues(ItemNode& tile, const LiveColumns& columns, uint16_t formId) {
  const ControlRecord& control = *tile.descriptor.Control();
  for (int32_t column = 0; column < columns.count; ++column) {
    const auto level = static_cast<uint8_t>(columns.firstLevel + column);
    const uint16_t picture = columns.firstLevel ? kPictureLiveValueWide : kPictureLiveValueA + level;
    ItemNode& value = AppendItem(
        tile, WIDGET_CAPTIONED_IMAGE, LiveValueRecord{&control, GetControlPromptToken(control), formId, level},
        Sized(columns.width, kFieldHeight) + Picture(picture) + ItemStyle{{PROP_FONT_SIZE, 12}});
    StartItemRefresh(value.descriptor);
  }
}

ItemNode& AppendQuestionRow(ItemNode& list, const ControlRecord& control, uint16_t liveFormId) {
  ItemNode& tile = AppendTile(list, control, SelectableTileStyle(kPromptIndent));
  const LiveColumns live = liveFormId == kNoLiveValues ? LiveColumns{} : LiveColumnsOf(control);
  AppendPrompt(tile, WIDGET_TEXT, LabelStyle(kPromptWidth - live.count * live.width, theme::kText));
  AppendLiveValues(tile, live, liveFormId);
  if (ItemNode* value = BuildControlItem(tile, control)) {
    ApplyItemProperties(*value, ValueStyle(*value));
    StartItemRefresh(value->descriptor);
  }
  return tile;
}

}  // namespace

ItemNode& AppendFormList(ItemNode& page, const ItemStyle& geometry) {
  ItemNode& list = AppendItem(page, WIDGET_VERTICAL_LIST, {}, geometry);
  list.descriptor.itemClass = ITEM_CLASS_FORM_LIST;
  return list;
}

void BuildSubtitleItems(ItemNode& list, FormLink link) {
  ItemNode& header = AppendItem(list, WIDGET_TILE, {}, SelectableTileStyle(kPromptIndent - kIconColumn));
  AppendIcon(header, kPictureFormBack);
  ItemNode& button = AppendItem(header, WIDGET_BUTTON, std::move(link), LinkStyle(kWholeWidth, theme::kTextMuted));
  button.descriptor.itemClass = ITEM_CLASS_BACK_BUTTON;
}

ItemNode* BuildCompositeControlItem(ItemNode& list, const ControlRecord& control, uint16_t liveFormId) {
  if (!control.opcode || control.kind == CONTROL_KIND_NONE || control.kind == CONTROL_KIND_RULE) return nullptr;
  if (control.kind == CONTROL_KIND_SUBTITLE) return &AppendSubtitleRow(list, control);
  if (control.kind == CONTROL_KIND_TEXT) return &AppendTextRow(list, control);
  if (IsButtonControl(control)) return &AppendButtonRow(list, control);
  return &AppendQuestionRow(list, control, liveFormId);
}

void AppendListRows(ItemNode& list, const ControlRecord& control, uint16_t liveFormId) {
  for (ControlRecord& element : ExpandControlItems(control)) {
    auto owned = std::make_shared<const ControlRecord>(std::move(element));
    ItemNode* tile = BuildCompositeControlItem(list, *owned, liveFormId);
    if (tile) tile->descriptor.As<ControlBinding>()->element = std::move(owned);
  }
}

std::u16string GetLiveValueItemText(const LiveValueRecord& record) {
  return LiveValueTextSource(record.promptToken, static_cast<LiveValueKind>(record.level));
}
