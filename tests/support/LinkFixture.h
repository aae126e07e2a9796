#pragma once
// A program directory for radio-link tests: setting.ini with section setup (com, searchcom) and
// section ports naming the device behind each port number, and an empty tty class directory so
// that the machine's own serial devices never get a number. Restores the real directories when
// it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppPaths.h"
#include "platform/core/PortMap.h"
#include "platform/core/Profile.h"
#include "platform/core/ProgramDir.h"
#include "support/ScratchDir.h"

class LinkSettings {
public:
    explicit LinkSettings(int com = 1, bool search = false) {
        dir_.Write("setting.ini", "[setup]\ncom=" + std::to_string(com) +
                                      "\nsearchcom=" + (search ? "1" : "0") + "\n[ports]\n");
        std::filesystem::create_directory(dir_.File("sys-class-tty"));
        platform::SetTtyClassDirectory(dir_.File("sys-class-tty"));
        platform::SetProgramDirectoryOverride(dir_.path());
        SetupPaths();
    }
    ~LinkSettings() {
        platform::SetTtyClassDirectory("");
        platform::SetProgramDirectoryOverride("");
    }
    LinkSettings(const LinkSettings&) = delete;
    LinkSettings& operator=(const LinkSettings&) = delete;

    void MapPort(int port, const std::string& device) {
        ASSERT_TRUE(platform::WritePrivateProfileString("ports", "COM" + std::to_string(port),
                                                        device, SettingPath()));
    }
    void Set(const std::string& key, const std::string& value) {
        ASSERT_TRUE(platform::WritePrivateProfileString("setup", key, value, SettingPath()));
    }
    int Com() const { return platform::GetPrivateProfileInt("setup", "com", 1, SettingPath()); }

    std::string SettingPath() const { return dir_.File("setting.ini"); }
    const ScratchDir& Dir() const { return dir_; }

private:
    ScratchDir dir_;
};
