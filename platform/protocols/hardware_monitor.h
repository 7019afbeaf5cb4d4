// What the board's drivers tell about the processor, the memory and the hardware monitor.
#pragma once

#include "platform/uefi/types.h"

struct HardwareMonitorDataProtocol {
  static constexpr EFI_GUID kGuid = "C95F8BD2-6C07-488D-95D3-603597ACFABF"_guid;

  uint32_t processorClock;  // MHz
  uint32_t baseClock;       // tenths of a MHz
  uint32_t processorRatio;  // thousandths
  uint32_t memoryClock;     // MHz
  uint32_t memorySize;      // MB
};

enum class SensorId : uint16_t {
  kNone = 0,
  kProcessorTemperature = 2543,
  kBoardTemperature = 2545,
  kProcessorFan = 2547,
  kChassisFan1 = 2549,
  kChassisFan2 = 2551,
  kProcessorOptionalFan = 2553,
  kCoreVoltage = 2555,
  kRail3V3 = 2557,
  kRail5V = 2559,
  kRail12V = 2561,
};

struct HardwareMonitorReadProtocol {
  static constexpr EFI_GUID kGuid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

  int32_t (*ReadTemperature)(SensorId sensor);  // tenths of a degree Celsius
  int32_t (*ReadVoltage)(SensorId sensor);      // mV
  int32_t (*ReadFanSpeed)(SensorId sensor);     // RPM
};

// Each regulator installs one, under a GUID of its own.
struct VoltageReadingProtocol {
  static constexpr EFI_GUID kCore = "2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid;
  static constexpr EFI_GUID kSoc = "6AFC9097-9A43-4BDC-80BF-487167967DB8"_guid;
  static constexpr EFI_GUID kMemory = "6895BF48-92A7-4AAE-BDC8-7E8B1231C4FF"_guid;

  void (*Read)(uint64_t* millivolts);
};

struct ProcessorInfo {
  uint64_t reserved[2];
  const char* name;
};

struct ProcessorInfoProtocol {
  static constexpr EFI_GUID kGuid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

  // The record stays the driver's.
  EFI_STATUS (*GetInfo)(ProcessorInfoProtocol* self, size_t processor, const ProcessorInfo** info);
};

struct DimmInfo {
  char16_t text[52];
  uint64_t size;   // MB
  uint64_t speed;  // MHz
};
static_assert(offsetof(DimmInfo, size) == 104 && offsetof(DimmInfo, speed) == 112);

struct DimmInfoProtocol {
  static constexpr EFI_GUID kGuid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;

  // Fails for an empty slot.
  EFI_STATUS (*GetModule)(size_t slot, DimmInfo* module);
};

struct BoardRegisterProtocol {
  static constexpr EFI_GUID kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;
  // The low four bits are the processor's type code.
  static constexpr uint32_t kStrapRegister = 0x83B0;

  void* reserved;
  EFI_STATUS (*Read)(BoardRegisterProtocol* self, uint32_t address, uint8_t* value);
};

struct ChipsetPortConfig {
  static constexpr uint8_t kNoRootPort = 0xFF;

  uint8_t reserved[29];
  // Where the chipset hangs: functions 1 to 5 of device 2 on bus 0, then functions 1 to 7 of device 1.
  uint8_t rootPort;
};

struct ChipsetPortConfigProtocol {
  static constexpr EFI_GUID kGuid = "DB4A79AC-5BBB-4625-A69E-FEBF9D6D95EB"_guid;

  void* reserved[3];
  const ChipsetPortConfig* config;
};
