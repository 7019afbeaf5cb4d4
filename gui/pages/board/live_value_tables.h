// Where the present value of each overclocking question is found, by the token of the question's prompt.
#pragma once

#include "platform/protocols/hardware_monitor.h"

struct TimingField {
  uint16_t token;
  uint32_t offset;
  uint32_t mask;
  uint32_t shift = 0;
  // For the registers that hold both channels' values.
  uint32_t extraShiftOfChannelB = 0;
};

// The DRAM controller of family 15h: its registers, and those behind its index and data pair.
inline constexpr TimingField DctTimingFieldTable[] = {
    {2053, 0x200, 0x1F, 0},    {2055, 0x200, 0x1F, 8},   {2057, 0x200, 0x1F, 16},     {2059, 0x200, 0x3F, 24},
    {2121, 0x094, 0x1, 20},    {2061, 0x204, 0x7F, 0},   {2160, 0x204, 0xF, 24},      {2162, 0x204, 0xF, 8},
    {2168, 0x204, 0xF, 12},    {2063, 0x20C, 0xF, 8},    {2170, 0x20C, 0xF, 12},      {2158, 0x20C, 0x1F, 0},
    {2164, 0x22C, 0x1F, 0},    {2166, 0x204, 0x3F, 16},  {2065, 0x2A0, 0x7FF, 0, 16}, {2180, 0x218, 0x3, 30},
    {2182, 0x218, 0xF, 24},    {2184, 0x218, 0xF, 16},   {2186, 0x218, 0xF, 8},       {2188, 0x218, 0xF, 0},
    {2190, 0x21C, 0xF, 28},    {2192, 0x21C, 0xF, 24},   {2194, 0x21C, 0x1F, 16},     {2196, 0x21C, 0x1F, 8},
    {2223, 0x214, 0xF, 16},    {2225, 0x214, 0xF, 8},    {2227, 0x214, 0xF, 0},       {2229, 0x20C, 0x7FF, 20},
    {2221, 0x094, 0x1, 15},    {2231, 0x208, 0x3FF, 20}, {2233, 0x208, 0xFFFF, 0},    {2235, 0x220, 0x3F, 8},
    {2237, 0x220, 0xF, 0},     {2239, 0x224, 0xFF, 24},  {2241, 0x224, 0xF, 8},       {2243, 0x224, 0x1F, 0},
    {2245, 0x228, 0xFF, 0, 8}, {2249, 0x22C, 0xFF, 24},
};
inline constexpr TimingField DctExtraFieldTable[] = {
    {2123, 0x3041, 0x3F},  {2124, 0x209041, 0x3F}, {2125, 0x4041, 0x3F}, {2126, 0x102041, 0x3F},
    {2127, 0x10041, 0x7F}, {2128, 0x18041, 0x7F},  {2129, 0x1B04D, 0xF},
};

// The unified memory controller of family 17h.
inline constexpr TimingField UmcTimingFieldTable[] = {
    {2053, 0x204, 0x3F, 0},  {2057, 0x208, 0x3F, 16}, {2059, 0x204, 0x7F, 8},   {2198, 0x204, 0x3F, 16},
    {2200, 0x204, 0x3F, 24}, {2168, 0x20C, 0x1F, 8},  {2162, 0x20C, 0x1F, 0},   {2251, 0x208, 0xFF, 0},
    {2253, 0x20C, 0x1F, 0},  {2255, 0x20C, 0x1F, 8},  {2257, 0x210, 0x7F, 0},   {2259, 0x214, 0x1F, 8},
    {2261, 0x214, 0x7F, 16}, {2263, 0x218, 0x7F, 0},  {2265, 0x21C, 0xFFF, 20}, {2267, 0x220, 0xF, 24},
    {2269, 0x224, 0xF, 24},  {2271, 0x260, 0x7FF, 0}, {2273, 0x260, 0x7FF, 11}, {2275, 0x260, 0x3FF, 22},
    {2277, 0x214, 0x3F, 0},  {2279, 0x20C, 0x1F, 24}, {2281, 0x228, 0x1F, 8},   {2283, 0x228, 0xF, 0},
    {2285, 0x224, 0xF, 16},  {2287, 0x224, 0xF, 8},   {2289, 0x224, 0xF, 0},    {2291, 0x220, 0xF, 16},
    {2293, 0x220, 0xF, 8},   {2295, 0x220, 0xF, 0},   {2297, 0x254, 0x1F, 24},
};

struct LiveVoltage {
  uint16_t token;
  EFI_GUID regulator;
};

inline constexpr LiveVoltage LiveVoltageTable[] = {
    {1876, VoltageReadingProtocol::kCore},
    {1902, VoltageReadingProtocol::kSoc},
    {1984, VoltageReadingProtocol::kMemory},
    {1987, "D9E31335-3EAE-43A0-927D-353E730E9C02"_guid},
    {1990, "7A820971-026C-4413-8509-D128274A2B7B"_guid},
    {1993, "100B7135-7E0D-4F78-A011-5CBD6839E92A"_guid},
    {1997, "9655D846-8F47-4C1C-BC18-97C1837393AE"_guid},
    {2005, "BA096440-09FB-4703-A9FB-10EF9CA40778"_guid},
    {2007, "B5C460EC-F065-4B46-A46C-57A579B0BDA3"_guid},
};
