#include "fileward/fileward_fixture.h"

#include "cipher/file_cipher.h"
#include "common/bounded_string.h"
#include "common/types.h"
#include "fileward/fileward.h"
#include "platform/platform.h"

namespace fileward_test {

namespace {

const std::string CALL_START = "/C " CIPHER_BATCH_BASE " \"";

Text255 text_of(const std::string& bytes) {
    return Text255(TextSpan(bytes.data(), bytes.size()));
}

}  // namespace

bool parse_cipher_call(const std::string& tail, std::string& key, std::string& name) {
    if (tail.compare(0, CALL_START.size(), CALL_START) != 0) return false;
    size_t key_end = tail.find("\" ", CALL_START.size());
    if (key_end == std::string::npos) return false;
    key = tail.substr(CALL_START.size(), key_end - CALL_START.size());
    name = tail.substr(key_end + 2);
    return true;
}

FilewardTest::FilewardTest() {
    pc.write_file("C:\\COMMAND.COM", "");
    pc.write_file(BATCH, "@ECHO OFF\r\n");
    pc.write_file(PROGRAM_A, "");
    pc.write_file(LETTER, LETTER_TEXT);
    pc.on_command([this](const testpc::CommandRun& run) -> uint16_t {
        // Fixed-size copies: a power loss inside the cipher leaves this hook without unwinding
        // it, so nothing here may hold memory of its own by then.
        static Text255 key_text, name_text;
        {
            std::string key, name;
            if (!parse_cipher_call(run.tail, key, name)) return 0;
            cipher_names.push_back(name);
            key_text = text_of(key);
            name_text = text_of(name);
        }
        // As the batch runs them: the recovery when it is present, and the cipher unless the
        // recovery failed or finished or undid the change of the file itself.
        if (pc.file_exists(PROGRAM_B)) {
            BoundedString<12> replaced;
            const RecoveryResult recovery = recover_replacement(name_text, &replaced);
            if (recovery == RecoveryResult::failed ||
                recovery_changed_file(recovery, replaced, name_text))
                return 0;
        }
        cipher_file_in_place(name_text, key_text);
        return 0;
    });
}

testpc::Outcome FilewardTest::run() {
    return pc.run(fileward_main);
}

void FilewardTest::encipher(const std::string& dos_path, const std::string& key) {
    static std::string path, key_text;
    path = dos_path;
    key_text = key;
    testpc::Outcome outcome = pc.run([] {
        cipher_file_in_place(text_of(path), text_of(key_text));
        end_program(0);
    });
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    pc.clear_speaker();
}

std::string FilewardTest::row(int number) const {
    std::string text = pc.row_text(number);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool FilewardTest::screen_shows(const std::string& line) const {
    for (int r = 1; r <= screen_rows; ++r) {
        if (row(r) == line) return true;
    }
    return false;
}

void FilewardTest::expect_attributes(int row, int first, int last, uint8_t attribute) const {
    for (int column = first; column <= last; ++column) {
        EXPECT_EQ(pc.attr_at(column, row), attribute) << "at column " << column << ", row " << row;
    }
}

}  // namespace fileward_test
