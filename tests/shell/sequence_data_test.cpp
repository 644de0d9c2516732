/*
 * Tests how the shell handles sequence data under the setup, resetup and setdown commands. With no
 * data, a zeroed block of the testbed's parameter size is made and its flat size reported. A block
 * of that size is only measured. A block of another size is resized in place, keeping its bytes. A
 * failed allocation or resize is reported as an internal error.
 */
#include "ShellFixture.h"

#include <cstring>

using namespace vmhost;
using namespace vmtest;

namespace {

// The size every sequence block must end up with, and the flat size reported when a new block is
// made.
constexpr A_u_longlong kBlockSize = sizeof(testbed::TestParams);

class SequenceTest : public ShellTest {
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        host = &MakeHost();
        instance = &host->NewInstance();
        // Each test starts with its parameters set up and no sequence data.
        ASSERT_EQ(host->ParamsSetup(*instance), PF_Err_NONE);
    }
    // Existing sequence data of the given size, every byte 0x42.
    void GiveExistingData(A_u_longlong size)
    {
        instance->sequence_data = host->Memory().New(size);
        std::memset(*instance->sequence_data, 0x42, size);
        // The log is cleared so that the allocation made here is not among the calls a test then
        // checks.
        host->Calls().ClearLog();
    }
    // The handle is dereferenced once to reach the block, so count must not exceed the block's
    // size.
    bool AllBytes(PF_Handle h, A_u_longlong count, unsigned char value)
    {
        const auto* p = static_cast<const unsigned char*>(*h);
        for (A_u_longlong i = 0; i < count; ++i)
            if (p[i] != value) return false;
        return true;
    }

    Host* host = nullptr;
    Instance* instance = nullptr;
};

TEST_F(SequenceTest, SetupAndResetupCreateAZeroedBlock)
{
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        SCOPED_TRACE(cmd);
        PF_OutData out{};
        EXPECT_EQ(host->Send(cmd, instance, out), PF_Err_NONE);
        ASSERT_NE(instance->sequence_data, nullptr);
        EXPECT_EQ(host->Memory().Size(instance->sequence_data), kBlockSize);
        // The flat size is reported only for a newly made block; a kept block leaves it at 0.
        EXPECT_EQ(out.flat_sdata_size, A_long(kBlockSize));
        EXPECT_TRUE(AllBytes(instance->sequence_data, kBlockSize, 0));
        // Setdown frees the block and nulls the handle, so the next command in the loop starts
        // again without data.
        EXPECT_EQ(host->SequenceSetdown(*instance), PF_Err_NONE);
        EXPECT_EQ(instance->sequence_data, nullptr);
        ExpectNothingOutstanding(*host);
    }
}

// No handle, or a handle without a block (which is given back): both are a
// failed allocation.
TEST_F(SequenceTest, AllocationFailureReportsInternalError)
{
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        for (bool without_block : {false, true}) {
            SCOPED_TRACE(testing::Message() << cmd << (without_block ? " without block" : ""));
            host->Calls().Fail("host_new_handle", {.null_result = without_block});
            PF_OutData out{};
            EXPECT_EQ(host->Send(cmd, instance, out), PF_Err_INTERNAL_STRUCT_DAMAGED);
            EXPECT_STREQ(out.return_msg, "Internal Error");
            EXPECT_EQ(out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE,
                      PF_OutFlag_DISPLAY_ERROR_MESSAGE);
            // After a failure no flat size is reported and no handle stays on the instance, not
            // even one returned without a block.
            EXPECT_EQ(out.flat_sdata_size, 0);
            EXPECT_EQ(instance->sequence_data, nullptr);
            ExpectNothingOutstanding(*host);
            host->Calls().ClearFaults();
        }
    }
}

TEST_F(SequenceTest, ExistingBlockOfOurSizeIsOnlyMeasured)
{
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        SCOPED_TRACE(cmd);
        GiveExistingData(kBlockSize);
        PF_Handle before = instance->sequence_data;
        PF_OutData out{};
        EXPECT_EQ(host->Send(cmd, instance, out), PF_Err_NONE);
        // The size query is the only host call: no new handle and no resize.
        EXPECT_EQ(host->Calls().Entries(), std::vector<std::string>{"host_get_handle_size"});
        EXPECT_EQ(instance->sequence_data, before);
        EXPECT_TRUE(AllBytes(before, kBlockSize, 0x42));
        EXPECT_EQ(out.flat_sdata_size, 0);
        // The block is still on the instance, so the test frees it itself before the next command
        // plants another.
        host->Memory().Dispose(before);
    }
}

TEST_F(SequenceTest, ExistingBlockOfAnotherSizeIsResizedInPlaceKeepingItsBytes)
{
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        for (A_u_longlong size : {A_u_longlong(4), A_u_longlong(40)}) {
            SCOPED_TRACE(testing::Message() << cmd << " size " << size);
            GiveExistingData(size);
            PF_Handle before = instance->sequence_data;
            PF_OutData out{};
            EXPECT_EQ(host->Send(cmd, instance, out), PF_Err_NONE);
            EXPECT_EQ(instance->sequence_data, before);
            EXPECT_EQ(host->Memory().Size(before), kBlockSize);
            // Only the bytes both sizes share are checked; the content of bytes added by growing
            // is not required.
            EXPECT_TRUE(AllBytes(before, std::min(size, kBlockSize), 0x42));
            host->Memory().Dispose(before);
        }
    }
}

TEST_F(SequenceTest, FailedResizeIsAnError)
{
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
        SCOPED_TRACE(cmd);
        GiveExistingData(4);
        host->Calls().Fail("host_resize_handle", {.code = PF_Err_OUT_OF_MEMORY});
        PF_OutData out{};
        // The host's out-of-memory code is not passed on: the shell reports its own error, and the
        // block keeps its 4 bytes.
        EXPECT_EQ(host->Send(cmd, instance, out), PF_Err_INTERNAL_STRUCT_DAMAGED);
        EXPECT_EQ(host->Memory().Size(instance->sequence_data), 4u);
        host->Calls().ClearFaults();
        host->Memory().Dispose(instance->sequence_data);
    }
}

// The host keeps whatever the records hold after the command: neither may
// still name the freed handle.
TEST_F(SequenceTest, SetdownClearsTheHandleInBothRecords)
{
    ASSERT_EQ(host->SequenceSetup(*instance), PF_Err_NONE);
    PF_InData in = host->MakeInData(instance);
    PF_OutData out{};
    // The test passes its own in-data so that both records can be inspected after the command.
    EXPECT_EQ(host->Send(PF_Cmd_SEQUENCE_SETDOWN, instance, out, nullptr, nullptr, nullptr, &in),
              PF_Err_NONE);
    EXPECT_EQ(in.sequence_data, nullptr);
    EXPECT_EQ(out.sequence_data, nullptr);
    ExpectNothingOutstanding(*host);
}

TEST_F(SequenceTest, SetdownWithoutDataDoesNothing)
{
    host->Calls().ClearLog();
    EXPECT_EQ(host->SequenceSetdown(*instance), PF_Err_NONE);
    // Without sequence data, setdown makes no host call at all.
    EXPECT_TRUE(host->Calls().Entries().empty());
}

} // namespace
