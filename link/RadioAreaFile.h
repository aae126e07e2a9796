#pragma once
// A radio's memory (the radio area) to and from data files, through the application's own
// document: what the command line reads from a radio, and what the simulated radio holds.
#include <cstdint>
#include <string>
#include <vector>

// The radio area of a new document: every channel empty, the factory defaults and the band
// code of the settings file's model entry 2.
std::vector<std::uint8_t> FactoryRadioArea();

// The radio area of a data file. False when the file cannot be read or is not a data file, or
// is too short to hold a whole radio area; `error` then says which.
bool LoadRadioArea(const std::string& path, std::vector<std::uint8_t>& area, std::string& error);

// Saves a data file whose radio area is `area` and whose other bytes are those of a new
// document. The file is replaced atomically. False (with `error`) when it cannot be written.
bool SaveRadioArea(const std::string& path, const std::vector<std::uint8_t>& area,
                   std::string& error);
