#include "update/net/update_index.h"

#include "platform/base/debug.h"
#include "platform/base/text.h"

namespace {

constexpr std::string_view kVersionTag = "<version>";
constexpr std::string_view kDateTag = "<release-date>";
constexpr std::string_view kPathTag = "<path>";

// The rest of the line that starts at `position`, without its line feed.
std::string_view LineFrom(std::string_view text, size_t position) {
  const std::string_view rest = text.substr(position);
  return rest.substr(0, rest.find('\n'));
}

std::string_view SkipBlanks(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The decimal number at the start, up to the first other character; saturates rather than wrapping.
uint64_t LeadingDecimal(std::string_view text) {
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

void GetReleaseDate(std::string_view line, UpdateIndexEntry& entry) {
  std::string_view value = SkipBlanks(line);
  const size_t firstSlash = value.find('/');
  const size_t secondSlash = firstSlash == std::string_view::npos ? firstSlash : value.find('/', firstSlash + 1);
  if (secondSlash == std::string_view::npos) {
    DebugPrint("GetReleaseDate: incomplete date\n");
    return;
  }
  entry.ReleaseDay = static_cast<uint8_t>(LeadingDecimal(value));
  entry.ReleaseMonth = static_cast<uint8_t>(LeadingDecimal(value.substr(firstSlash + 1)));
  entry.ReleaseYear = static_cast<uint16_t>((LeadingDecimal(value.substr(secondSlash + 1)) + 48) % 256);
  DebugPrint("Day=%d    Month=%d    Year=%d\n", entry.ReleaseDay, entry.ReleaseMonth, entry.ReleaseYear);
}

// Splits the path at its last separator. Only a carriage return is taken off the name: an index with bare line
// feeds keeps its names whole.
void GetPath(std::string_view line, UpdateIndexEntry& entry) {
  char separator = '\\';
  size_t start = line.find(separator);
  if (start == std::string_view::npos) {
    separator = '/';
    start = line.find(separator);
  }
  if (start == std::string_view::npos) {
    DebugPrint("GetPath: can't find symbol\n");
    return;
  }
  std::string_view value = line.substr(start);
  if (value.ends_with('\r')) value.remove_suffix(1);
  const size_t last = value.rfind(separator);
  entry.ROMPath = Widen(value.substr(0, last));
  entry.Name = Widen(value.substr(last + 1));
  DebugPrint("Rom path is %s\n", entry.ROMPath);
  DebugPrint("Rom name is %s\n", entry.Name);
}

}  // namespace

UpdateIndex AnalyzeIdx(std::string_view text) {
  DebugPrint(
      "==============================================\nAnalyzeIdx\n==============================================\n");
  UpdateIndex index;
  DebugPrint("(**Dataptr).Version :%04d\n", index.newest.Version);
  size_t position = 0;
  while (index.entries.size() < UpdateIndex::kMaxEntries) {
    const size_t version = text.find(kVersionTag, position);
    if (version == std::string_view::npos) {
      DebugPrint("can't find <version>\n");
      break;
    }
    const size_t date = text.find(kDateTag, version);
    if (date == std::string_view::npos) {
      DebugPrint("can't find <release-date>\n");
      break;
    }
    const size_t path = text.find(kPathTag, date);
    if (path == std::string_view::npos) {
      DebugPrint("can't find <path>\n");
      break;
    }
    UpdateIndexEntry& entry = index.entries.emplace_back();
    entry.Version = LeadingDecimal(SkipBlanks(LineFrom(text, version + kVersionTag.size())));
    DebugPrint("Version=%04d\n", entry.Version);
    GetReleaseDate(LineFrom(text, date + kDateTag.size()), entry);
    GetPath(LineFrom(text, path + kPathTag.size()), entry);
    // Ties go to the later entry, so an ascending index offers its last one.
    if (entry.Complete() && (!index.newest.Complete() || entry.Version >= index.newest.Version)) {
      index.newest = entry;
      DebugPrint("Now version is :%04d\n", entry.Version);
    }
    position = path;
  }
  return index;
}
