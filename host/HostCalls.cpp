/*
 * Records each host call and decides whether it fails. Enter logs the call to both the full log
 * and the faultable list, bumps the counts that fault rules go by, and picks a rule. Note only
 * logs. Plans come from Fail, keyed by call, and FailNthCall, counted over all Enter calls. All
 * state is shared under one mutex.
 */
#include "HostCalls.h"

#include <algorithm>

namespace vmhost {

Fault HostCalls::Enter(const std::string& name, const std::string& detail)
{
    const std::string entry = detail.empty() ? name : name + " " + detail;
    std::lock_guard lock(mutex_);
    log_.push_back(entry);
    faultable_.push_back(entry);
    ++calls_;
    const long entry_count = ++entry_counts_[entry];
    // Counts are kept per entry string. The bare name gets its own count only when a detail is
    // present, so for a detail-less call the entry's count serves as the name's.
    const long name_count = entry == name ? entry_count : ++name_counts_[name];
    const FaultRule* rule = nullptr;
    // The overall Nth-call rule wins over any named rule. calls_ already includes this call, so
    // n=3 fails the third Enter since FailNthCall or ClearLog.
    if (nth_ && calls_ == nth_) rule = &nth_rule_;
    // A rule may name the call with its detail ("AcquireSuite PF Handle Suite 2")
    // or without it ("checkout_param"); each counts its own calls.
    const auto matches = [&](const std::string& key, long count) {
        auto it = rules_.find(key);
        return it != rules_.end() && (it->second.on_call == 0 || it->second.on_call == count)
                   ? &it->second
                   : nullptr;
    };
    if (!rule) rule = matches(entry, entry_count);
    // A rule on the bare name is tried only after the full entry matched none.
    if (!rule && entry != name) rule = matches(name, name_count);
    if (!rule) return {};
    return Fault{true, rule->code, rule->null_result};
}

void HostCalls::Note(const std::string& name, const std::string& detail)
{
    std::lock_guard lock(mutex_);
    log_.push_back(detail.empty() ? name : name + " " + detail);
}

void HostCalls::Fail(const std::string& name, FaultRule rule)
{
    std::lock_guard lock(mutex_);
    rules_[name] = rule;
}

void HostCalls::FailNthCall(long n, FaultRule rule)
{
    std::lock_guard lock(mutex_);
    nth_ = n;
    nth_rule_ = rule;
    calls_ = 0;
}

void HostCalls::ClearFaults()
{
    std::lock_guard lock(mutex_);
    rules_.clear();
    nth_ = 0;
}

std::vector<std::string> HostCalls::Entries() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

long HostCalls::Count(const std::string& entry) const
{
    std::lock_guard lock(mutex_);
    return long(std::count(log_.begin(), log_.end(), entry));
}

std::vector<std::string> HostCalls::FaultableEntries() const
{
    std::lock_guard lock(mutex_);
    return faultable_;
}

long HostCalls::FaultableCount() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void HostCalls::ClearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
    faultable_.clear();
    entry_counts_.clear();
    name_counts_.clear();
    calls_ = 0;
}

} // namespace vmhost
