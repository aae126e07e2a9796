// Port numbers to devices: the settings file's own names first, then the serial devices of the
// tty class directory on the numbers left free.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/PortMap.h"
#include "support/ScratchDir.h"

namespace {

class PortMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_.File("tty");
        std::filesystem::create_directory(root_);
        platform::SetTtyClassDirectory(root_);
    }
    void TearDown() override { platform::SetTtyClassDirectory(""); }

    // A tty class entry; `type` is written only for entries that have one.
    void AddTty(const std::string& name, const char* type = nullptr) {
        std::filesystem::create_directory(root_ + "/" + name);
        if (type != nullptr) std::ofstream(root_ + "/" + name + "/type") << type << "\n";
    }

    ScratchDir dir_;
    std::string root_;
};

TEST_F(PortMapTest, FindsUsbAdaptersThenRealUartsInNumericOrder) {
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "tty12", "console",
                             "ptmx", "ttyUSBx"})
        AddTty(name);
    AddTty("ttyS10", "4");
    AddTty("ttyS0", "4");
    AddTty("ttyS1", "0");   // a placeholder without a UART
    AddTty("ttyS2");        // no type: cannot tell, so not offered
    EXPECT_EQ(platform::FindSerialDevices(),
              (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0",
                                        "/dev/ttyS0", "/dev/ttyS10"}));
}

TEST_F(PortMapTest, SettingsNamesComeFirstAndFreeNumbersTakeTheDevices) {
    AddTty("ttyUSB0");
    AddTty("ttyUSB1");
    AddTty("ttyS0", "4");
    const std::string settings = dir_.Write(
        "setting.ini",
        "[setup]\ncom=2\n[Ports]\n com2 = /dev/serial/by-id/usb-cable\nCOM12=\"/tmp/sim link\"\n"
        "COM4=\n");
    const struct {
        int port;
        const char* device;
    } cases[] = {
        {1, "/dev/ttyUSB0"},
        {2, "/dev/serial/by-id/usb-cable"},
        {3, "/dev/ttyUSB1"},
        {4, "/dev/ttyS0"},  // an empty entry leaves the number free
        {5, ""},
        {12, "/tmp/sim link"},
        {0, ""},
        {-1, ""},
        {256, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PortDevicePath(c.port, settings), c.device) << "COM" << c.port;
}

TEST_F(PortMapTest, WithoutSettingsFileOrDevicesNoNumberHasADevice) {
    EXPECT_EQ(platform::PortDevicePath(1, dir_.File("missing.ini")), "");
    AddTty("ttyACM3");
    EXPECT_EQ(platform::PortDevicePath(1, dir_.File("missing.ini")), "/dev/ttyACM3");
    EXPECT_EQ(platform::PortDevicePath(255, dir_.File("missing.ini")), "");
}

}  // namespace
