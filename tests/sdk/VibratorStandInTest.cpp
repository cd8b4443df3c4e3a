#include "sdk/VibratorStandIn.h"

#include "../TempDir.h"
#include "engine/core/Engine.h"
#include "engine/haptics/RecordingVibrator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace gyrix;

// Every pulse, the quiet wait before it and a cancel (with what it cut) go
// to haptics.jsonl, and on to the motor.
TEST(VibratorStandIn, RecordsEachPulseWaitAndCancelAndDrivesTheMotor) {
    test::TempDir dir("vibrator");
    Engine engine;
    engine.app().dataDir = dir.path();
    auto motor = std::make_unique<RecordingVibrator>(engine.time());
    RecordingVibrator& felt = *motor;
    VibratorStandIn vibrator(engine, std::move(motor));
    vibrator.vibrate(100);
    engine.frame(1.0f);
    vibrator.vibrate(2000); // 0.9 s after the first pulse ended
    engine.frame(0.5f);
    vibrator.cancel(); // 1.5 s of it left
    engine.frame(0.5f);
    vibrator.vibrate(250); // right away: no wait before it

    std::vector<std::string> ops;
    std::ifstream file(dir / "haptics.jsonl");
    for (std::string line; std::getline(file, line);) {
        auto record = nlohmann::json::parse(line);
        EXPECT_TRUE(record.contains("time"));
        std::string op = record["op"];
        if (op == "pulse") op += " " + std::to_string(record["milliseconds"].get<int>());
        if (op == "wait") op += " " + std::to_string(record["seconds"].get<double>()).substr(0, 3);
        if (op == "cancel")
            op += " " + std::to_string(record["cutMilliseconds"].get<double>()).substr(0, 4);
        ops.push_back(op);
    }
    EXPECT_EQ(ops, (std::vector<std::string>{"pulse 100", "wait 0.9", "pulse 2000", "cancel 1500",
                                             "wait 0.5", "pulse 250"}));
    EXPECT_EQ(felt.calls().size(), 4u);
}
