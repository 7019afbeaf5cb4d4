// The boot-priority page, the boot-menu page and the boot-menu popup.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/binding/item_node.h"

enum class BootDeviceKind : uint16_t { kFloppy = 1, kHardDisk = 2, kOptical = 3, kUsb = 5 };

extern ItemTree BootPriorityPageRoot;
extern ItemTree BootMenuPageRoot;

BootDeviceKind GetBootOptionDeviceKind(uint16_t optionNumber);
// An icon of 24 x 24.
uint16_t GetBootDevicePicture(BootDeviceKind kind);

// Puts the dragged options into the places that they held in `order`, so that entries the user never saw stay where
// they are and none is lost.
std::vector<uint16_t> MergeBootOrder(std::span<const uint16_t> order, std::span<const uint16_t> dragged);

void BuildBootPriorityPage();
// Writes the order of the boot-priority page, if the user changed it.
void SaveBootPriorityOrder();
void BuildBootMenuPage();

void OpenBootMenuPopup();
// F8: the popup, on the dashboard of a board that offers it.
void BootMenuKey();
