#include "gui/runtime/fonts.h"

#include <vector>

#include "gfx/typeface.h"
#include "gui/runtime/files/file_stream.h"
#include "platform/base/firmware_file.h"

namespace {

struct GuiFontEntry {
  EFI_GUID file;
  std::unique_ptr<gfx::Typeface> typeface;
};

std::vector<GuiFontEntry> GuiFontTable;
// The built-in Latin font, which draws the quotes and dashes of alphabetic text for a font that has only full-width
// ones.
std::unique_ptr<gfx::Typeface> LatinPunctuationFace;

std::unique_ptr<gfx::Typeface> LoadBuiltInFont() {
  auto file = ReadWholeStream(kBuiltInFontName, UINT64_MAX);
  return file ? gfx::Typeface::FromMemory(std::move(*file)) : nullptr;
}

}  // namespace

void LoadGuiFonts() {
  UnloadGuiFonts();
  gfx::Typeface::SetDefaultSource(LoadBuiltInFont);
  for (const EFI_GUID& name : GuiFontFileGuids) {
    auto file = ReadFirmwareSection(name, EFI_SECTION_RAW);
    auto typeface = file ? gfx::Typeface::FromMemory(std::move(*file)) : nullptr;
    if (typeface) GuiFontTable.push_back({name, std::move(typeface)});
  }
  for (const GuiFontEntry& entry : GuiFontTable) {
    if (!entry.typeface->HasFullWidthPunctuation()) continue;
    if (!LatinPunctuationFace) LatinPunctuationFace = LoadBuiltInFont();
    entry.typeface->SetLatinFace(LatinPunctuationFace.get());
  }
}

void UnloadGuiFonts() {
  GuiFontTable.clear();
  LatinPunctuationFace.reset();
  gfx::Typeface::ReleaseDefault();
}

gfx::Typeface* FindGuiFont(const std::optional<EFI_GUID>& file) {
  for (const GuiFontEntry& entry : GuiFontTable) {
    if (file == entry.file) return entry.typeface.get();
  }
  return GuiFontTable.empty() ? nullptr : GuiFontTable.front().typeface.get();
}
