#include "platform/hardware/hardware.h"

#include "platform/base/protocol.h"
#include "platform/hardware/machine.h"

namespace {

template <typename Access>
bool OfferToBoard(Access access) {
  for (EFI_HANDLE handle : LocateHandles<HardwareOverrideProtocol>()) {
    if (access(HandleProtocol<HardwareOverrideProtocol>(handle))) return true;
  }
  return false;
}

template <typename T>
T Read(HardwareSpace space, uint64_t address) {
  uint64_t value = 0;
  const bool answered =
      OfferToBoard([&](auto* board) { return board->Read(board, space, address, sizeof(T), &value); });
  return static_cast<T>(answered ? value : machine::Read(space, address, sizeof(T)));
}

template <typename T>
void Write(HardwareSpace space, uint64_t address, T value) {
  if (OfferToBoard([&](auto* board) { return board->Write(board, space, address, sizeof(T), value); })) return;
  machine::Write(space, address, sizeof(T), value);
}

}  // namespace

uint8_t IoRead8(uint16_t port) { return Read<uint8_t>(HardwareSpace::Port, port); }
void IoWrite8(uint16_t port, uint8_t value) { Write(HardwareSpace::Port, port, value); }

uint8_t MmioRead8(uint64_t address) { return Read<uint8_t>(HardwareSpace::Memory, address); }
uint16_t MmioRead16(uint64_t address) { return Read<uint16_t>(HardwareSpace::Memory, address); }
uint32_t MmioRead32(uint64_t address) { return Read<uint32_t>(HardwareSpace::Memory, address); }
void MmioWrite32(uint64_t address, uint32_t value) { Write(HardwareSpace::Memory, address, value); }

uint64_t ReadMsr(uint32_t index) { return Read<uint64_t>(HardwareSpace::Msr, index); }
void WriteMsr(uint32_t index, uint64_t value) { Write(HardwareSpace::Msr, index, value); }

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidResult result{};
  const bool answered = OfferToBoard([&](auto* board) { return board->Cpuid(board, leaf, subleaf, &result); });
  return answered ? result : machine::Cpuid(leaf, subleaf);
}

uint64_t ReadTimeStampCounter() { return machine::ReadTimeStampCounter(); }

void HaltProcessor() { machine::Halt(); }
