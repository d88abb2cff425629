// Arbitrary bytes as a text file, read the way the boot lock reads VELDRIX.CFG (a number) and a
// password file (a line), then line by line against a plain model of the reading rules.
#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "platform/test/test_machine.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "text file invariant broken: %s\n", what);
        std::abort();
    }
}

template <int Capacity>
void check_line(const BoundedString<Capacity>& line) {
    check(line.size() >= 0 && line.size() <= Capacity, "line longer than its capacity");
    for (int i = 0; i < line.size(); ++i) {
        check(line[i] != 0x0D && line[i] != 0x0A && line[i] != 0x1A, "line end inside a line");
    }
    check(line.data()[line.size()] == 0, "line not terminated");
}

// The lines of a file as DOS reads them: CR LF, CR or LF end a line, Ctrl-Z ends the file.
std::vector<std::string> model_lines(const std::string& bytes, size_t capacity) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size() && bytes[at] != 0x1A) {
        std::string line;
        while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != 0x1A) {
            line += bytes[at++];
        }
        if (at < bytes.size() && bytes[at] == '\r') {
            ++at;
            if (at < bytes.size() && bytes[at] == '\n') ++at;
        } else if (at < bytes.size() && bytes[at] == '\n') {
            ++at;
        }
        lines.push_back(line.substr(0, capacity));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testpc::TestMachine* pc = [] {
        auto* machine = new testpc::TestMachine;
        std::atexit([] { delete &testpc::TestMachine::current(); });  // removes its folder
        return machine;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pc->write_file("C:\\VELDRIX.CFG", bytes);

    {
        TextFile file;
        check(file.open_read("VELDRIX.CFG"), "open failed");
        const int16_t keys = file.read_number();
        (void)keys;
        PasswordText password;
        file.read_line(password);
        check_line(password);
        BoundedString<1> tiny;
        file.read_line(tiny);
        check_line(tiny);
        check(file.close(), "close failed");
    }
    {
        TextFile file;
        check(file.open_read("VELDRIX.CFG"), "open failed");
        const std::vector<std::string> expected = model_lines(bytes, 255);
        for (const std::string& want : expected) {
            Text255 line;
            check(file.read_line(line), "a line the model sees was not read");
            check_line(line);
            check(std::string(line.data(), line.size()) == want, "line differs from the model");
        }
        Text255 after("x");
        check(!file.read_line(after) && after.empty(), "a read past the end gave a line");
        check(file.read_number() == 0, "a number past the end");
        check(file.at_end(), "the end was not reached");
        check(file.close(), "close failed");
    }
    return 0;
}
