// The name check that keeps a typed name from changing what the cipher command does.
#include <gtest/gtest.h>

#include <string>

#include "common/bounded_string.h"
#include "fileward/fileward.h"

namespace {

struct NameCase {
    std::string name;
    bool allowed;
};

TEST(FileNameAllowed, AcceptsDosPathsAndRefusesEveryForbiddenCharacter) {
    const NameCase cases[] = {
        {"LETTER.TXT", true},   {"letter.txt", true},
        {"..\\DATA.TXT", true}, {"C:LETTER.TXT", true},
        {"c:\\A\\B.TXT", true}, {"\\ROOT.TXT", true},
        {"A~1.$$$", true},      {"\xE4\x81.TXT", true},  // CP437 letters above 127
        {"LETTER.*", false},    {"LETTER.TX?", false},
        {"A|B", false},         {"A<B", false},
        {"A>B", false},         {"\"A\"", false},
        {"A+B", false},         {"A,B", false},
        {"A;B", false},         {"A=B", false},
        {"[A]", false},         {"A/C", false},
        {"A B", false},         {" A", false},
        {"   ", false},         {std::string("A\0B", 3), false},
        {"A\x1B", false},       {"AB:C", false},
        {"1:A", false},         {":A", false},
        {"C:D:A", false},
    };
    for (const NameCase& test : cases) {
        EXPECT_EQ(file_name_allowed(TextSpan(test.name.data(), static_cast<int>(test.name.size()))),
                  test.allowed)
            << "name \"" << test.name << "\"";
    }
}

}  // namespace
