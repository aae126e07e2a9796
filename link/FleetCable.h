#pragma once
// The cables of a fleet run: every USB-serial adapter the machine has (the port search's device
// scan, ttyUSB* and ttyACM* only), named by the /dev/serial/by-id link that points to it when
// udev made one, so the user sees "usb-Prolific_..._port0" instead of "ttyUSB3"; and device
// paths given by the user. Nothing is opened here.
#include <string>
#include <vector>

constexpr char kSerialByIdFolder[] = "/dev/serial/by-id";

struct FleetCable {
    std::string device;  // the path the station opens (a link is fine: the open follows it)
    std::string name;    // what the user sees: the link's file name, else the path
    // The device behind the path with every link resolved: a by-id link and its /dev node are
    // the same cable. The path itself when it cannot be resolved (nothing there yet).
    std::string key;
};

// The cable for a device path or link. Its name is the file name of the entry of `linkFolder`
// that resolves to the same device (the path's own file name when the path lies in
// `linkFolder`), else the path as given.
FleetCable CableForPath(const std::string& path, const std::string& linkFolder = kSerialByIdFolder);

// Every cable the machine has now: each entry of `linkFolder` that leads to a character device
// (by-id links, or a simulator's links in a folder given with --watch), then each USB-serial
// device of the scan that no such entry leads to. In that order, each cable once, by name.
std::vector<FleetCable> FindCables(const std::string& linkFolder = kSerialByIdFolder);
