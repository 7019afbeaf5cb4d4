// The Human Interface Infrastructure: packages, their database, and the protocols between forms and their drivers.
#pragma once

#include "platform/uefi/device_path.h"
#include "platform/uefi/graphics.h"
#include "platform/uefi/ifr.h"

using EFI_HII_HANDLE = void*;

enum EFI_HII_PACKAGE_TYPE : uint8_t {
  EFI_HII_PACKAGE_TYPE_ALL = 0x00,
  EFI_HII_PACKAGE_TYPE_GUID = 0x01,
  EFI_HII_PACKAGE_FORMS = 0x02,
  EFI_HII_PACKAGE_STRINGS = 0x04,
  EFI_HII_PACKAGE_FONTS = 0x05,
  EFI_HII_PACKAGE_IMAGES = 0x06,
  EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07,
  EFI_HII_PACKAGE_DEVICE_PATH = 0x08,
  EFI_HII_PACKAGE_END = 0xDF,
};

// The blocks of a string package.
enum EFI_HII_STRING_BLOCK_TYPE : uint8_t {
  EFI_HII_SIBT_END = 0x00,
  EFI_HII_SIBT_STRING_UCS2 = 0x14,
  EFI_HII_SIBT_DUPLICATE = 0x20,
  EFI_HII_SIBT_SKIP2 = 0x21,
  EFI_HII_SIBT_SKIP1 = 0x22,
};

#pragma pack(push, 1)

struct EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  uint32_t PackageLength;
};
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20);

struct EFI_HII_PACKAGE_HEADER {
  uint32_t Length : 24;
  uint32_t Type : 8;
};
static_assert(sizeof(EFI_HII_PACKAGE_HEADER) == 4);

// The language's ASCII tag follows.
struct EFI_HII_STRING_PACKAGE_HDR {
  EFI_HII_PACKAGE_HEADER Header;
  uint32_t HdrSize;
  uint32_t StringInfoOffset;
  char16_t LanguageWindow[16];
  EFI_STRING_ID LanguageName;
};
static_assert(sizeof(EFI_HII_STRING_PACKAGE_HDR) == 46);

// LoadImage installs this on an image that has a package list among its resources.
struct EFI_HII_PACKAGE_LIST_PROTOCOL : EFI_HII_PACKAGE_LIST_HEADER {
  static constexpr EFI_GUID kGuid = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;
};

#pragma pack(pop)

using EFI_HII_DATABASE_NOTIFY_TYPE = size_t;
constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_NEW_PACK = 0x1;
constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 0x2;
constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 0x4;
constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_ADD_PACK = 0x8;

using EFI_HII_DATABASE_NOTIFY = EFI_STATUS (*)(uint8_t packageType, const EFI_GUID* packageGuid,
                                               const EFI_HII_PACKAGE_HEADER* package, EFI_HII_HANDLE handle,
                                               EFI_HII_DATABASE_NOTIFY_TYPE type);

struct EFI_HII_DATABASE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
  using Self = const EFI_HII_DATABASE_PROTOCOL*;

  EFI_STATUS(*NewPackageList)
  (Self self, const EFI_HII_PACKAGE_LIST_HEADER* list, EFI_HANDLE driver, EFI_HII_HANDLE* handle);
  EFI_STATUS (*RemovePackageList)(Self self, EFI_HII_HANDLE handle);
  EFI_STATUS (*UpdatePackageList)(Self self, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* list);
  EFI_STATUS(*ListPackageLists)
  (Self self, uint8_t packageType, const EFI_GUID* packageGuid, size_t* size, EFI_HII_HANDLE* handles);
  EFI_STATUS (*ExportPackageLists)(Self self, EFI_HII_HANDLE handle, size_t* size, EFI_HII_PACKAGE_LIST_HEADER* buffer);
  EFI_STATUS(*RegisterPackageNotify)
  (Self self, uint8_t packageType, const EFI_GUID* packageGuid, EFI_HII_DATABASE_NOTIFY notify,
   EFI_HII_DATABASE_NOTIFY_TYPE type, EFI_HANDLE* registration);
  EFI_STATUS (*UnregisterPackageNotify)(Self self, EFI_HANDLE registration);
  void* FindKeyboardLayouts;
  void* GetKeyboardLayout;
  void* SetKeyboardLayout;
  EFI_STATUS (*GetPackageListHandle)(Self self, EFI_HII_HANDLE handle, EFI_HANDLE* driver);
};

struct EFI_FONT_INFO {
  uint32_t FontStyle;
  uint16_t FontSize;
  char16_t FontName[1];
};

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;
  using Self = const EFI_HII_STRING_PROTOCOL*;

  EFI_STATUS(*NewString)
  (Self self, EFI_HII_HANDLE handle, EFI_STRING_ID* token, const char* language, const char16_t* languageName,
   const char16_t* text, const EFI_FONT_INFO* font);
  EFI_STATUS(*GetString)
  (Self self, const char* language, EFI_HII_HANDLE handle, EFI_STRING_ID token, char16_t* text, size_t* size,
   EFI_FONT_INFO** font);
  EFI_STATUS(*SetString)
  (Self self, EFI_HII_HANDLE handle, EFI_STRING_ID token, const char* language, const char16_t* text,
   const EFI_FONT_INFO* font);
  EFI_STATUS (*GetLanguages)(Self self, EFI_HII_HANDLE handle, char* languages, size_t* size);
  EFI_STATUS(*GetSecondaryLanguages)
  (Self self, EFI_HII_HANDLE handle, const char* primary, char* languages, size_t* size);
};

constexpr size_t EFI_GLYPH_WIDTH = 8;
constexpr size_t EFI_GLYPH_HEIGHT = 19;

constexpr uint32_t EFI_HII_OUT_FLAG_CLIP = 0x01;
constexpr uint32_t EFI_HII_OUT_FLAG_WRAP = 0x02;
constexpr uint32_t EFI_HII_OUT_FLAG_CLIP_CLEAN_Y = 0x04;
constexpr uint32_t EFI_HII_OUT_FLAG_CLIP_CLEAN_X = 0x08;
constexpr uint32_t EFI_HII_OUT_FLAG_TRANSPARENT = 0x10;
constexpr uint32_t EFI_HII_IGNORE_IF_NO_GLYPH = 0x20;
constexpr uint32_t EFI_HII_IGNORE_LINE_BREAK = 0x40;
constexpr uint32_t EFI_HII_DIRECT_TO_SCREEN = 0x80;

constexpr uint32_t EFI_FONT_INFO_SYS_FONT = 0x01;
constexpr uint32_t EFI_FONT_INFO_SYS_SIZE = 0x02;
constexpr uint32_t EFI_FONT_INFO_SYS_STYLE = 0x04;
constexpr uint32_t EFI_FONT_INFO_SYS_FORE_COLOR = 0x10;
constexpr uint32_t EFI_FONT_INFO_SYS_BACK_COLOR = 0x20;

struct EFI_FONT_DISPLAY_INFO {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
  uint32_t FontInfoMask;
  EFI_FONT_INFO FontInfo;
};

struct EFI_IMAGE_INPUT {
  uint32_t Flags;
  uint16_t Width;
  uint16_t Height;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
};

struct EFI_IMAGE_OUTPUT {
  uint16_t Width;
  uint16_t Height;
  union {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
    EFI_GRAPHICS_OUTPUT_PROTOCOL* Screen;
  } Image;
};

struct EFI_HII_ROW_INFO {
  size_t StartIndex;
  size_t EndIndex;
  size_t LineHeight;
  size_t LineWidth;
  size_t BaselineOffset;
};

struct EFI_HII_FONT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
  using Self = const EFI_HII_FONT_PROTOCOL*;

  EFI_STATUS(*StringToImage)
  (Self self, uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT** image,
   size_t x, size_t y, EFI_HII_ROW_INFO** rows, size_t* rowCount, size_t* columns);
  void* StringIdToImage;
  // The caller frees `*image` and its bitmap.
  EFI_STATUS(*GetGlyph)
  (Self self, char16_t character, const EFI_FONT_DISPLAY_INFO* font, EFI_IMAGE_OUTPUT** image, size_t* baseline);
  void* GetFontInfo;
};

struct EFI_HII_IMAGE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "31A6406A-6BDF-4E46-B2A2-EBAA89C40920"_guid;
  using Self = const EFI_HII_IMAGE_PROTOCOL*;

  EFI_STATUS (*NewImage)(Self self, EFI_HII_HANDLE handle, EFI_IMAGE_ID* id, const EFI_IMAGE_INPUT* image);
  EFI_STATUS (*GetImage)(Self self, EFI_HII_HANDLE handle, EFI_IMAGE_ID id, EFI_IMAGE_INPUT* image);
  void* SetImage;
  void* DrawImage;
  void* DrawImageId;
};

struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;
  using Self = const EFI_HII_CONFIG_ROUTING_PROTOCOL*;

  EFI_STATUS (*ExtractConfig)(Self self, const char16_t* request, const char16_t** progress, char16_t** results);
  EFI_STATUS (*ExportConfig)(Self self, char16_t** results);
  EFI_STATUS (*RouteConfig)(Self self, const char16_t* configuration, const char16_t** progress);
  EFI_STATUS(*BlockToConfig)
  (Self self, const char16_t* request, const uint8_t* block, size_t blockSize, char16_t** configuration,
   const char16_t** progress);
  EFI_STATUS(*ConfigToBlock)
  (Self self, const char16_t* configuration, uint8_t* block, size_t* blockSize, const char16_t** progress);
  void* GetAltConfig;
};

using EFI_BROWSER_ACTION = size_t;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGING = 0;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_CHANGED = 1;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_RETRIEVE = 2;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_OPEN = 3;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_FORM_CLOSE = 4;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_SUBMITTED = 5;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_STANDARD = 0x1000;
constexpr EFI_BROWSER_ACTION EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING = 0x1001;

using EFI_BROWSER_ACTION_REQUEST = size_t;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_NONE = 0;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_RESET = 1;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_SUBMIT = 2;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_EXIT = 3;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT = 4;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT = 5;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_APPLY = 6;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD = 7;
constexpr EFI_BROWSER_ACTION_REQUEST EFI_BROWSER_ACTION_REQUEST_RECONNECT = 8;

struct EFI_HII_CONFIG_ACCESS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;
  using Self = const EFI_HII_CONFIG_ACCESS_PROTOCOL*;

  EFI_STATUS (*ExtractConfig)(Self self, const char16_t* request, const char16_t** progress, char16_t** results);
  EFI_STATUS (*RouteConfig)(Self self, const char16_t* configuration, const char16_t** progress);
  EFI_STATUS(*Callback)
  (Self self, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type, EFI_IFR_TYPE_VALUE* value,
   EFI_BROWSER_ACTION_REQUEST* request);
};

struct EFI_SCREEN_DESCRIPTOR {
  size_t LeftColumn;
  size_t RightColumn;
  size_t TopRow;
  size_t BottomRow;
};

struct EFI_FORM_BROWSER2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;
  using Self = const EFI_FORM_BROWSER2_PROTOCOL*;

  EFI_STATUS(*SendForm)
  (Self self, EFI_HII_HANDLE* handles, size_t handleCount, const EFI_GUID* formSet, EFI_FORM_ID form,
   const EFI_SCREEN_DESCRIPTOR* screen, EFI_BROWSER_ACTION_REQUEST* request);
  EFI_STATUS(*BrowserCallback)
  (Self self, size_t* resultsSize, char16_t* results, bool retrieve, const EFI_GUID* variableGuid,
   const char16_t* variableName);
};
