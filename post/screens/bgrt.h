// The ACPI table through which the operating system can go on showing our logo.
#pragma once

#include "gfx/geometry.h"
#include "platform/uefi/acpi.h"

// Null while no table is installed.
inline EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE* BgrtTable = nullptr;
inline size_t BgrtTableKey = 0;

// Publishes what the screen shows in an area.
void InstallBgrtTable(const gfx::Rect& area, bool displayed);
void ClearBootLogoDisplayedStatus();
void RemoveBgrtTable();
