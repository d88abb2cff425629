// The INSTALL= lines that the PC's start-up takes from CONFIG.SYS.
#include "platform/pc/launcher/config_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using launcher::install_lines;

std::vector<std::string> shown(const std::string& config_sys) {
    std::vector<std::string> lines;
    for (const launcher::InstallLine& line : install_lines(config_sys))
        lines.push_back(line.program + "|" + line.tail);
    return lines;
}

TEST(ConfigSys, InstallLinesAsDosReadsThem) {
    struct Case {
        const char* config_sys;
        std::vector<std::string> installs;  // program|tail
    };
    const Case CASES[] = {
        {"INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX VELDRIX_PWKEY=Ab1\r\n",
         {"C:\\VDX\\VELDRIX.EXE| /BOOT C:\\VDX VELDRIX_PWKEY=Ab1"}},
        {"  install = C:\\A.EXE\r\n", {"C:\\A.EXE|"}},
        {"Install\t=\tC:\\A.EXE  x\ty \n", {"C:\\A.EXE|  x\ty "}},
        // Not INSTALL= lines: a REM, other keywords, no "=", no program.
        {"REM INSTALL=C:\\A.EXE\r\nrem=x\r\nDEVICE=C:\\B.SYS\r\nSWITCHES=/N\r\n"
         "INSTALLHIGH=C:\\C.EXE\r\nINSTALL C:\\D.EXE\r\nINSTALL=\r\nINSTALL=  \r\n",
         {}},
        // A Ctrl-Z ends the file, also inside a line; the last line needs no line end.
        {"INSTALL=A.EXE 1\r\nINSTALL=B.EXE 2\x1A\r\nINSTALL=C.EXE\r\n", {"A.EXE| 1", "B.EXE| 2"}},
        {"INSTALL=A.EXE\x1A 1", {"A.EXE|"}},
        {"INSTALL=A.EXE 1\rINSTALL=B.EXE 2\nINSTALL=C.EXE 3", {"A.EXE| 1", "B.EXE| 2", "C.EXE| 3"}},
        {"", {}},
        {"\x1A", {}},
    };
    for (const Case& c : CASES) EXPECT_EQ(shown(c.config_sys), c.installs) << c.config_sys;
}

TEST(ConfigSys, TailIsCutToDosCommandTail) {
    const std::string tail = " " + std::string(200, 'x');
    const std::vector<launcher::InstallLine> lines = install_lines("INSTALL=A.EXE" + tail);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tail, tail.substr(0, 126));
}

}  // namespace
