// A whole lifecycle of one module in one host, as the fault sweep replays it:
// global setup, parameter setup, sequence setup, the parameter-UI commands,
// a frame at each depth, about, sequence and global setdown.
#pragma once

#include "HostTest.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vmtest {

struct SweepModule {
    std::string name;
    std::function<void(vmhost::Instance&)> settings; // parameter values for the frames
    bool ui_commands;                                // whether it handles commands 13 and 14
    // Failed host calls after which a stage still succeeds, on purpose, beyond
    // those every module tolerates: "stage: call (error)" or "stage: call (NULL)".
    std::set<std::string> tolerated;
};

// What one lifecycle produced: each command's result and each frame.
struct LifecycleRun {
    PF_Err global_setup = 0, params_setup = 0, sequence_setup = 0, about = 0;
    PF_Err user_changed = 0, update_ui = 0, sequence_setdown = 0, global_setdown = 0;
    bool global_data_created = false;   // a handle of GlobalData's size was handed over
    bool sequence_data_created = false; // a block of the effect's size was handed over
    bool params_declared = false;       // parameters were added and num_params reported
    std::vector<PF_Err> render_results;
    std::vector<std::unique_ptr<vmhost::World>> frames;
    PF_Handle global_handle = nullptr; // as global setdown found it
    // Each stage's name, its result and the count of faultable host calls when it ended.
    struct Stage {
        std::string name;
        PF_Err result;
        long calls_at_end;
    };
    std::vector<Stage> stages;
};

// The pixel formats one application renders.
std::vector<A_u_long> FrameFormats(vmhost::App app);

// Runs the lifecycle on the host with a new instance.
LifecycleRun RunLifecycle(vmhost::Host& host, const SweepModule& module);

} // namespace vmtest
