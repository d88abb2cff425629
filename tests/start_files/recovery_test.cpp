// The recovery of a cut replacement: every state that the replacement's steps can leave (which of
// the file, its new form and its old form are there; a stand-in CONFIG.SYS beside FDCONFIG.SYS
// and DCONFIG.SYS, with the user's CONFIG.SYS kept aside or a mark) and what the next run leaves:
// the file whole in one form, no work file, the user's CONFIG.SYS back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test/test_machine.h"
#include "start_files/start_files.h"

namespace {

using Files = std::map<std::string, std::string>;  // C:\'s files: name -> bytes

const std::string OLD = "FILES=20\r\n";
const std::string NEW = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=20\r\n";
const std::string USER = "DEVICE=C:\\DOS\\HIMEM.SYS\r\n";

// C:\'s files besides the machine's own COMMAND.COM.
Files root_files(testpc::TestMachine& pc) {
    std::vector<dosfs::Entry> entries;
    pc.file_system().list("C:\\*.*", entries);
    Files files;
    for (const dosfs::Entry& entry : entries) {
        if (!entry.directory && entry.name != "COMMAND.COM")
            files[entry.name] = pc.read_file("C:\\" + entry.name);
    }
    return files;
}

struct RecoveryCase {
    const char* what;
    const char* file;  // the file whose replacement was cut: AUTOEXEC, FDCONFIG or DCONFIG
    Files before;
    Files after;
};

void PrintTo(const RecoveryCase& c, std::ostream* out) {
    *out << c.what;
}

class RecoveryTest : public testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryTest, TheNextRunLeavesTheFileWholeAndNoWorkFile) {
    const RecoveryCase& c = GetParam();
    testpc::TestMachine pc;
    for (const auto& [name, bytes] : c.before) pc.write_file("C:\\" + name, bytes);
    static StartFileNames names;
    const std::string path = std::string("C:\\") + c.file + (c.file[0] == 'A' ? ".BAT" : ".SYS");
    names = start_file_names(TextSpan(path.data(), static_cast<int>(path.size())));
    pc.run([] {
        finish_interrupted_rewrite(names);
        end_program(0);
    });
    EXPECT_EQ(root_files(pc), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, RecoveryTest,
    testing::Values(
        // The file and its two work files, each there or not.
        RecoveryCase{"nothing", "AUTOEXEC", {}, {}},
        RecoveryCase{"old form only", "AUTOEXEC", {{"AUTOEXEC.LKO", OLD}}, {{"AUTOEXEC.BAT", OLD}}},
        RecoveryCase{"new form only, written while there was no file",
                     "AUTOEXEC",
                     {{"AUTOEXEC.LKN", NEW.substr(0, 9)}},
                     {}},
        RecoveryCase{"between the two renames",
                     "AUTOEXEC",
                     {{"AUTOEXEC.LKN", NEW}, {"AUTOEXEC.LKO", OLD}},
                     {{"AUTOEXEC.BAT", NEW}}},
        RecoveryCase{
            "the file alone", "AUTOEXEC", {{"AUTOEXEC.BAT", OLD}}, {{"AUTOEXEC.BAT", OLD}}},
        RecoveryCase{"replaced, the old form not yet deleted",
                     "AUTOEXEC",
                     {{"AUTOEXEC.BAT", NEW}, {"AUTOEXEC.LKO", OLD}},
                     {{"AUTOEXEC.BAT", NEW}}},
        RecoveryCase{"a new form never put in place",
                     "AUTOEXEC",
                     {{"AUTOEXEC.BAT", OLD}, {"AUTOEXEC.LKN", NEW}},
                     {{"AUTOEXEC.BAT", OLD}}},
        RecoveryCase{"all three",
                     "AUTOEXEC",
                     {{"AUTOEXEC.BAT", NEW}, {"AUTOEXEC.LKN", NEW}, {"AUTOEXEC.LKO", OLD}},
                     {{"AUTOEXEC.BAT", NEW}}},
        RecoveryCase{
            "a saved copy being written",
            "AUTOEXEC",
            {{"AUTOEXEC.BAT", OLD}, {"AUTOEXEC.VDX", OLD}, {"AUTOEXEC.LKV", OLD.substr(0, 3)}},
            {{"AUTOEXEC.BAT", OLD}, {"AUTOEXEC.VDX", OLD}}},
        // FDCONFIG.SYS's stand-in: the user's CONFIG.SYS kept aside, or none and a mark.
        RecoveryCase{"stand-in placed, the user's CONFIG.SYS kept",
                     "FDCONFIG",
                     {{"FDCONFIG.SYS", OLD},
                      {"FDCONFIG.LKN", NEW},
                      {"CONFIG.SYS", NEW},
                      {"CONFIG.LKU", USER}},
                     {{"FDCONFIG.SYS", OLD}, {"CONFIG.SYS", USER}}},
        RecoveryCase{"stand-in being written, the user's CONFIG.SYS kept",
                     "FDCONFIG",
                     {{"FDCONFIG.SYS", OLD},
                      {"FDCONFIG.LKN", NEW},
                      {"CONFIG.LKN", NEW.substr(0, 5)},
                      {"CONFIG.LKU", USER}},
                     {{"FDCONFIG.SYS", OLD}, {"CONFIG.SYS", USER}}},
        RecoveryCase{"stand-in placed, between FDCONFIG.SYS's renames",
                     "FDCONFIG",
                     {{"FDCONFIG.LKN", NEW},
                      {"FDCONFIG.LKO", OLD},
                      {"CONFIG.SYS", NEW},
                      {"CONFIG.LKU", USER}},
                     {{"FDCONFIG.SYS", NEW}, {"CONFIG.SYS", USER}}},
        RecoveryCase{"stand-in going, the user's CONFIG.SYS not yet back",
                     "FDCONFIG",
                     {{"FDCONFIG.SYS", NEW}, {"FDCONFIG.LKO", OLD}, {"CONFIG.LKU", USER}},
                     {{"FDCONFIG.SYS", NEW}, {"CONFIG.SYS", USER}}},
        RecoveryCase{
            "stand-in placed, no CONFIG.SYS of the user's",
            "FDCONFIG",
            {{"FDCONFIG.SYS", OLD}, {"FDCONFIG.LKN", NEW}, {"CONFIG.SYS", NEW}, {"CONFIG.LKS", ""}},
            {{"FDCONFIG.SYS", OLD}}},
        RecoveryCase{"mark made, stand-in not yet written",
                     "FDCONFIG",
                     {{"FDCONFIG.SYS", OLD}, {"FDCONFIG.LKN", NEW}, {"CONFIG.LKS", ""}},
                     {{"FDCONFIG.SYS", OLD}}},
        RecoveryCase{
            "stand-in placed, between FDCONFIG.SYS's renames, no CONFIG.SYS",
            "FDCONFIG",
            {{"FDCONFIG.LKN", NEW}, {"FDCONFIG.LKO", OLD}, {"CONFIG.SYS", NEW}, {"CONFIG.LKS", ""}},
            {{"FDCONFIG.SYS", NEW}}},
        // DR-DOS's DCONFIG.SYS is covered the same way.
        RecoveryCase{
            "DCONFIG.SYS between its renames, stand-in placed",
            "DCONFIG",
            {{"DCONFIG.LKN", NEW}, {"DCONFIG.LKO", OLD}, {"CONFIG.SYS", NEW}, {"CONFIG.LKU", USER}},
            {{"DCONFIG.SYS", NEW}, {"CONFIG.SYS", USER}}},
        // CONFIG.SYS beside AUTOEXEC.BAT is the user's own: no stand-in is read into it.
        RecoveryCase{"AUTOEXEC.BAT's recovery leaves CONFIG.SYS alone",
                     "AUTOEXEC",
                     {{"AUTOEXEC.LKN", NEW},
                      {"AUTOEXEC.LKO", OLD},
                      {"CONFIG.SYS", USER},
                      {"CONFIG.LKU", OLD}},
                     {{"AUTOEXEC.BAT", NEW}, {"CONFIG.SYS", USER}, {"CONFIG.LKU", OLD}}}),
    [](const testing::TestParamInfo<RecoveryCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

}  // namespace
