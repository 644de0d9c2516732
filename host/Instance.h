// An effect instance as the simulated host keeps it.
#pragma once

#include "AE_Effect.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vmhost {

class Host;

// One effect instance: its parameters, its sequence data and what the host
// keeps of it.
class Instance {
  public:
    Instance(Host& host, int id) : host_(host), id_(id) {}
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Host& Owner() const { return host_; }
    int Id() const { return id_; }
    PF_ProgPtr EffectRef() { return reinterpret_cast<PF_ProgPtr>(this); }
    static Instance* FromRef(PF_ProgPtr ref) { return reinterpret_cast<Instance*>(ref); }

    // The host's own state of the instance, written as commands and callbacks
    // run; tests read it, and may swap the sequence data for a command as a
    // host would.
    PF_Handle sequence_data = nullptr;
    // PF_UpdateParamUI: each index's record as the host took it over.
    std::map<PF_ParamIndex, PF_ParamDef> ui_updates;
    // AEGP_SetDynamicStreamFlag with AEGP_DynStreamFlag_HIDDEN, per stream index.
    std::map<PF_ParamIndex, bool> stream_hidden;

    // Definitions as added (index 0 is the input layer) and current values.
    const std::vector<PF_ParamDef>& Definitions() const { return defs_; }
    PF_ParamDef Value(PF_ParamIndex index) const;
    void SetPopup(PF_ParamIndex index, A_long value);
    void SetFloat(PF_ParamIndex index, double value);
    void SetAngle(PF_ParamIndex index, PF_Fixed value);
    void SetColor(PF_ParamIndex index, PF_Pixel value);
    void SetValue(PF_ParamIndex index, const PF_ParamDef& value);
    // A keyframe: at exactly this time the parameter has this value instead.
    void SetValueAt(PF_ParamIndex index, A_long time, const PF_ParamDef& value);

    // Accounts.
    long OutstandingCheckouts() const { return checkouts_.load(); }
    long BadCheckins() const { return bad_checkins_.load(); }

    // Host side of the callbacks.
    PF_Err AddParam(const PF_ParamDef& def);
    PF_Err Checkout(PF_ParamIndex index, A_long time, PF_ParamDef* def);
    PF_Err Checkin(PF_ParamDef* def);
    void ClearParams();

  private:
    Host& host_;
    int id_;
    mutable std::mutex mutex_;
    std::vector<PF_ParamDef> defs_;
    std::vector<PF_ParamDef> values_;
    std::map<std::pair<PF_ParamIndex, A_long>, PF_ParamDef> keyframes_;
    std::deque<std::string> texts_; // copies of choice texts the records point at
    std::atomic<long> checkouts_{0};
    std::atomic<long> bad_checkins_{0};
};

} // namespace vmhost
