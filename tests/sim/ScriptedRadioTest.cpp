// The scripted radio that the transfer fuzzing stands on: with no script it is a working radio,
// and each kind of step reaches the PC side as the fault it stands for.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/ComPort.h"
#include "link/TransferProc.h"
#include "sim/ScriptedRadio.h"
#include "support/LinkFixture.h"
#include "support/TransferRunner.h"

namespace {

ScriptStep Step(ScriptStep::Kind kind, std::vector<std::uint8_t> bytes = {}, int count = 0) {
    ScriptStep s;
    s.kind = kind;
    s.bytes = std::move(bytes);
    s.count = count;
    return s;
}

// Connect acknowledgement, identification and the byte after the PC's acknowledgement.
std::vector<ScriptStep> Connected(std::vector<ScriptStep> then) {
    std::vector<ScriptStep> steps(3, Step(ScriptStep::Answer));
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

TEST(ScriptedRadio, StepsReachThePcAsTheirFaults) {
    struct Case {
        const char* name;
        bool isRead;
        std::vector<ScriptStep> script;
        int status;
    };
    const ScriptStep silence = Step(ScriptStep::Silence);
    const Case cases[] = {
        {"no script: a working radio", true, {}, XS_READ_DONE},
        // The radio believes its answers went out: a second connect request starts with the
        // identify byte, so every attempt takes two steps.
        {"silent at every connect request", true, std::vector<ScriptStep>(20, silence),
         XS_PORT_ERROR},
        {"identification cut to 5 bytes", true,
         {Step(ScriptStep::Answer), Step(ScriptStep::Truncate, {}, 5)}, XS_TYPE_ERROR},
        {"no identification", false, {Step(ScriptStep::Answer), silence}, XS_PORT_ERROR},
        {"first block refused three times", false,
         Connected(std::vector<ScriptStep>(3, Step(ScriptStep::Replace, {0x15}))), XS_WRITE_FAILED},
        {"first read reply one byte short, three times", true,
         Connected(std::vector<ScriptStep>(3, Step(ScriptStep::Truncate, {}, 11))), XS_READ_FAILED},
        {"hang-up after the identification", true, Connected({Step(ScriptStep::HangUp)}),
         XS_READ_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkSettings settings;
        ScriptedRadio radio(c.script);
        std::string error;
        ASSERT_TRUE(radio.Open(&error)) << error;
        std::vector<std::uint8_t> memory(kRadioAreaSize);
        for (std::size_t a = 0; a < memory.size(); ++a) memory[a] = static_cast<std::uint8_t>(a * 13);
        radio.SetMemory(memory.data(), memory.size());
        ASSERT_TRUE(radio.Start());
        settings.MapPort(1, radio.DevicePath());

        CComPort port;
        TransferRunner run(port, settings.SettingPath(), c.isRead);
        run.Run({}, 20000);
        EXPECT_EQ(run.FinalStatus(), c.status);
        if (c.status == XS_READ_DONE) {
            EXPECT_TRUE(std::equal(memory.begin(), memory.end(), run.image.begin()));
        }
        port.Close();
        radio.Stop();
    }
}

}  // namespace
