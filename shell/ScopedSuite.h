// A suite acquired directly from the host's basic suite, released when the
// scope ends, on every path out of it.
#pragma once

#include "AE_Effect.h"
#include "SPBasic.h"

class ScopedSuite {
  public:
    ScopedSuite(SPBasicSuite* basic, const char* name, int32_t version)
        : basic_(basic), name_(name), version_(version)
    {
        if (!basic_) throw int(PF_Err_BAD_CALLBACK_PARAM);
        err_ = basic_->AcquireSuite(name_, version_, &suite_);
    }
    ~ScopedSuite()
    {
        if (suite_) basic_->ReleaseSuite(name_, version_);
    }
    ScopedSuite(const ScopedSuite&) = delete;
    ScopedSuite& operator=(const ScopedSuite&) = delete;

    // The acquisition's error; a success that gave no suite counts as a missing suite.
    PF_Err error() const
    {
        if (err_) return err_;
        return suite_ ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
    }
    template <class Suite> const Suite* get() const { return static_cast<const Suite*>(suite_); }

  private:
    SPBasicSuite* basic_;
    const char* name_;
    int32_t version_;
    const void* suite_ = nullptr;
    SPErr err_ = kSPNoError;
};
