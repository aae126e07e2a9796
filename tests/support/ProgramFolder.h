#pragma once
// A throw-away program directory: setting.ini with the ModelInfo section a test gives, and a
// small english.lang with the texts the radio data and its printouts use. While it lives, the
// program directory and the paths of app/AppPaths.h point into it.
#include <gtest/gtest.h>
#include <string>

#include "app/AppPaths.h"
#include "platform/core/ProgramDir.h"
#include "support/ScratchDir.h"

namespace testdata {

// Four band variants: 400-470, 136-174, 400-480 (entry 2, the new-document band), 450-520.
inline const std::string kFourModels =
    "data0=00400047\nFreq0=400-470 MHz\n"
    "data1=60134017\nFreq1=136-174 MHz\n"
    "data2=00400048\nFreq2=400-480 MHz\n"
    "data3=00450052\nFreq3=450-520 MHz\n";

inline const std::string kEnglish =
    "[String]\n"
    "IDS_OFF=OFF\n"
    "IDS_YES=Yes\n"
    "IDS_NO=No\n"
    "IDS_WIDE=Wide\n"
    "IDS_NARROW=Narrow\n"
    "IDS_HIGH=High\n"
    "IDS_LOW=Low\n"
    "IDS_PROMPT=Prompt\n"
    "IDS_CONFIRM=Confirm\n"
    "IDS_WARN_CLEAR=Clear all data?\n"
    "IDS_WARN_SAVE=Overwrite the file \n"
    "IDS_WARN_LOAD=Not a data file.\n"
    "[Resource]\n"
    "1021=Band\n1023=Beep\n1024=Battery save\n1025=Voice\n1027=VOX\n1028=Voice function\n"
    "1029=Scan function\n1030=FM radio\n1031=Squelch\n1033=Key 1\n1035=Time limit\n"
    "1039=DTMF\n1041=VOX level\n1043=Key 2\n1045=FM frequency\n1047=Scan mode\n"
    "[ChText]\n"
    "IDS_ChText0=CH\nIDS_ChText1=RX\nIDS_ChText2=RX Tone\nIDS_ChText3=TX\n"
    "IDS_ChText4=TX Tone\nIDS_ChText5=Opt5\nIDS_ChText6=Band\nIDS_ChText7=Power\n"
    "IDS_ChText8=Opt8\nIDS_ChText9=Opt9\nIDS_ChText10=Opt10\n"
    "[VoiceAnnunciation]\n0=Voice off\n1=Voice on\n"
    "[MonitorKey]\n0=Monitor\n1=Scan\n2=Alarm\n3=Torch\n"
    "[ScanMode]\n0=Time\n1=Carrier\n";

}  // namespace testdata

class ProgramFolder : public ScratchDir {
public:
    // modelInfo: the lines of section ModelInfo; withSection false leaves the section out.
    explicit ProgramFolder(const std::string& modelInfo = testdata::kFourModels,
                           bool withSection = true,
                           const std::string& language = testdata::kEnglish) {
        std::string ini = "[setup]\nlanguage=english\n";
        if (withSection) ini += "[ModelInfo]\n" + modelInfo;
        Write("setting.ini", ini);
        Write("english.lang", language);
        platform::SetProgramDirectoryOverride(path());
        EXPECT_TRUE(SetupPaths());
    }
    ~ProgramFolder() { platform::SetProgramDirectoryOverride(""); }
};
