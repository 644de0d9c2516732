// The ParamsAssign of the effect linked into the test program, called
// directly as a render calls it: on checked-out parameter records and a
// parameter block that holds garbage. Include only in a test program that
// links an effect.
#pragma once

#include "GarbageBlock.h"
#include "SPBasic.h"
#include "Shell.h"

#include <gtest/gtest.h>

namespace vmtest {

// Checked-out parameter records as a render hands them over: the input layer
// holds nothing during a render.
template <A_long Count> struct ParamRecords {
    PF_ParamDef defs[Count] = {};
    PF_ParamDef* list[Count] = {};

    ParamRecords()
    {
        for (A_long i = 1; i < Count; ++i)
            list[i] = &defs[i];
    }
    ParamRecords(const ParamRecords&) = delete; // the list points into this record

    void Popup(A_long index, A_long value)
    {
        defs[index].param_type = PF_Param_POPUP;
        defs[index].u.pd.value = value;
    }
    void Slider(A_long index, double value)
    {
        defs[index].param_type = PF_Param_FLOAT_SLIDER;
        defs[index].u.fs_d.value = value;
    }
    void Color(A_long index, PF_Pixel value)
    {
        defs[index].param_type = PF_Param_COLOR;
        defs[index].u.cd.value = value;
    }
};

class ParamsAssignTest : public ::testing::Test {
  protected:
    PF_Err Assign(PF_ParamDef* params[], GarbageBlock& block, PF_LayerDef* output)
    {
        RenderData rd{};
        rd.params = block.bytes;
        return ParamsAssign(&in_data, nullptr, params, nullptr, output, &rd);
    }

    SPBasicSuite basic{}; // nothing is acquired through it
    PF_InData in_data = [this] {
        PF_InData in{};
        in.pica_basicP = &basic;
        return in;
    }();
    PF_LayerDef output{};
};

} // namespace vmtest
