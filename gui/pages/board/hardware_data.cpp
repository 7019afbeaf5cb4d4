#include "gui/pages/board/hardware_data.h"

#include "gui/pages/board/fan_data.h"
#include "platform/base/protocol.h"
#include "platform/protocols/setup_helper.h"

void InitHardwareData() {
  if (!LocateProtocol<BrixSetupHelperProtocol>()) return;
  LoadFanData();
  ScanStoragePorts();
  // A monitor may measure these on the first request.
  GetSensorValue(HardwareMonitorSensor::kBaseClock);
  GetSensorValue(HardwareMonitorSensor::kProcessorRatio);
}
