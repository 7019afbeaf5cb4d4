/*
 * Finds setup questions whose prompt contains the typed text and lists them as rows on a page of
 * its own. SearchKey notes where the user was, builds the page and shows it; the field's handler,
 * SearchEnterKey, then checks the query, collects the matches and builds their rows. State carries
 * the query, the matches and the way back between these steps, and CloseSearchPage uses the last
 * of them to return.
 */
#include "gui/pages/search_page.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/browser/special_controls.h"
#include "engine/setup/setup_data.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/form_rows.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "gui/runtime/application.h"
#include "platform/base/format.h"
#include "platform/protocols/post_manager.h"

namespace {

enum SEARCH_ITEM : ItemId { SEARCH_ROOT = 1, SEARCH_FIELD, SEARCH_RESULTS };

constexpr size_t kQueryLength = 32;
// The list holds no more; a search that finds more shows the first ones.
constexpr size_t kMostMatches = 512;
// Forms that hold nothing a user should change from a list of results.
constexpr uint16_t kNeverSearched[] = {10083, 10005, 10082, 10264, 10039, 10025, 10022, 10023,
                                       10024, 10262, 10028, 10029, 10278, 10042, 10070, 10071,
                                       10076, 10073, 10074, 10054, 10055, 10056, 10057};

// Lives as long as the program, because the page's field holds a pointer to query. The matches
// point to the controls that PageList's pages refer to and own nothing.
struct SearchState {
  std::u16string query;
  std::vector<const ControlRecord*> matches;
  ItemNode* returnPage = nullptr;
  const ItemDescriptor* returnFocus = nullptr;
};
SearchState State;
ItemTree SearchPage;

// Only ASCII letters are folded: the prompts searched are the English ones.
std::u16string UpperCase(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

bool IsSearched(const PageRecord& page) {
  return page.IsLive() && page.formId != 0 && page.FormSetGuid() == kSetupFormSetGuid &&
         std::ranges::find(kNeverSearched, page.formId) == std::end(kNeverSearched);
}

// Only these four kinds can match; a prompt on any other kind of control is passed over.
bool IsSearchedKind(const ControlRecord& control) {
  switch (control.kind) {
    case CONTROL_KIND_ONE_OF:
    case CONTROL_KIND_CHECKBOX:
    case CONTROL_KIND_NUMERIC:
    case CONTROL_KIND_STRING: return true;
    default: return false;
  }
}

void FindSearchMatches() {
  State.matches.clear();
  // Folded in place, so "xmp" finds "XMP Profile", and the message for no matches quotes the query
  // in capitals.
  State.query = UpperCase(State.query);
  for (const PageRecord& page : PageList) {
    if (!IsSearched(page)) continue;
    for (const ControlRecord* control : page.controls) {
      if (!IsSearchedKind(*control) || ConditionEqValue(*control)) continue;
      std::u16string prompt = LoadHiiString(page.handle, control->prompt, "en-US");
      // A prompt without English text is still searched, by what is loaded when no language is
      // named.
      if (prompt.empty()) prompt = LoadHiiString(page.handle, control->prompt);
      if (UpperCase(prompt).find(State.query) == std::u16string::npos) continue;
      // Tested only once a further match is found: the 513th ends the search, and the first 512
      // stay in page order.
      if (State.matches.size() == kMostMatches) return;
      State.matches.push_back(control);
    }
  }
}

void CloseSearchPage() {
  ReturnToFormPage(State.returnPage, State.returnFocus);
  State.matches.clear();
}

// The box comes over the page that search was opened from, and returns to the search.
void ShowSearchMessage(std::u16string_view title, std::u16string_view message) {
  CurrentPageRoot = State.returnPage;
  ShowMessageBox(title, message, MESSAGE_BOX_OK);
  // Undoes the change of root above before the search page is shown again; the focus goes to the
  // field so that another query can be typed.
  CurrentPageRoot = SearchPage;
  ShowPage(SearchPage, &SearchPage.Find(SEARCH_FIELD)->descriptor);
}

void ShowSearchResults() {
  ItemNode& list = *SearchPage.Find(SEARCH_RESULTS);
  // The rows of the last search go first, widgets before the items they belong to; otherwise each
  // search would add its rows below the old ones.
  DestroyItemWidgets(list);
  FreeChildItems(list);
  for (const ControlRecord* match : State.matches) {
    if (IsListControl(*match)) continue;
    // The results stand for no form, so they show no live values.
    BuildCompositeControlItem(list, *match, kNoLiveValues);
  }
  list.MarkDirty(ITEM_DIRTY_WIDGETS);
}

void SearchEnterKey() {
  // One character is enough only if it is a digit: "7" is searched, "a" is refused, "ab" is
  // searched. A refused query returns before the search, so the earlier matches and rows stay.
  if (State.query.empty() || (State.query.size() == 1 && (State.query[0] < u'0' || State.query[0] > u'9'))) {
    return ShowSearchMessage(u"", LoadDriverString(STR_SEARCH_TOO_SHORT));
  }
  FindSearchMatches();
  ShowSearchResults();
  CurrentPageRoot = SearchPage;
  CurrentFormPage = SearchPage.Find(SEARCH_RESULTS);
  ShowPage(SearchPage, &SearchPage.Find(SEARCH_FIELD)->descriptor);
  // Told after the page is shown with its emptied list, so no rows of an earlier search remain
  // behind the message.
  if (State.matches.empty()) {
    ShowSearchMessage(LoadDriverString(STR_SEARCH_NOT_FOUND_TITLE),
                      Format(LoadDriverString(STR_SEARCH_NOT_FOUND).c_str(), State.query.c_str()));
  }
}

// The edit box hands its text over when it is committed.
void SearchButton(ItemDescriptor& button) {
  // The button does not search by itself: it sends the select key to the field, so that the text
  // is committed before it is searched. A field that has no widget yet is left alone.
  if (ItemNode* field = FindItemById(*button.node.parent, SEARCH_FIELD); field && field->widget) {
    field->widget->HandleKey(BROWSER_ACTION_SELECT);
  }
}

void BuildSearchPage() {
  SearchPage = BuildItemTree({
      {SEARCH_ROOT, kNoParent, WIDGET_PAGE, PageBinding{.cancel = CloseSearchPage}, FullScreen() + Fill(0xFF000000)},
      {kUnnamed, SEARCH_ROOT, WIDGET_IMAGE, {}, At(0, 80, kDesignWidth, 600) + Fill(theme::kPanel)},
      {kUnnamed, SEARCH_ROOT, WIDGET_TEXT, ItemBinding{STR_SEARCH_TOOLTIP}, At(110, 90, 300, 20) + TextStyle(15)},
      {SEARCH_FIELD, SEARCH_ROOT, WIDGET_EDIT_BOX, TextFieldBinding{&State.query, kQueryLength, SearchEnterKey},
       At(110, 112, 300, 30) + EditBoxStyle(16) + ItemStyle{{PROP_COMMIT_ON_LEAVE, true}}},
      {kUnnamed, SEARCH_ROOT, WIDGET_BUTTON, ItemBinding{STR_SEARCH_OK, SearchButton},
       At(250, 155, 70, 30) + DialogButtonStyle()},
      {kUnnamed, SEARCH_ROOT, WIDGET_BUTTON, ItemBinding{STR_SEARCH_EXIT, CloseSearchPage},
       At(330, 155, 70, 30) + DialogButtonStyle()},
      {kUnnamed, SEARCH_ROOT, WIDGET_TEXT, ItemBinding{STR_SEARCH_NOTE},
       TextStyle(13, theme::kTextMuted) + Wrapped(460, 90, 420)},
      {kUnnamed, SEARCH_ROOT, WIDGET_IMAGE, {}, At(95, 205, 850, 1) + Fill(theme::kRaised)},
  });
  // The list is added after the tree is built and takes its id here; SearchEnterKey and
  // ShowSearchResults find it by that id without a null check, so it must exist before the first
  // search.
  AppendFormList(*SearchPage, At(95, 220, kFormPageWidth, 460) + ItemStyle{{PROP_CLIP_CHILDREN, true}}).id =
      SEARCH_RESULTS;
}

}  // namespace

void SearchKey() {
  // Opens from the shell or the dashboard only. Otherwise the key pressed on the search page could
  // record that page as the one to return to.
  if (!ShellRoot.IsDisplayed() && !DashboardRoot.IsDisplayed()) return;
  State = {};
  // Both are read before ShowPage puts the search page in their place, and after the reset, which
  // would clear them.
  State.returnPage = DisplayedPage;
  State.returnFocus = CurrentPageFocus;
  BuildSearchPage();
  ShowPage(SearchPage, &SearchPage.Find(SEARCH_FIELD)->descriptor);
}
