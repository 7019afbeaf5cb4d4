#include "update/online/online_update.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "gui/pages/dialogs/progress_dialog.h"
#include "gui/pages/styles.h"
#include "gui/runtime/application.h"
#include "platform/base/allocation.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "update/flash/flash_utility.h"
#include "update/flash/online_entry.h"
#include "update/image/flash_driver_launch.h"
#include "update/net/download.h"
#include "update/net/ipv4_address.h"

namespace {

constexpr VariableId kNetworkStackVar{u"NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid};
constexpr VariableId kFtmActiveFlag{u"FTMActiveFlag", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid};
constexpr size_t kCsmChoice = offsetof(SetupVariable, csmChoice);
constexpr size_t kNetworkPolicy = offsetof(SetupVariable, csmNetworkPolicy);
constexpr uint8_t kNetworkPolicyOn = 6;
constexpr size_t kMostLoginCharacters = 40;
// A silent DNS server is followed by the next, down to the fallback, which is asked until this many have been.
constexpr size_t kDnsQueries = 3;
constexpr size_t kMostLeaseDnsServers = 4;
constexpr EFI_IPv4_ADDRESS kHostMask = {{255, 255, 255, 255}};
// How often the download's progress is shown.
constexpr uint64_t kProgressPeriod = Milliseconds(100);

enum class Connection : uint8_t { kNone = 0, kDhcp = 1, kPppoe = 2, kFixed = 3 };

enum : ItemId {
  kConnectionPanel = DIALOG_FIRST_OWN_ITEM,
  kConnectionTitle,
  kConnectionPrompt,
  kConnectionSeparator,
  kDhcpButton,
  kPppoeButton,
  kFixedButton,
  kConnectionNext,
  kConnectionCancel,
  kPppoePanel,
  kPppoeTitle,
  kPppoePrompt,
  kPppoeSeparator,
  kAccountLabel,
  kAccountBox,
  kPasswordLabel,
  kPasswordBox,
  kPppoeBack,
  kPppoeOk,
  kFixedPanel,
  kFixedTitle,
  kFixedPrompt,
  kFixedSeparator,
  kFixedBack,
  kFixedOk,
  kFirmwarePanel,
  kFirmwareTitle,
  kFirmwareLatest,
  kFirmwareName,
  kFirmwareQuestion,
  kFirmwareDownloading,
  kFirmwareOk,
  kFirmwareCancel,
  kResultPanel,
  kResultTitle,
  kResultMessage,
  kResultOk,
  kFixedLabels = 100,  // four labels
  kOctets = 110,       // sixteen edit boxes
  kDots = 130,         // twelve dots
};

struct OnlineUpdateState {
  Connection ConnectionType = Connection::kNone;
  Connection choice = Connection::kNone;
  bool connected = false;
  Connection connectedType = Connection::kNone;
  bool factory = false;
  std::string host;
  std::u16string account;
  std::u16string password;
  uint8_t octets[16] = {};
  EFI_IPv4_ADDRESS station{}, mask{}, gateway{}, peerDns{};
  std::vector<EFI_IPv4_ADDRESS> dnsServers;  // in the order they are asked
  EFI_IP4_IPCONFIG_DATA ipConfig{};
  EFI_IP4_ROUTE_TABLE route{};
  NetworkProtocols protocols{};
  PPPOEService* pppoe = nullptr;
  // The dial-up's record, which the service keeps up to date while it runs: pool memory, as others may read it.
  PPPOE_CONFIG_DATA* pppoeConfig = nullptr;
  BrixHttpContext* http = nullptr;
  std::string downloadPath;
  ItemId panel = kConnectionPanel;
  Event progressTimer;
  bool progressOpen = false;
};
OnlineUpdateState Online;

ItemTree OnlineUpdatePage;

std::u16string Text(EFI_STRING_ID token) { return LoadDriverString(token); }

// ---- Panels

void SetUpdateButtonFocus(ItemId panel, ItemId focus) {
  if (ItemNode* shown = OnlineUpdatePage.Find(panel); shown && shown->Element()) {
    shown->Element()->SetVisible(true);
    shown->Element()->BringToFront();
  }
  if (Online.panel != panel) {
    if (ItemNode* hidden = OnlineUpdatePage.Find(Online.panel); hidden && hidden->Element()) {
      hidden->Element()->SetVisible(false);
      hidden->Element()->SendToBack();
    }
  }
  Online.panel = panel;
  if (ItemNode* item = OnlineUpdatePage.Find(focus); item && item->Element())
    GetApplication().SetFocus(item->Element());
}

void HideOnlineUpdateItem(ItemId id) {
  if (ItemNode* item = OnlineUpdatePage.Find(id); item && item->Element()) item->Element()->SetVisible(false);
}

// The connection types, one under the other on their panel.
struct ConnectionRow {
  ItemId id;
  Connection connection;
  int32_t top;
};
constexpr ConnectionRow kConnectionRows[] = {{kDhcpButton, Connection::kDhcp, 92},
                                             {kPppoeButton, Connection::kPppoe, 140},
                                             {kFixedButton, Connection::kFixed, 188}};

ItemStyle ConnectionRowStyle(int32_t top, bool chosen) {
  return At(0, top, 500, 40) + (chosen ? ChosenRowButtonStyle(16) : RowButtonStyle(16));
}

// The chosen type stays marked while the focus is on Next, which then says what it will do.
void MarkConnectionChoice() {
  for (const ConnectionRow& row : kConnectionRows) {
    ItemNode* item = OnlineUpdatePage.Find(row.id);
    if (!item) continue;
    ApplyItemProperties(*item, ConnectionRowStyle(row.top, row.connection == Online.choice));
    BindItemWidget(*item);
  }
}

void ShowOnlyConnectionPanel() {
  Online.panel = kConnectionPanel;
  Online.choice = Connection::kNone;
  MarkConnectionChoice();
  ItemNode* dhcp = OnlineUpdatePage.Find(kDhcpButton);
  ShowPage(OnlineUpdatePage, dhcp && dhcp->widget ? &dhcp->descriptor : nullptr);
  for (ItemId panel : {kPppoePanel, kFixedPanel, kFirmwarePanel, kResultPanel}) HideOnlineUpdateItem(panel);
}

void RepaintOnlineUpdateItem(ItemId id, std::u16string text) {
  if (ItemNode* item = OnlineUpdatePage.Find(id)) SetItemText(*item, std::move(text));
  RefreshItems(OnlineUpdatePage);
}

// ---- Teardown and results

void FreeAddressing() {
  Online.ipConfig = {};
  Online.route = {};
}

void StopPppoe() {
  if (Online.pppoe) Online.protocols.pppoe->Stop(Online.protocols.pppoe, std::exchange(Online.pppoe, nullptr));
  if (Online.pppoeConfig) {
    WipeMemory(Online.pppoeConfig, sizeof *Online.pppoeConfig);
    gBS->FreePool(std::exchange(Online.pppoeConfig, nullptr));
  }
}

void TearDown() {
  const Connection type = Online.connected ? Online.connectedType : Online.ConnectionType;
  if (Online.http) {
    Online.protocols.http->Disconnect(Online.protocols.http, std::exchange(Online.http, nullptr));
    Online.protocols.http->Context = nullptr;
    Online.protocols.download->Context = nullptr;
  }
  if (type == Connection::kPppoe) StopPppoe();
  if (type == Connection::kDhcp) Online.protocols.cable->Reserved(Online.protocols.cable);
  FreeAddressing();
  if (Online.connected) ShowOnlineConnection(false);
  Online.connected = false;
}

void ShowNetworkError(NetworkError kind) {
  // Each follows slow work on the network. What was typed meanwhile must not press the panel's OK unread.
  GetApplication().DropTypedAhead();
  std::u16string title = Text(STR_ONLINE_CONNECTION_FAILED), message = Text(STR_ONLINE_CHECK_NETWORK);
  if (kind == NetworkError::kIndexNotFound || kind == NetworkError::kDownloadFailed) {
    title = Text(STR_ONLINE_FILE_NOT_FOUND);
    message = Text(STR_ONLINE_SERVER_FAILED);
  } else if (kind == NetworkError::kUpToDate) {
    title = Text(STR_ONLINE_SMILE);
    message = Text(STR_ONLINE_UP_TO_DATE);
  }
  if (kind != NetworkError::kConnection && kind != NetworkError::kUpToDate) TearDown();
  RepaintOnlineUpdateItem(kResultTitle, title);
  RepaintOnlineUpdateItem(kResultMessage, message);
  ShowOnlyConnectionPanel();
  SetUpdateButtonFocus(kResultPanel, kResultOk);
}

// ---- Connecting

template <typename Protocol>
std::vector<EFI_HANDLE> ControllersOf(Protocol* protocol, EFI_STATUS (*list)(Protocol*, size_t*, EFI_HANDLE**)) {
  size_t count = 0;
  EFI_HANDLE* handles = nullptr;
  if (EFI_ERROR(list(protocol, &count, &handles)) || !handles) return {};
  std::vector<EFI_HANDLE> result(handles, handles + count);
  gBS->FreePool(handles);
  return result;
}

void ForgetLogin() {
  Wipe(Online.password);
  Online.password.clear();
  Online.account.clear();
}

std::string LoginText(std::u16string_view text) { return Narrow(text.substr(0, kMostLoginCharacters)); }

// The DNS servers to ask in turn: the lease's own, then the built-in fallback, which a silent server leaves to as
// well, so that at least three queries are made.
std::vector<EFI_IPv4_ADDRESS> DnsServersToAsk(std::vector<EFI_IPv4_ADDRESS> servers) {
  std::erase_if(servers, IsZeroAddress);
  EFI_IPv4_ADDRESS fallback;
  std::copy_n(settings::kFallbackDnsServer, 4, fallback.Addr);
  const size_t fallbacks = servers.size() < kDnsQueries ? kDnsQueries - servers.size() : 1;
  servers.insert(servers.end(), fallbacks, fallback);
  return servers;
}

EFI_STATUS ConnectDhcp(EFI_HANDLE& controller) {
  auto* cable = Online.protocols.cable;
  const auto nics = ControllersOf(cable, cable->DeviceHandle);
  EFI_STATUS status = EFI_NOT_FOUND;
  for (size_t nic = 0; nic < std::min<size_t>(nics.size(), 2); ++nic) {
    FreeAddressing();
    controller = nics[nic];
    status = cable->Start(cable, controller, &Online.ipConfig);
    if (!EFI_ERROR(status)) break;
  }
  if (EFI_ERROR(status)) return status;
  // The route table is ours from now on, in our own storage.
  if (Online.ipConfig.RouteTable) {
    Online.route = Online.ipConfig.RouteTable[0];
    gBS->FreePool(Online.ipConfig.RouteTable);
  }
  Online.ipConfig.RouteTable = &Online.route;
  Online.ipConfig.RouteTableSize = 1;
  Online.station = Online.ipConfig.StationAddress;
  Online.mask = Online.ipConfig.SubnetMask;
  std::vector<EFI_IPv4_ADDRESS> leaseServers(kMostLeaseDnsServers);
  size_t count = leaseServers.size();
  if (EFI_ERROR(cable->DnsServers(cable, &count, leaseServers.data()))) count = 0;
  leaseServers.resize(count);
  Online.dnsServers = DnsServersToAsk(std::move(leaseServers));
  return EFI_SUCCESS;
}

EFI_STATUS ConnectPppoe(EFI_HANDLE& controller, NetworkError& kind) {
  auto* pppoe = Online.protocols.pppoe;
  const auto nics = ControllersOf(pppoe, pppoe->DeviceHandle);
  kind = NetworkError::kConnection;
  if (nics.empty()) return EFI_NOT_FOUND;
  StopPppoe();
  Online.pppoeConfig = static_cast<PPPOE_CONFIG_DATA*>(PoolAllocZeroed(sizeof(PPPOE_CONFIG_DATA)));
  if (!Online.pppoeConfig) return EFI_OUT_OF_RESOURCES;
  PPPOE_CONFIG_DATA& config = *Online.pppoeConfig;
  const std::string account = LoginText(Online.account);
  std::string password = LoginText(Online.password);
  // The page is built anew before it asks for a password again.
  ForgetLogin();
  std::copy(account.begin(), account.end(), config.Login_Name);
  EFI_STATUS status = EFI_NOT_FOUND;
  for (size_t nic = 0; nic < std::min<size_t>(nics.size(), 2); ++nic) {
    controller = nics[nic];
    // The service copies the password: it stays in the record only for that moment.
    std::copy(password.begin(), password.end(), config.Login_Password);
    status = pppoe->PPPOEInit(pppoe, controller, &Online.pppoe, &config);
    WipeMemory(config.Login_Password, sizeof config.Login_Password);
    if (EFI_ERROR(status)) {
      kind = NetworkError::kConnection;
      continue;
    }
    status = pppoe->Discovery(pppoe, Online.pppoe);
    kind = nic == 0 ? NetworkError::kConnection : NetworkError::kConnectionLost;
    if (!EFI_ERROR(status)) {
      EFI_IPv4_ADDRESS local{}, dns{};
      status = pppoe->Session(pppoe, Online.pppoe, &local, &dns);
      kind = NetworkError::kConnectionLost;
      if (!EFI_ERROR(status)) {
        Online.station = local;
        Online.peerDns = dns;
        Online.dnsServers = DnsServersToAsk({dns});
        Online.mask = kHostMask;
        break;
      }
    }
    // Every failed attempt is stopped at once: no timer or receive may outlive it.
    pppoe->Stop(pppoe, std::exchange(Online.pppoe, nullptr));
  }
  Wipe(password);
  if (EFI_ERROR(status)) StopPppoe();
  return status;
}

void ConnectFixed() {
  const auto address = [](size_t group) {
    EFI_IPv4_ADDRESS result;
    std::copy_n(Online.octets + group * 4, 4, result.Addr);
    return result;
  };
  Online.station = address(0);
  Online.mask = address(1);
  Online.gateway = address(2);
  Online.peerDns = address(3);
  Online.dnsServers = DnsServersToAsk({Online.peerDns});
  Online.route = {.GatewayAddress = Online.gateway};
  Online.ipConfig = {Online.station, Online.mask, 1, &Online.route};
}

// The same controller in the list of another service: the services of one controller share its handle, while the
// lists of two services need not hold the same controllers in the same order.
bool FindController(const std::vector<EFI_HANDLE>& handles, EFI_HANDLE controller) {
  return std::ranges::find(handles, controller) != handles.end();
}

// Brings the connection of `Online.ConnectionType` up to a connected HTTP client. Reports its own failures, except that
// a fixed-address connection returns quietly so that the caller may try the second controller, `fixedController`.
EFI_STATUS OnlineUpdateConnect(EFI_HANDLE fixedController = nullptr) {
  EFI_HANDLE controller = nullptr;
  NetworkError kind = NetworkError::kConnection;
  EFI_STATUS status = EFI_SUCCESS;
  switch (Online.ConnectionType) {
    case Connection::kDhcp: status = ConnectDhcp(controller); break;
    case Connection::kPppoe: status = ConnectPppoe(controller, kind); break;
    case Connection::kFixed:
      controller = fixedController;
      ConnectFixed();
      break;
    case Connection::kNone: return EFI_NOT_READY;
  }
  if (EFI_ERROR(status)) {
    ShowNetworkError(kind);
    return status;
  }
  const bool fixed = Online.ConnectionType == Connection::kFixed;
  const EFI_IP4_IPCONFIG_DATA* ipConfig = Online.ConnectionType == Connection::kPppoe ? nullptr : &Online.ipConfig;
  const auto fail = [&](EFI_STATUS failed) {
    if (!fixed) ShowNetworkError(NetworkError::kConnectionLost);
    return failed;
  };

  auto* dns = Online.protocols.dns;
  if (!controller || !FindController(ControllersOf(dns, dns->DNSDeviceHandle), controller)) return fail(EFI_NOT_FOUND);
  DnsStationAddress = Online.station;
  // A silent server leaves the next one to answer; any other outcome ends the lookup.
  for (const EFI_IPv4_ADDRESS& server : Online.dnsServers) {
    DnsServerAddress = server;
    ResolvedAddress = {};
    BrixDnsContext* context = nullptr;
    status = dns->DNSInit(dns, &context, Online.mask);
    if (EFI_ERROR(status)) return fail(status);
    status = dns->DNSConnect(dns, controller, ipConfig, context);
    if (!EFI_ERROR(status)) status = dns->GetIPbyName(dns, context, Online.host.c_str());
    dns->Close(dns, context);
    if (status != EFI_TIMEOUT) break;
  }
  // Only an address goes on to HTTP: an answer without one is a failure too.
  if (EFI_ERROR(status) || IsZeroAddress(ResolvedAddress)) return fail(EFI_ERROR(status) ? status : EFI_NOT_FOUND);

  auto* http = Online.protocols.http;
  if (!FindController(ControllersOf(http, http->DeviceHandle), controller)) return fail(EFI_NOT_FOUND);
  status = http->HTTPInit(http, &Online.http, Online.station, Online.mask);
  if (EFI_ERROR(status)) return fail(status);
  status = http->HTTPConnect(http, controller, ipConfig, Online.http);
  if (EFI_ERROR(status)) {
    http->Disconnect(http, std::exchange(Online.http, nullptr));
    return fail(status);
  }
  http->Context = Online.http;
  Online.protocols.download->Context = Online.http;
  Online.connected = true;
  Online.connectedType = Online.ConnectionType;
  return EFI_SUCCESS;
}

// ---- The index and the download

void CheckForNewFirmware() {
  auto* http = Online.protocols.http;
  const std::string path = IndexPath(Online.factory);
  if (!Online.http || EFI_ERROR(http->GetIdx(http, Online.http, Online.host.c_str(), path.c_str())))
    return ShowNetworkError(NetworkError::kIndexNotFound);
  ShowOnlineConnection(true);
  const UpdateIndexEntry& newest = Online.http->index.newest;
  const uint64_t running = ParseUnsigned(settings::kFirmwareVersion).value_or(0);
  if (newest.Version <= running) return ShowNetworkError(NetworkError::kUpToDate);
  const auto downloadPath = DownloadPathOf(newest);
  if (!downloadPath) return ShowNetworkError(NetworkError::kIndexNotFound);
  Online.downloadPath = *downloadPath;
  RepaintOnlineUpdateItem(kFirmwareName, newest.Name);
  // Its OK starts the download: only a key pressed with the panel on the screen may do that.
  GetApplication().DropTypedAhead();
  ShowOnlyConnectionPanel();
  SetUpdateButtonFocus(kFirmwarePanel, kFirmwareOk);
  HideOnlineUpdateItem(kFirmwareDownloading);
}

void DownloadProgressCallback(EFI_EVENT, void*) {
  uint64_t total = 0, received = 0;
  Online.protocols.download->GetProgress(Online.protocols.download, &total, &received);
  const uint64_t percent = total ? received * 100 / total : 0;
  // The download goes on underneath: a key or a click handled now could close the page or start another one.
  ShowProgressDialog(2, Text(STR_ONLINE_PROGRESS_TITLE), Text(STR_ONLINE_PROGRESS_MESSAGE), percent,
                     ProgressPass::kPaintOnly);
}

void ShowDownloadProgress(bool open) {
  if (open == Online.progressOpen) return;
  Online.progressOpen = open;
  if (open) {
    ShowProgressDialog(1, Text(STR_ONLINE_PROGRESS_TITLE), Text(STR_ONLINE_PROGRESS_MESSAGE), 0,
                       ProgressPass::kPaintOnly);
    Online.progressTimer.StartTimer(TimerPeriodic, kProgressPeriod, DownloadProgressCallback, nullptr);
  } else {
    Online.progressTimer.Close();
    // No key or click was handled underneath the box; none is handed to the pages and questions after it.
    GetApplication().DropTypedAhead();
    ShowProgressDialog(3, Text(STR_ONLINE_PROGRESS_TITLE), Text(STR_ONLINE_PROGRESS_MESSAGE), 0);
  }
}

void DownloadAndFlash() {
  if (ItemNode* note = OnlineUpdatePage.Find(kFirmwareDownloading); note && note->Element()) {
    note->Element()->SetVisible(true);
    GetApplication().RunPaintPass();
  }
  auto* download = Online.protocols.download;
  const void* rom = nullptr;
  size_t romSize = 0;
  ShowDownloadProgress(true);
  // The copy on the sticks waits for the checks below: an image that fails them must not replace a good one there.
  const EFI_STATUS status =
      download->DownloadFile(download, Online.host.c_str(), Online.downloadPath.c_str(), true, false, &rom, &romSize);
  ShowDownloadProgress(false);
  // The image is the size that the server chose, so there may be no memory for a copy of it.
  Bytes image;
  if (EFI_ERROR(status) || !TryResize(image, romSize)) return ShowNetworkError(NetworkError::kDownloadFailed);
  std::copy_n(static_cast<const uint8_t*>(rom), romSize, image.data());

  // The image must carry the signature of the build's key, like a file from a stick, and says so in the same words.
  const EFI_STATUS loaded = LoadFlashDriverFromImage(image);
  if (EFI_ERROR(loaded) && loaded != EFI_SECURITY_VIOLATION) {
    PutCandidateAway();
    TellAfterWork(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_NOT_UEFI_BIOS));
    return ShowPage(CurrentPageRoot);
  }
  auto* driver = EFI_ERROR(loaded) ? nullptr : LocateProtocol<FlashDriverProtocol>();
  if (!driver || !driver->data || !CheckImageWithFlashDriver(image, *driver)) {
    PutCandidateAway();
    TellAfterWork(Text(STR_FLASH_BOX_TITLE), Text(STR_FLASH_NOT_PROPER_BIOS));
    return ShowPage(CurrentPageRoot);
  }
  CopyFileToUsb(download->FileName, image);
  const FlashDriverData& data = *driver->data;
  ShowImageInfo(data);
  const std::u16string information =
      Format(u"%s\n%s\n  Model: %a\n  Ver. %a%a\n  Date: %a", Text(STR_ONLINE_DOWNLOADED), Text(STR_FLASH_INFORMATION),
             data.model, data.versionMajor, data.versionMinor, data.date);
  if (!AskToFlash(Text(STR_FLASH_CONFIRM_UPDATE), information)) {
    PutCandidateAway();
    return ShowPage(CurrentPageRoot);
  }
  ShowPage(CurrentPageRoot);
  GetApplication().RunPaintPass();
  std::u16string message;
  if (!EFI_ERROR(FlashFirmwareImage(image, message))) {
    // A dial-up session is ended before the reset, so that the provider does not hold it until its echoes fail.
    TearDown();
    ResetAfterFlash();
  }
  PutCandidateAway();
  TellAfterWork(Text(STR_FLASH_FAILED), message);
  ShowPage(CurrentPageRoot);
}

// ---- Buttons

void ConnectAndCheck() {
  if (EFI_ERROR(InstallNetworkProtocols(Online.protocols))) return ShowNetworkError(NetworkError::kConnection);
  if (!EFI_ERROR(OnlineUpdateConnect())) CheckForNewFirmware();
}

void Choose(Connection connection) {
  if (Online.choice != connection) {
    // A first Enter marks the type and moves on to Next, so that the key visibly does something.
    Online.choice = connection;
    MarkConnectionChoice();
    RefreshItems(OnlineUpdatePage);
    if (ItemNode* next = OnlineUpdatePage.Find(kConnectionNext)) FocusItem(*next);
    return;
  }
  Online.choice = Connection::kNone;
  Online.ConnectionType = connection;
  switch (connection) {
    case Connection::kDhcp: return ConnectAndCheck();
    case Connection::kPppoe: return SetUpdateButtonFocus(kPppoePanel, kAccountBox);
    case Connection::kFixed: return SetUpdateButtonFocus(kFixedPanel, kOctets);
    case Connection::kNone: return;
  }
}

void ConnectTypeEnterKey() {
  if (Online.choice != Connection::kNone) {
    const Connection choice = Online.choice;
    Choose(choice);
  }
}

void CloseOnlineUpdatePage() { ShowPage(CurrentPageRoot); }

void CloseConnectionForm() {
  Online.panel = kConnectionPanel;
  ShowPage(CurrentPageRoot);
}

// OK takes what the boxes show, as Enter in each of them would, so that an edit still under way counts too. The
// password needs nothing: it is stored key by key.
void StoreEditsInProgress() {
  const bool pppoe = Online.ConnectionType == Connection::kPppoe;
  const ItemId first = pppoe ? ItemId{kAccountBox} : ItemId{kOctets};
  const size_t count = pppoe ? 1 : std::size(Online.octets);
  for (ItemId id = first; id < first + count; ++id) {
    if (ItemNode* box = OnlineUpdatePage.Find(id); box && box->widget) box->widget->HandleKey(BROWSER_ACTION_SELECT);
  }
}

void OnlineUpdateStaticForm() {
  StoreEditsInProgress();
  if (EFI_ERROR(InstallNetworkProtocols(Online.protocols))) return ShowNetworkError(NetworkError::kConnection);
  if (Online.ConnectionType == Connection::kPppoe) {
    if (!EFI_ERROR(OnlineUpdateConnect())) CheckForNewFirmware();
    return;
  }
  // Fixed addresses: the controllers that take a configuration of their own.
  const std::vector<EFI_HANDLE> nics = LocateHandles<EFI_IP4_CONFIG_PROTOCOL>();
  if (nics.empty()) {
    DebugPrint("Locate Handle Buffer support Ip4 Config = %r\n", EFI_NOT_FOUND);
    // Without a controller to configure, OK would otherwise do nothing that the user could see.
    return ShowNetworkError(NetworkError::kConnection);
  }
  EFI_STATUS status = OnlineUpdateConnect(nics[0]);
  if (EFI_ERROR(status) && nics.size() == 2) status = OnlineUpdateConnect(nics[1]);
  if (EFI_ERROR(status)) return ShowNetworkError(NetworkError::kConnection);
  CheckForNewFirmware();
}

// ---- The page

ItemStyle PanelAt(int32_t top, int32_t height) { return At(262, top, 500, height); }
ItemStyle Title() { return At(0, 0, 500, 30) + TextStyle(20); }
ItemStyle Prompt(int32_t y) { return At(0, y, 500, 24) + TextStyle(15, theme::kTextMuted); }
ItemStyle Label(int32_t x, int32_t y, int32_t width) { return At(x, y, width, 30) + TextStyle(15); }
ItemStyle Button(int32_t x, int32_t y) { return At(x, y, 130, 35) + DialogButtonStyle(); }

void BuildOnlineUpdatePage() {
  constexpr int32_t kTop = kDialogTop + 20, kHeight = 368;
  std::vector<ItemTemplateRow> rows = {
      {kConnectionPanel, kNoParent, WIDGET_PAGE, {}, PanelAt(kTop, kHeight)},
      {kConnectionTitle, kConnectionPanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_TITLE_CONNECTION}, Title()},
      {kConnectionPrompt, kConnectionPanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_SELECT_TYPE}, Prompt(38)},
      {kConnectionSeparator, kConnectionPanel, WIDGET_SEPARATOR, {}, At(0, 72, 500, 1)},
      {kDhcpButton, kConnectionPanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_DHCP, [] { Choose(Connection::kDhcp); }},
       ConnectionRowStyle(kConnectionRows[0].top, false)},
      {kPppoeButton, kConnectionPanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_PPPOE, [] { Choose(Connection::kPppoe); }},
       ConnectionRowStyle(kConnectionRows[1].top, false)},
      {kFixedButton, kConnectionPanel, WIDGET_BUTTON,
       ItemBinding{STR_ONLINE_FIXED_IP, [] { Choose(Connection::kFixed); }},
       ConnectionRowStyle(kConnectionRows[2].top, false)},
      {kConnectionNext, kConnectionPanel, WIDGET_BUTTON, ItemBinding{STR_FLASH_NEXT, ConnectTypeEnterKey},
       Button(220, 300)},
      {kConnectionCancel, kConnectionPanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_CANCEL, CloseOnlineUpdatePage},
       Button(370, 300)},

      {kPppoePanel, kNoParent, WIDGET_PAGE, {}, PanelAt(kTop, kHeight)},
      {kPppoeTitle, kPppoePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_PPPOE}, Title()},
      {kPppoePrompt, kPppoePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_PPPOE_PROMPT}, Prompt(38)},
      {kPppoeSeparator, kPppoePanel, WIDGET_SEPARATOR, {}, At(0, 72, 500, 1)},
      {kAccountLabel, kPppoePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_ACCOUNT}, Label(0, 100, 150)},
      {kAccountBox, kPppoePanel, WIDGET_EDIT_BOX, TextFieldBinding{.text = &Online.account, .maxLength = 256},
       At(160, 98, 340, 34) + EditBoxStyle(15)},
      {kPasswordLabel, kPppoePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_PASSWORD}, Label(0, 150, 150)},
      {kPasswordBox, kPppoePanel, WIDGET_EDIT_BOX,
       TextFieldBinding{.text = &Online.password, .maxLength = 256, .secret = true},
       At(160, 148, 340, 34) + EditBoxStyle(15)},
      {kPppoeBack, kPppoePanel, WIDGET_BUTTON,
       ItemBinding{STR_ONLINE_BACK, [] { SetUpdateButtonFocus(kConnectionPanel, kDhcpButton); }}, Button(220, 300)},
      {kPppoeOk, kPppoePanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_OK, OnlineUpdateStaticForm}, Button(370, 300)},

      {kFixedPanel, kNoParent, WIDGET_PAGE, {}, PanelAt(kTop, kHeight)},
      {kFixedTitle, kFixedPanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_FIXED_IP}, Title()},
      {kFixedPrompt, kFixedPanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_FIXED_PROMPT}, Prompt(38)},
      {kFixedSeparator, kFixedPanel, WIDGET_SEPARATOR, {}, At(0, 72, 500, 1)},
      {kFixedBack, kFixedPanel, WIDGET_BUTTON,
       ItemBinding{STR_ONLINE_BACK, [] { SetUpdateButtonFocus(kConnectionPanel, kDhcpButton); }}, Button(220, 300)},
      {kFixedOk, kFixedPanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_OK, OnlineUpdateStaticForm}, Button(370, 300)},

      {kFirmwarePanel, kNoParent, WIDGET_PAGE, {}, PanelAt(kTop, kHeight)},
      {kFirmwareTitle, kFirmwarePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_NOTE}, Title()},
      {kFirmwareLatest, kFirmwarePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_LATEST_FILE}, Label(0, 60, 500)},
      {kFirmwareName, kFirmwarePanel, WIDGET_TEXT, ItemBinding{}, Label(0, 92, 500) + TextStyle(17, theme::kAccent)},
      {kFirmwareQuestion, kFirmwarePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_DOWNLOAD_QUESTION},
       TextStyle(15) + Wrapped(0, 140, 500)},
      {kFirmwareDownloading, kFirmwarePanel, WIDGET_TEXT, ItemBinding{STR_ONLINE_DOWNLOADING},
       Label(0, 240, 500) + TextStyle(15, theme::kTextMuted)},
      {kFirmwareOk, kFirmwarePanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_OK, DownloadAndFlash}, Button(220, 300)},
      {kFirmwareCancel, kFirmwarePanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_CANCEL, CloseOnlineUpdatePage},
       Button(370, 300)},

      {kResultPanel, kNoParent, WIDGET_PAGE, {}, PanelAt(kTop, kHeight)},
      {kResultTitle, kResultPanel, WIDGET_TEXT, ItemBinding{}, Title()},
      {kResultMessage, kResultPanel, WIDGET_TEXT, ItemBinding{}, TextStyle(15) + Wrapped(0, 60, 500)},
      {kResultOk, kResultPanel, WIDGET_BUTTON, ItemBinding{STR_ONLINE_OK, CloseConnectionForm}, Button(370, 300)},
  };
  // Four lines of four octets, separated by dots. They come before the panel's buttons, since the keys move the focus
  // in the order that the items were made, and from the last box they go on to Back and OK.
  constexpr EFI_STRING_ID kLabels[] = {STR_ONLINE_IP_ADDRESS, STR_ONLINE_SUBNET_MASK, STR_ONLINE_GATEWAY,
                                       STR_ONLINE_DNS_SERVER};
  std::vector<ItemTemplateRow> octetRows;
  for (int line = 0; line < 4; ++line) {
    const int32_t y = 92 + line * 48;
    octetRows.push_back({static_cast<ItemId>(kFixedLabels + line), kFixedPanel, WIDGET_TEXT, ItemBinding{kLabels[line]},
                         Label(0, y + 2, 200)});
    for (int octet = 0; octet < 4; ++octet) {
      const size_t index = static_cast<size_t>(line * 4 + octet);
      const bool leading = octet == 0 && line != 1;
      octetRows.push_back({static_cast<ItemId>(kOctets + index), kFixedPanel, WIDGET_EDIT_BOX,
                           OctetBinding{.octet = &Online.octets[index], .leading = leading},
                           At(210 + octet * 72, y, 56, 34) + EditBoxStyle(15) + ItemStyle{{PROP_ADDRESS_FIELD, true}}});
      if (octet < 3)
        octetRows.push_back({static_cast<ItemId>(kDots + line * 3 + octet), kFixedPanel, WIDGET_TEXT,
                             ItemBinding{STR_ONLINE_DOT}, Label(268 + octet * 72, y + 2, 12)});
    }
  }
  const auto back = std::ranges::find_if(rows, [](const ItemTemplateRow& row) { return row.id == kFixedBack; });
  rows.insert(back, octetRows.begin(), octetRows.end());
  std::unique_ptr<ItemNode> page = BuildDialogFrame(CloseOnlineUpdatePage, kHeight + 40);
  for (const ItemTemplateRow& row : rows) {
    ItemNode* parent = row.parent == kNoParent ? page.get() : FindItemById(*page, row.parent);
    if (parent) AppendItem(*parent, row.type, row.binding, row.style, row.id);
  }
  OnlineUpdatePage = std::move(page);
}

}  // namespace

std::string IndexPath(bool factory) {
  std::string path = "/pub/BRIX/mb/idx";
  path += factory ? "/Z2/" : "/AM4/private/";
  path += settings::kUpdateIndexModel;
  path += ".idx";
  return path;
}

bool CheckNetworkStackEnabled() {
  uint32_t stackAttributes = 0, setupAttributes = 0;
  std::optional<Bytes> stack = ReadVariable(kNetworkStackVar, &stackAttributes);
  std::optional<Bytes> setup = ReadVariable(SetupVariable::kId, &setupAttributes);
  const bool stackOn = stack && !stack->empty() && (*stack)[0] == 1;
  const bool setupHolds = !setup || setup->size() <= kNetworkPolicy ||
                          !((*setup)[kNetworkPolicy] != kNetworkPolicyOn && (*setup)[kCsmChoice] == kCsmEnabled);
  if (stackOn && setupHolds) return true;
  if (!GetLumoFlashPrompts().ask(Text(STR_ONLINE_UPDATE_TITLE), Text(STR_ONLINE_ENABLE_NETWORK))) return false;
  // Only what could be read is written back, with its own size and attributes.
  if (stack && !stack->empty()) {
    (*stack)[0] = 1;
    WriteVariable(kNetworkStackVar, stackAttributes, *stack);
  }
  if (setup && setup->size() > kNetworkPolicy) {
    (*setup)[kNetworkPolicy] = kNetworkPolicyOn;
    WriteVariable(SetupVariable::kId, setupAttributes, *setup);
  }
  WriteVariableAs<uint8_t>({kEnterLumoUpdateName, kEnterLumoUpdateGuid}, kNonVolatileBootOnly, 1);
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  return false;
}

void OpenOnlineUpdate() {
  if (!CheckNetworkStackEnabled()) return;
  const auto flag = ReadVariableAs<uint8_t>(kFtmActiveFlag);
  Online.factory = flag && *flag != 1;
  Online.host = Online.factory ? settings::kFactoryUpdateServerHost : settings::kUpdateServerHost;
  // Every visit starts with empty login fields.
  ForgetLogin();
  BuildOnlineUpdatePage();
  ShowOnlyConnectionPanel();
  if (Online.connected) CheckForNewFirmware();
}
