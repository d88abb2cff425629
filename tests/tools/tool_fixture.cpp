#include "tools/tool_fixture.h"

#include <stdint.h>

#include "cipher/file_cipher.h"
#include "common/bounded_string.h"
#include "platform/platform.h"

namespace tool_test {

namespace {

// Inputs and outputs of the runs below, which are plain functions.
std::string run_path, run_key, run_bytes;
bool run_ok = false;

TextSpan span_of(const std::string& text) {
    return TextSpan(text.data(), static_cast<int>(text.size()));
}

}  // namespace

ToolTest::ToolTest() {
    pc.make_directory("C:\\VDX");
    pc.change_directory("C:\\VDX");
    pc.write_file(AUTOEXEC, INSTALLED_AUTOEXEC);
}

void ToolTest::configure(int key_count) {
    pc.write_file("C:\\VDX\\VELDRIX.CFG", std::to_string(key_count) + "\r\n");
    write_password_file("C:\\VDX\\PW1.DAT", std::string(PASSWORD_1) + "\r\n");
    if (key_count == 2) write_password_file("C:\\VDX\\PW2.DAT", std::string(PASSWORD_2) + "\r\n");
}

void ToolTest::write_password_file(const std::string& dos_path, const std::string& plain,
                                   const std::string& key) {
    run_path = dos_path;
    run_key = key;
    run_bytes = plain;
    pc.run([] {
        run_ok = write_enciphered_file(span_of(run_path), span_of(run_key),
                                       reinterpret_cast<const uint8_t*>(run_bytes.data()),
                                       static_cast<int32_t>(run_bytes.size())) ==
                 CipherResult::enciphered;
        end_program(0);
    });
    ASSERT_TRUE(run_ok) << dos_path;
}

std::string ToolTest::decipher(const std::string& dos_path, const std::string& key) {
    run_path = dos_path;
    run_key = key;
    pc.run([] {
        static uint8_t plain[256];
        int32_t size = 0;
        run_ok = decipher_file_to_memory(span_of(run_path), span_of(run_key), plain, sizeof plain,
                                         &size) == CipherResult::deciphered;
        run_bytes.assign(reinterpret_cast<const char*>(plain), run_ok ? size : 0);
        end_program(0);
    });
    return run_bytes;
}

std::string ToolTest::row(int number) const {
    std::string text = pc.row_text(number);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string ToolTest::centred(const std::string& text) {
    return std::string((80 - text.size()) / 2, ' ') + text;
}

}  // namespace tool_test
