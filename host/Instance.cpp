/*
 * Keeps one effect instance's parameters as two parallel vectors, definitions and current values,
 * indexed by parameter index, plus keyframes keyed by index and exact time. AddParam appends to
 * both vectors. Checkout returns a keyframe or the current value and counts it. Checkin only
 * balances that count.
 */
#include "Instance.h"

#include <stdexcept>

namespace vmhost {

PF_ParamDef Instance::Value(PF_ParamIndex index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || size_t(index) >= values_.size()) return PF_ParamDef{};
    return values_[size_t(index)];
}

void Instance::SetValue(PF_ParamIndex index, const PF_ParamDef& value)
{
    std::lock_guard lock(mutex_);
    if (index < 0 || size_t(index) >= values_.size()) throw std::out_of_range("no such parameter");
    values_[size_t(index)] = value;
}

void Instance::SetPopup(PF_ParamIndex index, A_long value)
{
    // A missing index reads as an empty record, and SetValue then throws std::out_of_range, so the
    // typed setters throw for any index never added.
    PF_ParamDef def = Value(index);
    def.u.pd.value = value;
    SetValue(index, def);
}

void Instance::SetFloat(PF_ParamIndex index, double value)
{
    PF_ParamDef def = Value(index);
    def.u.fs_d.value = value;
    SetValue(index, def);
}

void Instance::SetAngle(PF_ParamIndex index, PF_Fixed value)
{
    PF_ParamDef def = Value(index);
    def.u.ad.value = value;
    SetValue(index, def);
}

void Instance::SetColor(PF_ParamIndex index, PF_Pixel value)
{
    PF_ParamDef def = Value(index);
    def.u.cd.value = value;
    SetValue(index, def);
}

PF_Err Instance::AddParam(const PF_ParamDef& def)
{
    std::lock_guard lock(mutex_);
    PF_ParamDef copy = def;
    if (copy.param_type == PF_Param_POPUP && copy.u.pd.u.namesptr) {
        // The choice text is copied into a deque, whose elements stay put as more are appended, so
        // the record's pointer stays valid until ClearParams.
        texts_.emplace_back(copy.u.pd.u.namesptr);
        copy.u.pd.u.namesptr = texts_.back().c_str();
    }
    defs_.push_back(copy);
    values_.push_back(copy);
    return PF_Err_NONE;
}

void Instance::SetValueAt(PF_ParamIndex index, A_long time, const PF_ParamDef& value)
{
    std::lock_guard lock(mutex_);
    keyframes_[{index, time}] = value;
}

PF_Err Instance::Checkout(PF_ParamIndex index, A_long time, PF_ParamDef* def)
{
    std::lock_guard lock(mutex_);
    if (!def || index < 0 || size_t(index) >= values_.size()) return PF_Err_INVALID_INDEX;
    auto key = keyframes_.find({index, time});
    *def = key != keyframes_.end() ? key->second : values_[size_t(index)];
    ++checkouts_;
    return PF_Err_NONE;
}

PF_Err Instance::Checkin(PF_ParamDef* def)
{
    // Any non-null record is accepted; only the count of outstanding checkouts is checked.
    if (!def || checkouts_.load() <= 0) {
        ++bad_checkins_;
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    --checkouts_;
    return PF_Err_NONE;
}

void Instance::ClearParams()
{
    std::lock_guard lock(mutex_);
    defs_.clear();
    values_.clear();
    keyframes_.clear();
    texts_.clear();
    PF_ParamDef layer{};
    // After clearing, index 0 is put back as the input layer; checkout counts are not reset.
    layer.param_type = PF_Param_LAYER;
    defs_.push_back(layer);
    values_.push_back(layer);
}

} // namespace vmhost
