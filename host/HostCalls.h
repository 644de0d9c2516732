// The calls a module makes to the host: each is logged by name (with its
// detail, such as a suite's name and version), and any of them can be made to
// fail with an error code or a NULL result, on its Nth call or on every call;
// or the Nth host call overall can be made to fail. Tests read it as
// host.Calls().Entries(), host.Calls().Fail("host_new_handle", ...).
#pragma once

#include "AE_Effect.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vmhost {

struct FaultRule {
    long on_call = 0;                             // 0: every call; N: only the Nth (1-based)
    PF_Err code = PF_Err_INTERNAL_STRUCT_DAMAGED; // the error a failing call reports
    bool null_result = false;                     // report success but hand back nothing
};

// What a host function does on this call.
struct Fault {
    bool active = false;
    PF_Err code = PF_Err_NONE;
    bool null_result = false;
    explicit operator bool() const { return active; }
};

class HostCalls {
  public:
    // ---------------------------------------------------------- the host's side
    // Logs the call and says whether it fails. name is the SDK function name;
    // detail (suite name and version, parameter index) is logged after a space.
    Fault Enter(const std::string& name, const std::string& detail = {});
    // Logs a call that cannot fail (a release, a disposal).
    void Note(const std::string& name, const std::string& detail = {});

    // ---------------------------------------------------------- the faults planned
    void Fail(const std::string& name, FaultRule rule = {});
    void FailNthCall(long n, FaultRule rule = {}); // n counts Enter() calls, 1-based
    void ClearFaults();                            // the log stays

    // ---------------------------------------------------------- the log
    std::vector<std::string> Entries() const;
    long Count(const std::string& entry) const; // log entries equal to entry
    long FaultableCount() const;
    std::vector<std::string> FaultableEntries() const; // the calls that could have failed, in order
    void ClearLog();                                   // also restarts the counts the faults go by

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    std::vector<std::string> faultable_;
    std::map<std::string, FaultRule> rules_;
    std::map<std::string, long> entry_counts_;
    std::map<std::string, long> name_counts_;
    long calls_ = 0;
    long nth_ = 0;
    FaultRule nth_rule_;
};

} // namespace vmhost
