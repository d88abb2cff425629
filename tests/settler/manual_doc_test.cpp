// VELDRIX.DOC as the package ships it: CP437 text with CR LF, within 80 columns, covering what a
// user needs to know.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fileward/fileward_texts.h"

namespace {

std::string manual() {
    std::ifstream in(VELDRIX_MANUAL_PATH, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Manual, IsCrLfTextOfAtMost80Columns) {
    std::string text = manual();
    ASSERT_FALSE(text.empty()) << VELDRIX_MANUAL_PATH;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "line " << number << " has no CR LF";
        std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << "line " << number;
        for (unsigned char c : line) {
            EXPECT_TRUE(c >= 32 && c != 127) << "control byte " << int(c) << " in line " << number;
        }
        start = end + 2;
        ++number;
    }
}

TEST(Manual, ExplainsEveryToolSettingAndLimit) {
    std::string text = manual();
    for (const char* needed : {"SETTLER",
                               "KEYSET",
                               "VELDRIX.LOG",
                               "FILEWARD",
                               "LOCKOFF",
                               "LOCKON",
                               "WANDEL",
                               "MORVANE",
                               "VELDRIX_PWKEY",
                               "KESTRA61",
                               "FILEWARD_KEY",
                               "Default: 38",
                               "AUTOEXEC.VDX",
                               "CONFIG.SYS",
                               "CONFIG.VDX",
                               "SWITCHES=/N",
                               "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX",
                               "F5 and F8",
                               "power cuts",
                               "boot order",
                               "forgotten",
                               "floppy",
                               "another computer",
                               "ChaCha20",
                               "HMAC-SHA-256",
                               "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT",
                               "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM",
                               "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM"}) {
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    }
}

// The messages the manual quotes are those the programs show.
TEST(Manual, QuotesTheMessagesAsTheProgramsShowThem) {
    std::string text = manual();
    for (const char* quoted :
         {fileward_text::SUCCESS, fileward_text::NOT_CHANGED.text, fileward_text::NOT_READABLE.text,
          fileward_text::NOT_STARTED, "Do You Want To Print Users Manual?"}) {
        EXPECT_NE(text.find(std::string("\"") + quoted + "\""), std::string::npos) << quoted;
    }
}

}  // namespace
