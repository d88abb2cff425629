// The Ctrl-Break guard: arming and disarming, and what its handler does to the BIOS break flag.
#include "common/break_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "common/command_runner.h"
#include "platform/test/test_machine.h"

namespace {
using testpc::Outcome;
using testpc::TestMachine;

TEST(BreakGuard, ArmingTwiceKeepsTheFirstSavedVector) {
    TestMachine pc;
    pc.run([] {
        const FarAddress runtime = TestMachine::current().runtime_break_vector();
        EXPECT_FALSE(break_guard_armed());
        arm_break_guard();
        EXPECT_TRUE(break_guard_armed());
        EXPECT_EQ(vector_get(0x1B), break_handler_address());
        EXPECT_EQ(break_guard_saved_vector(), runtime);
        arm_break_guard();  // would save the guard's own handler if it acted
        EXPECT_EQ(break_guard_saved_vector(), runtime);
        disarm_break_guard();
        EXPECT_FALSE(break_guard_armed());
        EXPECT_EQ(vector_get(0x1B), runtime);
    });
}

TEST(BreakGuard, DisarmingWithoutArmingOrTwiceChangesNoVector) {
    TestMachine pc;
    pc.run([] {
        const FarAddress other = {0x2222, 0x0044};
        vector_set(0x1B, other);
        disarm_break_guard();
        EXPECT_EQ(vector_get(0x1B), other);
        arm_break_guard();
        disarm_break_guard();
        vector_set(0x1B, FarAddress{0x3333, 0x0055});
        disarm_break_guard();
        EXPECT_EQ(vector_get(0x1B), (FarAddress{0x3333, 0x0055}));
    });
}

TEST(BreakGuard, EachProgramStartsUnarmed) {
    TestMachine pc;
    pc.run([] { arm_break_guard(); });  // ends without disarming
    pc.run([] {
        EXPECT_FALSE(break_guard_armed());
        arm_break_guard();
        EXPECT_EQ(break_guard_saved_vector(), TestMachine::current().runtime_break_vector());
    });
}

void guarded_key_reads() {
    arm_break_guard();
    for (;;) put_text(read_key() == 3 ? "3" : "?");
}

TEST(BreakGuard, HandlerClearsTheBreakFlagAndBits0And4To6) {
    for (int flag = 0; flag < 256; flag += 17) {
        TestMachine pc;
        pc.set_bios_byte(bios_data::break_flag, static_cast<uint8_t>(flag));
        pc.ctrl_break();
        const Outcome outcome = pc.run(guarded_key_reads);
        EXPECT_EQ(outcome.kind, Outcome::out_of_keys);  // the break did not end the program
        EXPECT_EQ(pc.bios_byte(bios_data::break_flag), flag & 0x0E) << flag;
        EXPECT_EQ(pc.row_text(1)[0], '3');
    }
}

TEST(BreakGuard, NotInForceWhileACommandRunsNorAfterTheProgram) {
    TestMachine pc;
    FarAddress during_command;
    pc.on_command([&](const testpc::CommandRun&) {
        during_command = TestMachine::current().vector(0x1B);
        return uint16_t{0};
    });
    const FarAddress before = pc.vector(0x1B);
    pc.run([] {
        arm_break_guard();
        vectors_swap();
        run_dos_command("/C X");
        vectors_swap();
        EXPECT_EQ(vector_get(0x1B), break_handler_address());
        EXPECT_TRUE(break_guard_armed());
        EXPECT_EQ(break_guard_saved_vector(), TestMachine::current().runtime_break_vector());
    });
    EXPECT_EQ(during_command, before);
    EXPECT_EQ(pc.vector(0x1B), before);
}

}  // namespace
