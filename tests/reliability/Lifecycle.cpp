/*
 * Drives one module through a complete lifecycle on a simulated host and records each command's
 * result, each rendered frame and how many faultable host calls had been made when each stage
 * ended. RunLifecycle issues the commands in a fixed order and does not stop when one fails, so
 * later stages still run after an earlier failure. The per-stage call counts let a caller map the
 * n-th faultable call back to the stage that made it.
 */
#include "Lifecycle.h"

namespace vmtest {

using namespace vmhost;

std::vector<A_u_long> FrameFormats(App app)
{
    if (app == App::Premiere)
        return {PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f,
                PrPixelFormat_BGRA_4444_32f_Linear};
    return {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64, PF_PixelFormat_ARGB128};
}

LifecycleRun RunLifecycle(Host& host, const SweepModule& module)
{
    LifecycleRun run;
    // calls_at_end is cumulative. Stage i therefore covers the calls after stage i-1's count, up
    // to and including its own.
    auto stage = [&](const char* name, PF_Err result) {
        run.stages.push_back({name, result, host.Calls().FaultableCount()});
    };
    run.global_setup = host.GlobalSetup();
    stage("global setup", run.global_setup);
    run.global_data_created =
        host.GlobalData() != nullptr && host.Memory().Size(host.GlobalData()) == 24;

    Instance& instance = host.NewInstance();
    PF_OutData params_out{};
    run.params_setup = host.ParamsSetup(instance, &params_out);
    // At least two parameters must be declared, and the reported num_params must match what the
    // instance actually holds.
    run.params_declared =
        params_out.num_params > 1 && size_t(params_out.num_params) == instance.Definitions().size();
    // Settings are applied only when the parameters exist to receive them.
    if (run.params_setup == PF_Err_NONE && module.settings) module.settings(instance);
    stage("params setup", run.params_setup);

    run.sequence_setup = host.SequenceSetup(instance);
    run.sequence_data_created =
        instance.sequence_data != nullptr && host.Memory().Alive(instance.sequence_data);
    stage("sequence setup", run.sequence_setup);

    if (module.ui_commands) {
        run.user_changed = host.UserChangedParam(instance, 2);
        run.update_ui = host.UpdateParamsUI(instance);
    }
    // Reports the user-changed result if it failed, otherwise the update result. When the module
    // takes no UI commands, both stay 0.
    stage("parameter UI", run.user_changed ? run.user_changed : run.update_ui);

    for (A_u_long format : FrameFormats(host.Application())) {
        World input(format, 7, 5);
        FillInput(input);
        auto output = std::make_unique<World>(format, 7, 5);
        // Filling the output with 0xEE leaves a visible mark wherever the render wrote nothing.
        output->Fill(0xEE);
        run.render_results.push_back(host.RenderFrame(instance, input, *output));
        run.frames.push_back(std::move(output));
        stage("render", run.render_results.back());
    }

    run.about = host.About(nullptr);
    stage("about", run.about);
    run.sequence_setdown = host.SequenceSetdown(instance);
    stage("sequence setdown", run.sequence_setdown);
    // Read before setdown so the caller can still check afterwards whether that handle is alive.
    run.global_handle = host.GlobalData();
    run.global_setdown = host.GlobalSetdown();
    stage("global setdown", run.global_setdown);
    return run;
}

} // namespace vmtest
